// Ogg Vorbis sound files (libvorbisfile): decoded once, at load, into the mixer's float samples at
// 48 kHz; and encoded (libvorbisenc), for the build step that compresses the rendered clips.
// Malformed input gives null and a reason, never undefined behaviour.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/clip.h"

namespace eng {

std::shared_ptr<AudioClip> readVorbisBytes(std::span<const uint8_t> bytes, std::string* error);
std::shared_ptr<AudioClip> readVorbis(const std::filesystem::path& file, std::string* error);

// Interleaved samples (-1..1) as an Ogg Vorbis stream at VBR quality `quality` (-0.1 .. 1);
// empty with a reason when the encoder refuses the settings.
std::vector<uint8_t> encodeVorbis(std::span<const float> samples, int channels, int rate,
                                  float quality, std::string* error);

}  // namespace eng
