// The families of procedural textures the interior and its furniture are painted with.
// Each function is a pure function of its seed; `size` is the side in pixels (a power of
// two). Rows run with v: row 0 is v = 0.
#pragma once

#include <cstdint>

#include "tools/content/picture.h"
#include "tools/content/textures/texture_kit.h"

namespace veldmoor::content::textures {

// A wood species: the colours of its early and late wood, how many growth rings cross a
// texture side, how far they wander, and how strong its pores and ring contrast are.
struct WoodSpecies {
    Colour early, late;
    int rings;
    float wander, pores, contrast;
};
WoodSpecies oak();
WoodSpecies walnut();
WoodSpecies mahogany();
WoodSpecies cherry();
WoodSpecies pine();
WoodSpecies stainedOak();

// wood.cpp: a board of one species, grain along u; planks; parquet; panelling; moulding.
Picture woodBoard(const WoodSpecies& species, std::uint32_t seed, int size);
Picture plankFloor(std::uint32_t seed, int size);
Picture herringboneParquet(std::uint32_t seed, int size);
Picture panelledWainscot(std::uint32_t seed, int size);
Picture moulding(std::uint32_t seed, int size);

// stone.cpp: ashlar, brick, marble, the hall's marble tiles, the star chamber's slabs framed
// in green and red, the greenhouse's encaustic tiles, quarry tiles, soil.
Picture ashlar(std::uint32_t seed, int size);
Picture brickwork(std::uint32_t seed, int size);
Picture veinedMarble(std::uint32_t seed, int size);
Picture marbleTiles(std::uint32_t seed, int size);
Picture chamberMarble(std::uint32_t seed, int size);
Picture encausticTiles(std::uint32_t seed, int size);
Picture quarryTiles(std::uint32_t seed, int size);
Picture soil(std::uint32_t seed, int size);

// plaster.cpp: painted plaster in a given colour, with slow, faint variation.
Picture plaster(std::uint32_t seed, int size, Colour colour);
// A cornice's painted moulding: its profile across v, shaded as lit from above.
Picture plasterMoulding(std::uint32_t seed, int size, Colour colour);

// stencil.cpp: the star chamber's walls, deep blue plaster stencilled with a gold lattice
// and a star in every diamond.
Picture starStencil(std::uint32_t seed, int size);

// fabric.cpp: fitted carpet, rugs with borders, velvet and woven upholstery.
enum class RugDesign { Hall, Study, Library };
Picture fittedCarpet(std::uint32_t seed, int size);
Picture rug(RugDesign design, std::uint32_t seed, int width, int height);
Picture velvet(std::uint32_t seed, int size, Colour colour);
Picture upholstery(std::uint32_t seed, int size);

// wallpaper.cpp: papers for the walls above the dado and painted ceilings.
// A damask (or, when `raised`, a flock) paper: a pomegranate in an ogee trellis, two
// motifs per tile in a half-drop.
struct DamaskColours {
    Colour ground, figure;
    bool raised = false;
};
Picture damaskPaper(std::uint32_t seed, int size, const DamaskColours& colours);
// Vertical stripes, `stripes` repeats across, the light stripe with `sprigs` sprigs down.
struct StripeColours {
    Colour broad, light, narrow, pin, sprig;
};
Picture stripedPaper(std::uint32_t seed, int size, const StripeColours& colours, int stripes, int sprigs);
// A stencilled diagonal trellis, `cells` lozenges across, quatrefoils at the crossings.
struct TrellisColours {
    Colour ground, line, flower, centre;
};
Picture trellisPaper(std::uint32_t seed, int size, const TrellisColours& colours, int cells);
// One painted ceiling panel across the whole tile: margin, band, corner fans, a rose.
struct PanelColours {
    Colour margin, band, field, line, ornament;
};
Picture ceilingPanel(std::uint32_t seed, int size, const PanelColours& colours);
// An embossed ceiling paper, `cells` rosettes across, shown by shading alone.
Picture ceilingPaper(std::uint32_t seed, int size, Colour ground, int cells);

}  // namespace veldmoor::content::textures
