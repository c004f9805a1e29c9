// A scene on a canvas rendered offscreen, with helpers to place coloured rectangles by canvas
// position and to read back pixels by canvas position.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/backend/sdl/offscreen_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "support/engine_fixture.h"

namespace sdltest {

inline bool near(SDL_Color c, int r, int g, int b, int tolerance = 3) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
           std::abs(c.b - b) <= tolerance;
}

inline std::string str(SDL_Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

class RenderTest : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        EngineTest::SetUp();
        canvas = world().create("canvas");
        canvas->addComponent<eng::Canvas>();
    }
    void TearDown() override {
        out.reset();
        EngineTest::TearDown();
    }

    // An object centred at canvas point `centre` (y up) of `size` on the canvas, or, under a
    // `parent`, at `centre` from the parent's centre.
    eng::GameObject* place(const char* name, eng::Vec2 centre, eng::Vec2 size,
                           eng::GameObject* parent = nullptr) {
        auto* o = world().create(name, parent ? parent : canvas);
        o->rect().anchoredPosition = parent ? centre : centre - eng::Vec2{960, 540};
        o->rect().sizeDelta = size;
        return o;
    }
    eng::Image* rect(const char* name, eng::Vec2 centre, eng::Vec2 size, eng::Color color,
                     eng::GameObject* parent = nullptr) {
        auto* img = place(name, centre, size, parent)->addComponent<eng::Image>();
        img->color = color;
        return img;
    }
    // A full-canvas background.
    eng::Image* background(eng::Color color) { return rect("bg", {960, 540}, {1920, 1080}, color); }

    eng::OffscreenRenderer& render(int w = 1920, int h = 1080) {
        if (!out || out->width() != w || out->height() != h) {
            std::string error;
            out = eng::OffscreenRenderer::create(w, h, &error);
            EXPECT_NE(out, nullptr) << error;
        }
        out->render(e());
        return *out;
    }
    // The pixel drawn at canvas point (x, y) (y up), for a 1920 x 1080 output.
    SDL_Color at(float x, float y) const {
        return out->pixel(static_cast<int>(x), static_cast<int>(1080 - y));
    }

    eng::GameObject* canvas = nullptr;
    std::unique_ptr<eng::OffscreenRenderer> out;
};

}  // namespace sdltest
