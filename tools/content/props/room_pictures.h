// The pictures the rooms hang and show: oil paintings (landscapes, portraits, a still
// life), maps, a written blackboard, a cork notice board, an alphabet frieze, rows of
// book spines and the green glass of a reading lamp's shade. Every picture is a pure function of the seed;
// row 0 is the top of the picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/props/prop_textures.h"

namespace veldmoor::content::props {

// The painted canvases by file name, for the rooms to frame.
inline constexpr const char* kLandscapeLake = "pic_landscape_lake.tga";
inline constexpr const char* kLandscapeDusk = "pic_landscape_dusk.tga";
inline constexpr const char* kSeascape = "pic_seascape.tga";
inline constexpr const char* kPortraitGentleman = "pic_portrait_man.tga";
inline constexpr const char* kPortraitLady = "pic_portrait_lady.tga";
inline constexpr const char* kPortraitScholar = "pic_portrait_scholar.tga";
inline constexpr const char* kStillLife = "pic_stilllife.tga";
inline constexpr const char* kWorldMap = "pic_worldmap.tga";
inline constexpr const char* kCountryMap = "pic_countrymap.tga";
inline constexpr const char* kNoticeBoard = "pic_noticeboard.tga";
// A strip of 26 letter cards, sixteen times as long as it is tall.
inline constexpr const char* kAlphabetFrieze = "pic_alphabet.tga";
// Used by the models: the written board, the spines (four shelf rows stacked in v, each
// a quarter of the height) and the lamp shade with its glow.
inline constexpr const char* kWrittenBoard = "tex_blackboard_written.tga";
inline constexpr const char* kBookSpines = "tex_bookspines.tga";
inline constexpr const char* kGreenShade = "tex_greenshade.tga";
inline constexpr const char* kGreenShadeGlow = "tex_greenshade_i.tga";

std::vector<PropTexture> makeRoomPictures(std::uint32_t seed);

}  // namespace veldmoor::content::props
