// Looking at the program's screenshots: PNG pixels, where a template's objects land in a picture
// of any size (the 1920 x 1080 canvas letterboxed into it), and whether a button is drawn there
// with its caption.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace e2e {

struct Rgb {
    int r = 0, g = 0, b = 0;
};
double distance(Rgb a, Rgb b);
double luma(Rgb c);
std::optional<Rgb> parseColour(const std::string& hex);  // "#RRGGBB"
std::string describe(Rgb c);

// Pixels in a half-open box, x right and y down.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
};

class Picture {
  public:
    // Loads a PNG (through SDL2_image); nullopt with the reason in `error`.
    static std::optional<Picture> load(const std::filesystem::path& file, std::string* error);

    int width() const { return w_; }
    int height() const { return h_; }
    Rgb at(int x, int y) const;

    // The mean colour of the box (clipped to the picture).
    Rgb mean(PixelBox b) const;
    // The share of the box's pixels within `radius` of `c`, or further from it.
    double shareNear(PixelBox b, Rgb c, double radius) const;
    double shareFar(PixelBox b, Rgb c, double radius) const { return 1 - shareNear(b, c, radius); }

    // A canvas rectangle (y up, 1920 x 1080) as the pixel box it covers in this picture.
    PixelBox toPixels(const eng::Rect& canvasRect) const;

  private:
    PixelBox clip(PixelBox b) const;
    int w_ = 0, h_ = 0;
    std::vector<unsigned char> rgb_;
};

// A template loaded as JSON, with canvas rectangles of its objects found by name path.
class TemplateLayout {
  public:
    static std::optional<TemplateLayout> load(const std::filesystem::path& file,
                                              std::string* error);

    // The object at `path` (names from the root's children down), or null.
    const nlohmann::json* node(const std::vector<std::string>& path) const;
    // Its rectangle on the canvas when the root fills the 1920 x 1080 canvas; nullopt when the
    // object does not exist or uses a placement this reader does not follow (scale, rotation,
    // insets).
    std::optional<eng::Rect> rect(const std::vector<std::string>& path) const;
    // The direct children's names of the object at `path`.
    std::vector<std::string> children(const std::vector<std::string>& path) const;
    // The first component of `type` on the object at `path`, or null.
    const nlohmann::json* component(const std::vector<std::string>& path,
                                    const std::string& type) const;

  private:
    nlohmann::json root_;
};

// What is drawn over a button's box: the face (a strip between its left edge and its caption),
// the background just left of it, and the caption's box.
struct ButtonLook {
    Rgb face, outside;
    double faceUniform = 0;   // share of the face strip within reach of its mean colour
    double captionInk = 0;    // share of the caption box unlike the face
    double textColoured = 0;  // share of the caption box near the caption's colour
    bool faceShown = false, captionShown = false;
    std::string describe() const;
};

// `button` and `caption` are pixel boxes; `captionColour` is the text's colour.
ButtonLook lookAtButton(const Picture& p, PixelBox button, PixelBox caption, Rgb captionColour);

// The box a single-line caption of `chars` full-width characters at `fontSize` (canvas units)
// covers at least, centred in `textRect` (canvas units).
eng::Rect captionBox(const eng::Rect& textRect, size_t chars, int fontSize);

// Code points in UTF-8 text.
size_t codePoints(const std::string& utf8);

}  // namespace e2e
