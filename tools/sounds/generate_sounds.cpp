// Writes the game's generated sounds under an asset folder: 音感/1.wav .. 音感/25.wav (the
// keyboard's tones) and 节奏感/clap.wav, hat.wav, kick.wav. Usage: tingli-sounds ASSET_DIR
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "drums.h"
#include "engine/audio/wav.h"
#include "piano_tone.h"

namespace {

bool write(const std::filesystem::path& file, const std::vector<float>& s) {
    std::string error;
    if (eng::writeWav(file, s, 1, sounds::kRate, eng::WavFormat::Pcm16, &error)) return true;
    std::fprintf(stderr, "tingli-sounds: %s\n", error.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tingli-sounds ASSET_DIR\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const auto tones = root / "音感", drums = root / "节奏感";
    std::error_code ec;
    std::filesystem::create_directories(tones, ec);
    std::filesystem::create_directories(drums, ec);
    if (ec) {
        std::fprintf(stderr, "tingli-sounds: cannot create %s: %s\n", root.c_str(),
                     ec.message().c_str());
        return 1;
    }
    bool ok = true;
    for (int key = 1; key <= 25; ++key)
        ok = write(tones / (std::to_string(key) + ".wav"),
                   sounds::pianoTone(sounds::keyFrequency(key))) &&
             ok;
    ok = write(drums / "clap.wav", sounds::clap()) && ok;
    ok = write(drums / "hat.wav", sounds::hat()) && ok;
    ok = write(drums / "kick.wav", sounds::kick()) && ok;
    return ok ? 0 : 1;
}
