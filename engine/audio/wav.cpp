// WAV reading and writing (see wav.h). The reader checks every length against the bytes it has
// before touching them; a data chunk that claims more than the file holds is cut to what is
// there (streaming writers leave such sizes), everything else inconsistent is refused.
#include "engine/audio/wav.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/audio/resample.h"

namespace eng {

namespace {

uint32_t u32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t u16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

std::shared_ptr<AudioClip> fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return nullptr;
}

constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

float decode(const uint8_t* p, uint16_t format, int bits) {
    if (format == kFloat) {
        if (bits == 32) return std::bit_cast<float>(u32(p));
        uint64_t v = u32(p) | uint64_t(u32(p + 4)) << 32;
        return static_cast<float>(std::bit_cast<double>(v));
    }
    switch (bits) {
        case 8:
            return (p[0] - 128) / 128.f;
        case 16:
            return static_cast<int16_t>(u16(p)) / 32768.f;
        case 24: {
            // Place the three bytes at the top of an int32 so the sign extends on the shift.
            auto v = static_cast<int32_t>(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 |
                                          uint32_t(p[2]) << 24);
            return static_cast<float>((v >> 8) / 8388608.0);
        }
        default:
            return static_cast<float>(static_cast<int32_t>(u32(p)) / 2147483648.0);
    }
}

}  // namespace

std::shared_ptr<AudioClip> readWavBytes(std::span<const uint8_t> bytes, std::string* error) {
    const size_t size = bytes.size();
    const uint8_t* b = bytes.data();
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return fail(error, "not a RIFF/WAVE file");

    bool haveFmt = false;
    uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t at = 12;
    while (at + 8 <= size) {
        const uint8_t* chunk = b + at;
        size_t len = u32(chunk + 4);
        size_t avail = size - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (len < 16 || len > avail) return fail(error, "truncated fmt chunk");
            format = u16(chunk + 8);
            channels = u16(chunk + 10);
            rate = u32(chunk + 12);
            blockAlign = u16(chunk + 20);
            bits = u16(chunk + 22);
            if (format == kExtensible) {
                if (len < 40) return fail(error, "truncated extensible fmt chunk");
                format = u16(chunk + 8 + 24);  // the sub-format GUID starts with the format tag
            }
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = std::min(len, avail);
            break;  // the samples are all that is needed once fmt is known
        }
        if (len > avail) break;
        at += 8 + len + (len & 1);  // chunks are padded to even sizes
    }
    if (!haveFmt) return fail(error, "no fmt chunk");
    if (!data) return fail(error, "no data chunk");
    if (format != kPcm && format != kFloat) return fail(error, "unsupported sample format");
    if (channels != 1 && channels != 2) return fail(error, "only mono and stereo are supported");
    bool okBits = format == kPcm ? (bits == 8 || bits == 16 || bits == 24 || bits == 32)
                                 : (bits == 32 || bits == 64);
    if (!okBits) return fail(error, "unsupported bits per sample");
    if (blockAlign != channels * (bits / 8)) return fail(error, "inconsistent block alignment");
    if (rate < 1000 || rate > 768000) return fail(error, "unsupported sample rate");

    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = static_cast<int>(rate);
    clip->channels = channels;
    const size_t frames = dataSize / blockAlign;
    const int bytesPer = bits / 8;
    clip->samples.resize(frames * channels);
    const size_t count = frames * channels;
    float* out = clip->samples.data();
    if (format == kPcm && bits == 16) {
        // The generated assets' encoding: a plain loop, since this runs for every clip loaded.
        for (size_t i = 0; i < count; ++i)
            out[i] = static_cast<int16_t>(data[2 * i] | data[2 * i + 1] << 8) * (1.f / 32768);
    } else {
        for (size_t i = 0; i < count; ++i) {
            float v = decode(data + i * bytesPer, format, bits);
            out[i] = std::isfinite(v) ? v : 0.f;  // one NaN would silence the whole mix
        }
    }
    if (clip->sampleRate != kClipRate) clip = resampleClip(*clip, kClipRate);
    return clip;
}

std::shared_ptr<AudioClip> readWav(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail(error, "cannot open " + file.string());
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return fail(error, "cannot read " + file.string());
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<size_t>(in.gcount()) != bytes.size())
        return fail(error, "cannot read " + file.string());
    auto clip = readWavBytes(bytes, error);
    if (!clip && error) *error = file.string() + ": " + *error;
    return clip;
}

std::vector<uint8_t> encodeWav(std::span<const float> samples, int channels, int rate,
                               WavFormat format) {
    const bool pcm = format == WavFormat::Pcm16;
    const uint32_t bytesPer = pcm ? 2 : 4;
    const auto dataSize = static_cast<uint32_t>(samples.size() * bytesPer);
    std::vector<uint8_t> out;
    out.reserve(44 + dataSize);
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Byte by byte like the numbers: a range insert into the reserved vector makes g++ 12 at -O3
    // warn of a write past its end (-Wstringop-overflow, a false positive).
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    put32(36 + dataSize);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(pcm ? kPcm : kFloat);
    put16(static_cast<uint32_t>(channels));
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate) * static_cast<uint32_t>(channels) * bytesPer);
    put16(static_cast<uint32_t>(channels) * bytesPer);
    put16(bytesPer * 8);
    tag("data");
    put32(dataSize);
    for (float s : samples) {
        if (pcm) {
            // The reader divides by 32768, so scale by the same and clamp the one value over.
            long q = std::clamp(std::lround(static_cast<double>(s) * 32768.0), -32768L, 32767L);
            auto v = static_cast<int16_t>(q);
            put16(static_cast<uint16_t>(v));
        } else {
            put32(std::bit_cast<uint32_t>(s));
        }
    }
    return out;
}

bool writeWav(const std::filesystem::path& file, std::span<const float> samples, int channels,
              int rate, WavFormat format, std::string* error) {
    auto bytes = encodeWav(samples, channels, rate, format);
    // The system's reason goes with the failure (no folder, a folder in the way, no space).
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + " " + file.string() + ": " + std::strerror(errno);
        return false;
    };
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create");
    const auto* p = reinterpret_cast<const char*>(bytes.data());
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            fail("cannot write");
            ::close(fd);
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::close(fd) != 0) return fail("cannot write");
    return true;
}

}  // namespace eng
