// libvorbisenc in managed average-bitrate mode; pages are written as the stream produces
// them, the last one carrying the end-of-stream flag and the exact sample count.
#include "tools/content/media/vorbis_encoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace veldmoor::media {

std::vector<std::uint8_t> encodeOggVorbis(std::span<const float> interleaved, int channels, int rate, long bitrate,
                                          int serial) {
    std::vector<std::uint8_t> out;
    if (channels < 1) return out;
    auto append = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    vorbis_info info;
    vorbis_info_init(&info);
    // Managed average bitrate: slower than plain quality mode, but the rate holds for soft
    // material too (quality mode falls well below its nominal rate on quiet pads).
    if (vorbis_encode_init(&info, channels, rate, -1, bitrate, -1) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", "Veldmoor");
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&stream, &identification);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) append(page);  // audio starts on a page of its own

    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    std::size_t done = 0;
    bool finished = false;
    bool endSignalled = false;
    while (!finished) {
        if (!endSignalled) {
            std::size_t chunk = std::min<std::size_t>(4096, frames - done);
            if (chunk == 0) {
                vorbis_analysis_wrote(&dsp, 0);
                endSignalled = true;
            } else {
                float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
                for (int c = 0; c < channels; ++c)
                    for (std::size_t i = 0; i < chunk; ++i) buffer[c][i] = interleaved[(done + i) * channels + c];
                vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
                done += chunk;
            }
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    append(page);
                    if (ogg_page_eos(&page)) finished = true;
                }
            }
        }
        if (endSignalled && !finished) {
            while (ogg_stream_flush(&stream, &page) != 0) append(page);
            finished = true;
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace veldmoor::media
