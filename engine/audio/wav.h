// WAV files: reading PCM (8, 16, 24, 32-bit integer) and 32/64-bit float, mono or stereo, at any
// rate (converted to 48 kHz), and writing float32 or 16-bit PCM. Malformed input gives null and
// a reason, never undefined behaviour.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/clip.h"

namespace eng {

constexpr int kClipRate = 48000;  // every clip read is converted to this rate

std::shared_ptr<AudioClip> readWavBytes(std::span<const uint8_t> bytes, std::string* error);
std::shared_ptr<AudioClip> readWav(const std::filesystem::path& file, std::string* error);

enum class WavFormat { Float32, Pcm16 };

// Encodes interleaved samples; PCM16 clamps to -1..1 and rounds to nearest.
std::vector<uint8_t> encodeWav(std::span<const float> samples, int channels, int rate,
                               WavFormat format);
bool writeWav(const std::filesystem::path& file, std::span<const float> samples, int channels,
              int rate, WavFormat format, std::string* error);

}  // namespace eng
