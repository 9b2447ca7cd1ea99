// Encodes PCM as Ogg Vorbis with libvorbisenc at an average bitrate.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace veldmoor::media {

// One Ogg Vorbis stream of interleaved float PCM (-1..1) at about `bitrate` bits a second;
// the stream serial number makes the output reproducible. Empty when the encoder refuses
// the parameters.
std::vector<std::uint8_t> encodeOggVorbis(std::span<const float> interleaved, int channels, int rate, long bitrate,
                                          int serial);

}  // namespace veldmoor::media
