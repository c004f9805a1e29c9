// Compresses the rendered clips for the browser build: each NAME.wav given becomes NAME.ogg
// beside it (Ogg Vorbis at one VBR quality), and a line per clip with both sizes goes to the
// report.
//   tingli-compress-clips QUALITY ASSET_DIR REPORT CLIP...   (CLIP: a path under ASSET_DIR, no
//   .wav)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/vorbis.h"
#include "engine/audio/wav.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s QUALITY ASSET_DIR REPORT CLIP...\n", argv[0]);
        return 2;
    }
    const float quality = std::strtof(argv[1], nullptr);
    const std::filesystem::path dir = argv[2];
    std::FILE* report = std::fopen(argv[3], "w");
    if (!report) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    std::fprintf(report, "Clips as Ogg Vorbis at quality %.2f: WAV bytes, Ogg bytes, ratio\n",
                 quality);
    uintmax_t wavTotal = 0, oggTotal = 0;
    for (int i = 4; i < argc; ++i) {
        const auto wav = dir / (std::string(argv[i]) + ".wav");
        const auto ogg = dir / (std::string(argv[i]) + ".ogg");
        std::string error;
        auto clip = eng::readWav(wav, &error);
        if (!clip) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        auto bytes =
            eng::encodeVorbis(clip->samples, clip->channels, clip->sampleRate, quality, &error);
        if (bytes.empty()) {
            std::fprintf(stderr, "%s: %s\n", wav.c_str(), error.c_str());
            return 1;
        }
        // Written beside and renamed, so an interrupted build never leaves half a clip.
        const auto tmp = std::filesystem::path(ogg.string() + ".tmp");
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            if (!out) {
                std::fprintf(stderr, "cannot write %s\n", tmp.c_str());
                return 1;
            }
        }
        std::filesystem::rename(tmp, ogg);
        const auto w = std::filesystem::file_size(wav);
        wavTotal += w;
        oggTotal += bytes.size();
        std::fprintf(report, "%-20s %8ju %7zu %5.1f\n", argv[i], w, bytes.size(),
                     double(w) / double(bytes.size()));
    }
    std::fprintf(report, "%-20s %8ju %7ju %5.1f\n", "total", wavTotal, oggTotal,
                 double(wavTotal) / double(oggTotal ? oggTotal : 1));
    std::fclose(report);
    return 0;
}
