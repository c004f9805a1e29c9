// Prints a monkey script: monkey_script ASSETS SEED ACTIONS [saving], ASSETS being the program's
// asset folder (its templates name the buttons). For runs by hand and benchmarks.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>

#include "monkey_script.h"

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5 || (argc == 5 && std::strcmp(argv[4], "saving") != 0)) {
        std::cerr << "usage: monkey_script ASSETS SEED ACTIONS [saving]\n";
        return 2;
    }
    char* end = nullptr;
    unsigned long long seed = std::strtoull(argv[2], &end, 10);
    if (*end) return std::cerr << "monkey_script: bad seed " << argv[2] << "\n", 2;
    long actions = std::strtol(argv[3], &end, 10);
    if (*end || actions < 0 || actions > 10'000'000)
        return std::cerr << "monkey_script: bad action count " << argv[3] << "\n", 2;
    monkey::Controls controls;
    try {
        controls = monkey::controls(argv[1]);
    } catch (const std::exception& e) {
        return std::cerr << "monkey_script: " << e.what() << "\n", 2;
    }
    if (controls.panels.empty())
        return std::cerr << "monkey_script: no screen templates in " << argv[1] << "/UI\n", 2;
    auto bias = argc == 5 ? monkey::Bias::saving : monkey::Bias::everywhere;
    for (auto& line : monkey::script(seed, static_cast<int>(actions), controls, bias))
        std::cout << line << "\n";
}
