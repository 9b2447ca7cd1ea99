// What dresses the walls and floors of a room as part of its lightmapped mesh: framed
// pictures and maps, rugs and runners, boards, and the plain boxes of built-in joinery,
// all placed by wall and distance along it.
#pragma once

#include <string>

#include "tools/content/interior_builder.h"

namespace veldmoor::content {

enum class FrameStyle { Gilt, DarkWood, Rollers };

// A framed picture on the wall `side` of a room: its canvas `width` by `height`, centred
// `t` along the wall and `z` above the floor, the picture's top upwards. Rollers hang a
// map between two rods instead of a frame.
// `standOff` hangs it that far in front of the wall (on a chimney breast).
void hangPicture(InteriorBuilder& b, const std::string& roomName, WallSide side, float t, float z, float width,
                 float height, const std::string& texture, FrameStyle style = FrameStyle::Gilt, float standOff = 0);

// A small lamp's or candle's warm pool of light for the bake only (no light of its own
// in the saver, whose lamps each light at most eight objects).
void addLampGlow(InteriorBuilder& b, Float3 at, float strength, float falloff);

// A rug lying on the floor over x0..x1, y0..y1: a field of `field` framed by a border of
// `border`, `borderWidth` wide.
void layRug(InteriorBuilder& b, const std::string& roomName, float x0, float y0, float x1, float y1, int field,
            int border, float borderWidth);

// The material that shows `texture` once over each polygon it is mapped to by hand, or
// repeating every `repeat` units; added on first use.
// A rug whose one picture (border and field) spans x0..x1 by y0..y1 on the room's floor,
// in the room's dressing mesh.
void layPictureRug(InteriorBuilder& b, const std::string& roomName, float x0, float y0, float x1, float y1,
                   int material);

int pictureMaterial(InteriorBuilder& b, const std::string& texture, float repeat = 256);

// A box in the room's detail mesh `mesh` seen from a wall: `along` from t0 to t1 (along
// the wall), `out` from the wall's face, z0..z1; the face against the wall is left out,
// and with `open` the top and bottom too (balusters, posts standing on something).
void addWallBox(InteriorBuilder& b, MeshSpec& mesh, const std::string& roomName, WallSide side, float t0, float t1,
                float out0, float out1, float z0, float z1, int material, bool open = false);

}  // namespace veldmoor::content
