// The shared (non-template) asset kinds: pictures and text assets. Audio clips live in audio/.
#pragma once

#include <filesystem>
#include <string>

namespace eng {

// A picture by asset path; the renderer rasterises the file at the size it is drawn.
struct Sprite {
    std::string assetPath;
    std::filesystem::path file;
    bool vector = false;  // SVG (true) or PNG
};

struct TextAsset {
    std::string assetPath;
    std::string text;  // the file's bytes
};

}  // namespace eng
