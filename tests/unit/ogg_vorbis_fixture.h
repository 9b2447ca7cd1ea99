// Short Ogg Vorbis files made in the test with libvorbisenc, and tones to fill them.
#pragma once

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

namespace veldmoor::test {

// A sine tone of `seconds`, `channels` interleaved, at `amplitude` (0-1).
inline std::vector<float> sineTone(double frequency, double seconds, int rate, int channels, float amplitude) {
    // Rounding keeps a product that falls just below a whole number from losing a frame: 0.29 *
    // 100 is 28.999999999999996 in double and would be cut to 28.
    std::size_t frames = static_cast<std::size_t>(std::lround(seconds * rate));
    std::vector<float> pcm(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        float v = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * i / rate));
        // All channels get the same sample, so the tone sits in the centre of a stereo file.
        for (int c = 0; c < channels; ++c) pcm[i * channels + c] = v;
    }
    return pcm;
}

// Encodes interleaved float PCM as one Ogg Vorbis stream (VBR quality 0.5).
inline std::vector<std::uint8_t> encodeOggVorbis(const std::vector<float>& pcm, int channels, int rate) {
    std::vector<std::uint8_t> out;
    // The page points into memory owned by the stream, which later calls on it may reuse, so
    // header and body are copied out at once.
    auto append = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    vorbis_info info;
    vorbis_info_init(&info);
    // Settings that the encoder refuses give an empty result, so callers can test for that.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.5f) != 0) return {};
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The fixed serial number makes repeated encodings of the same input comparable.
    ogg_stream_init(&stream, 1);
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    // Decoders expect the identification, comment and setup headers in this order, ahead of any
    // audio.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Flushing forces the headers out even though they do not fill a page, so that audio begins on
    // a new page as Vorbis in Ogg requires.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) append(page);

    std::size_t frames = pcm.size() / channels;
    std::size_t done = 0;
    bool ended = false;
    while (!ended) {
        std::size_t chunk = std::min<std::size_t>(1024, frames - done);
        if (chunk == 0) {
            // Writing zero samples tells the encoder that the input is over; without it the last
            // packet would not be marked as the end of the stream.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            // The encoder wants one array per channel, so the interleaved input is split here.
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
            for (std::size_t i = 0; i < chunk; ++i)
                for (int c = 0; c < channels; ++c) buffer[c][i] = pcm[(done + i) * channels + c];
            vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
            done += chunk;
        }
        // One chunk may complete no block or several, so the encoder is drained before more
        // samples go in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    append(page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        // If no page carried the end mark, the remaining packets are flushed and the loop is ended
        // here, since no further input will come.
        if (chunk == 0 && !ended) {
            while (ogg_stream_flush(&stream, &page) != 0) append(page);
            ended = true;
        }
    }
    // The states are cleared in reverse order of setup because the block refers to dsp and dsp
    // refers to info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// Offsets of the Ogg pages in an encoded file (each starts with "OggS").
inline std::vector<std::size_t> oggPageOffsets(const std::vector<std::uint8_t>& file) {
    std::vector<std::size_t> offsets;
    std::size_t pos = 0;
    // A page header has 27 fixed bytes; the walk stops at the first place where that many do not
    // fit or the capture pattern is absent.
    while (pos + 27 <= file.size() && std::memcmp(file.data() + pos, "OggS", 4) == 0) {
        offsets.push_back(pos);
        // Byte 26 holds the number of segments, and one length byte for each follows. Two segments
        // of 255 and 10 bytes make a page of 27 + 2 + 265 = 294 bytes.
        std::size_t segments = file[pos + 26];
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += file[pos + 27 + i];
        pos += 27 + segments + body;
    }
    return offsets;
}

}  // namespace veldmoor::test
