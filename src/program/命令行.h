// The program's command-line options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct 命令行选项 {
    bool headless = false;
    std::string dataDir;
    std::optional<uint64_t> seed;
    std::string script;
    std::string audioOut;
    double frameMinMs = 0, frameMaxMs = 0;  // headless frame durations; 0: fixed 1/60 s
    std::optional<long> frames;             // stop after this many frames
    std::string assets;                     // asset folder (default: see 资源目录.h)
    bool reportStartup = false;             // print the start-up time and memory at the first frame
    bool help = false;
    bool version = false;
    std::string error;  // set when the arguments do not parse
};

命令行选项 解析命令行(int argc, char** argv);
const char* 命令行帮助();
