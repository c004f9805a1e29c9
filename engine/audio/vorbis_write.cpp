// Ogg Vorbis encoding (see vorbis.h): libvorbisenc's VBR mode, the stream's pages gathered in
// memory. Used by the build step that compresses the rendered clips, not by the game.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdlib>

#include "engine/audio/vorbis.h"

namespace eng {

// Writes the three header packets, then feeds the samples in chunks and drains the finished
// packets into pages after each one. The settings are checked before anything is encoded, so a
// refusal returns an empty vector.
std::vector<uint8_t> encodeVorbis(std::span<const float> samples, int channels, int rate,
                                  float quality, std::string* error) {
    std::vector<uint8_t> out;
    if (channels < 1 || channels > 2 || rate <= 0) {
        if (error) *error = "only mono and stereo at a positive rate are supported";
        return out;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Only the info struct exists yet, so it alone is cleared on refusal.
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        if (error) *error = "the Vorbis encoder refused these settings";
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The serial number tells apart streams sharing a file; with just one, a constant will do.
    ogg_stream_init(&os, 1);

    ogg_page og;
    // A page points into memory of the ogg stream, which later calls reuse, so its bytes are
    // copied at once.
    auto append = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    {
        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &comments);
        ogg_stream_packetin(&os, &codebooks);
        while (ogg_stream_flush(&os, &og) != 0)
            append(og);  // the audio starts on a fresh page
    }

    // Whole frames only: 7 stereo samples make 3 frames and the last sample is dropped.
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    constexpr size_t kChunk = 4096;
    bool ended = false;
    // For 10000 frames the passes take 4096, 4096 and 1808, then one with n at 0 marks the end.
    // Empty input goes straight to that last pass.
    for (size_t at = 0; !ended;) {
        const size_t n = std::min(kChunk, frames - at);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);  // the end of the stream
        } else {
            // The encoder lends one array per channel, so the interleaved samples are split here;
            // the wrote call then says how many frames were filled.
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] =
                        samples[(at + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            at += n;
        }
        // Blocks overlap and vary in size, so a chunk may complete several or none; what is left
        // waits inside the encoder for the next chunk.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is asked for here because the bitrate manager takes the block and hands
            // packets out below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
                ogg_stream_packetin(&os, &op);
                // Gives a page only once enough data has gathered, or when the last packet is in.
                while (ogg_stream_pageout(&os, &og) != 0) {
                    append(og);
                    if (ogg_page_eos(&og)) ended = true;
                }
            }
        }
        // Should the end mark bring no final page, what remains is flushed and the loop stopped;
        // otherwise it would go round forever with n at 0.
        if (n == 0 && !ended) {
            while (ogg_stream_flush(&os, &og) != 0)
                append(og);
            ended = true;
        }
    }
    // Taken down in reverse order of use: the block and the encoder state refer to the info, so
    // that goes last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace eng
