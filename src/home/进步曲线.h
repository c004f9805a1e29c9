// The figures behind the history's plot of progress: every run's points in the order started,
// thinned to at most two runs per column of the plot, the best total so far, and the line of
// figures under the plot.
#pragma once

#include <span>
#include <string>
#include <vector>

class 闯关;

// One run as the plot shows it.
struct 进步点 {
    int 序号 = 0;    // the run's place, 0 = the oldest
    int 音感分 = 0;  // points of the pitch test
    int 总分 = 0;    // pitch and rhythm points together
    int 最高 = 0;    // the best total of this run and every earlier one
};

// The runs to draw on a plot `列数` columns wide, oldest first. With at most two runs per column
// every run is kept; otherwise each column keeps its lowest and its highest total (the first of
// equals), in their order, so no peak or dip is lost. 最高 is always that of every run so far.
std::vector<进步点> 精简进步(std::span<const 闯关* const> 按开始, int 列数);

// The line under the plot: runs played, the best total, and the average of the last ten runs
// against the ten before, as "共 25 次　最高 60 分　最近 10 次平均 31.2 分，之前 10 次 30.6
// 分（+0.6）". With fewer than twenty runs the last ten are compared with the runs before them (as
// many as there are); with ten or fewer there is nothing to compare with.
std::string 进步概况(std::span<const 闯关* const> 按开始);
