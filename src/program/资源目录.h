// Where the program finds its assets: the --assets folder when given, else share/tingli of the
// prefix the executable lives in (an installed copy, wherever it was moved), else the build's.
#pragma once

#include <string>
#include <vector>

struct 资源目录结果 {
    std::string 目录;               // the folder chosen; empty when none holds the start scene
    std::vector<std::string> 试过;  // every folder looked at, in order
};

// 指定: the --assets value (when not empty, the only folder tried); 程序路径: this executable's
// path (may be empty: not known); 构建目录: the build's asset folder (may be empty: none).
资源目录结果 找资源目录(const std::string& 指定, const std::string& 程序路径,
                        const std::string& 构建目录);

// This executable's path with links resolved, empty when the system does not say.
std::string 本程序路径();

// The one error line for a failed lookup, without the program's name.
std::string 资源目录错误(const 资源目录结果& 结果);
