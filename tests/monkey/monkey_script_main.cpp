// Prints a monkey script: monkey_script SEED ACTIONS [saving]. For runs by hand and benchmarks.
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "monkey_script.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "saving") != 0)) {
        std::cerr << "usage: monkey_script SEED ACTIONS [saving]\n";
        return 2;
    }
    char* end = nullptr;
    unsigned long long seed = std::strtoull(argv[1], &end, 10);
    // Parsing stops at the first non-digit, so "12x" leaves `end` on the x and is refused; the
    // comma operator prints, then returns 2.
    if (*end) return std::cerr << "monkey_script: bad seed " << argv[1] << "\n", 2;
    long actions = std::strtol(argv[2], &end, 10);
    // A number too big for long saturates and fails this bound too, so the cast to int below loses
    // nothing.
    if (*end || actions < 0 || actions > 10'000'000)
        return std::cerr << "monkey_script: bad action count " << argv[2] << "\n", 2;
    auto bias = argc == 4 ? monkey::Bias::saving : monkey::Bias::everywhere;
    // dumpEvery stays 0, so no dump lines appear.
    for (auto& line : monkey::script(seed, static_cast<int>(actions), bias))
        std::cout << line << "\n";
}
