// Saving what a renderer drew as a PNG file: from a surface, or read back from any SDL_Renderer
// (the window's included) before it presents.
#pragma once

#include <filesystem>

struct SDL_Renderer;
struct SDL_Surface;

namespace eng {

class Log;

// Writes the surface as PNG (making the folder); logs and returns false on failure.
bool writePng(SDL_Surface* surface, const std::filesystem::path& file, Log& log);
// Reads the renderer's current output back and writes it as PNG.
bool saveRendererPng(SDL_Renderer* renderer, const std::filesystem::path& file, Log& log);

}  // namespace eng
