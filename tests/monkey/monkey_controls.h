// The screens and buttons the monkey knows, read from the program's templates
// (assets/UI/**/*.json), so that a new screen or button is played and required without being listed
// by hand.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace monkey {

// A template: its asset path ("UI/设置/设置"), its name in a click path (the part after the last
// '/'), and the own names of its nodes that carry a Button or Toggle, in template order.
struct Template {
    std::string path, name;
    std::vector<std::string> buttons;
};

struct Controls {
    std::vector<Template> panels;  // templates whose root has no components: the screens
    std::vector<Template> parts;   // templates whose root has components (rows, marks) with buttons
};

// Every template under `assets`/UI, in the order of their paths (the same folder gives the same
// controls). Throws std::runtime_error naming the file when a template does not read.
Controls controls(const std::filesystem::path& assets);

}  // namespace monkey
