// Ogg Vorbis decoding (see vorbis.h): vorbisfile reads from the bytes in memory through its
// callbacks, so the same path serves files and the browser's fetched packs.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/audio/resample.h"
#include "engine/audio/vorbis.h"
#include "engine/audio/wav.h"

namespace eng {

namespace {

std::shared_ptr<AudioClip> fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return nullptr;
}

// The caller's bytes and a read offset, standing in for an open file. The offset stays within 0 to
// the size: readCb moves it by no more than what is left, and seekCb refuses any target outside,
// so the subtraction in readCb cannot wrap.
struct Source {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

// Copies whole items only, as fread does: with 10 bytes left, a request for 5 items of 4 bytes
// gets 2 and moves on by 8. Returning 0 tells vorbisfile that the data has ended.
size_t readCb(void* ptr, size_t size, size_t count, void* data) {
    auto* s = static_cast<Source*>(data);
    if (size == 0) return 0;
    const size_t n = std::min(count, (s->bytes.size() - s->at) / size);
    if (n > 0) std::memcpy(ptr, s->bytes.data() + s->at, n * size);
    s->at += n * size;
    return n;
}

int seekCb(void* data, ogg_int64_t offset, int whence) {
    auto* s = static_cast<Source*>(data);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->at)
                                            : static_cast<ogg_int64_t>(s->bytes.size());
    // A target equal to the size is allowed, since vorbisfile seeks to the end to learn the
    // length. A refused seek leaves the offset as it was.
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(s->bytes.size())) return -1;
    s->at = static_cast<size_t>(to);
    return 0;
}

long tellCb(void* data) {
    return static_cast<long>(static_cast<Source*>(data)->at);
}

}  // namespace

std::shared_ptr<AudioClip> readVorbisBytes(std::span<const uint8_t> bytes, std::string* error) {
    Source src{bytes, 0};
    OggVorbis_File vf;
    // No close callback, because the bytes belong to the caller.
    const ov_callbacks cbs{readCb, seekCb, nullptr, tellCb};
    if (ov_open_callbacks(&src, &vf, nullptr, 0, cbs) != 0)
        return fail(error, "not an Ogg Vorbis stream");
    // Clears the decoder on every return below. It is declared only after the open has succeeded,
    // as vorbisfile cleans up after a failed one itself.
    struct Closer {
        OggVorbis_File* f;
        ~Closer() { ov_clear(f); }
    } closer{&vf};
    // Each chained stream may have its own rate and channel count, while the clip takes both from
    // the first.
    if (ov_streams(&vf) != 1) return fail(error, "chained Ogg Vorbis streams are not supported");
    const vorbis_info* info = ov_info(&vf, 0);
    if (!info || (info->channels != 1 && info->channels != 2))
        return fail(error, "only mono and stereo are supported");
    if (info->rate < 1000 || info->rate > 768000) return fail(error, "unsupported sample rate");

    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = static_cast<int>(info->rate);
    clip->channels = info->channels;
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (total > 0) clip->samples.reserve(static_cast<size_t>(total) * info->channels);
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // Gives up to 4096 frames, often fewer, as one array per channel; the loops below
        // interleave them, so stereo comes out left, right, left, right.
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n == OV_HOLE) continue;  // a gap in the data: what follows still decodes
        if (n < 0) return fail(error, "corrupt Ogg Vorbis data");
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < clip->channels; ++c) {
                const float v = pcm[c][i];
                // A NaN or infinity becomes silence here, before resampling could spread it to
                // neighbouring samples.
                clip->samples.push_back(std::isfinite(v) ? v : 0.f);
            }
    }
    if (clip->samples.empty()) return fail(error, "no samples in the Ogg Vorbis stream");
    if (clip->sampleRate != kClipRate) clip = resampleClip(*clip, kClipRate);
    return clip;
}

std::shared_ptr<AudioClip> readVorbis(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail(error, "cannot open " + file.string());
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad()) return fail(error, "cannot read " + file.string());
    auto clip = readVorbisBytes(bytes, error);
    // A null clip means readVorbisBytes has already set the reason, which here gets the file's
    // name in front.
    if (!clip && error) *error = file.string() + ": " + *error;
    return clip;
}

}  // namespace eng
