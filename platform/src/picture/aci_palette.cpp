/*
 * Works out the colour an entity is drawn in. EntityColor resolves ByLayer through the entity's
 * layer record, ShownColor turns a colour setting into RGB, and AciColor looks indexes up in a
 * table built on first use. ColourOf keeps the last answer for runs of entities with the same
 * colour and layer. Whatever cannot be resolved comes out white.
 */
#include "picture/aci_palette.h"

#include <array>
#include <cmath>

#include "cad/db.h"

namespace cad::picture {
namespace {

constexpr Rgb kWhite{255, 255, 255};

// Indexes 10 to 249 run through 24 hues, 15 degrees apart, ten shades each:
// five brightnesses, each fully saturated (even) and half toward white (odd).
Rgb HueShade(int index) {
    static constexpr double kBrightness[5] = {1.0, 0.8, 0.6, 0.5, 0.3};
    // Index 30 gives hue 30 and shade 0: sector 0.5 makes the channels 1, 0.5, 0, so the colour is
    // 255, 127, 0. Index 31 lifts them to 1, 0.75, 0.5, which gives 255, 191, 127.
    const double hue = (index / 10 - 1) * 15.0;
    const int shade = index % 10;
    const double value = 255.0 * kBrightness[shade / 2];
    // The hue's fully saturated colour, each channel 0 to 1.
    const double sector = hue / 60.0;
    const double rising = sector - std::floor(sector), falling = 1.0 - rising;
    double c[3] = {0, 0, 0};
    // Hues end at 345 degrees, so the sector stays below 6 and the default case is sector 5.
    switch (static_cast<int>(sector)) {
        case 0:
            c[0] = 1, c[1] = rising;
            break;
        case 1:
            c[0] = falling, c[1] = 1;
            break;
        case 2:
            c[1] = 1, c[2] = rising;
            break;
        case 3:
            c[1] = falling, c[2] = 1;
            break;
        case 4:
            c[0] = rising, c[2] = 1;
            break;
        default:
            c[0] = 1, c[2] = falling;
            break;
    }
    auto channel = [&](double x) {
        const double lifted = shade % 2 ? 0.5 + 0.5 * x : x;
        return static_cast<uint8_t>(value * lifted);
    };
    return {channel(c[0]), channel(c[1]), channel(c[2])};
}

std::array<Rgb, 256> MakePalette() {
    std::array<Rgb, 256> palette{};
    // Index 0 is not set below and keeps this white.
    palette.fill(kWhite);
    const Rgb standard[10] = {kWhite,      {255, 0, 0},   {255, 255, 0}, {0, 255, 0},     {0, 255, 255},
                              {0, 0, 255}, {255, 0, 255}, kWhite,        {128, 128, 128}, {192, 192, 192}};
    for (int i = 1; i < 10; ++i) palette[i] = standard[i];
    for (int i = 10; i < 250; ++i) palette[i] = HueShade(i);
    const uint8_t greys[6] = {51, 91, 132, 173, 214, 255};
    for (int i = 0; i < 6; ++i) palette[250 + i] = {greys[i], greys[i], greys[i]};
    return palette;
}

}  // namespace

Rgb AciColor(int index) {
    static const std::array<Rgb, 256> kPalette = MakePalette();
    return index >= 1 && index <= 255 ? kPalette[index] : kWhite;
}

Rgb ShownColor(const AcCmColor& color, const AcCmColor& layer) {
    // A layer colour that is itself ByLayer answers white, which also keeps the recursion to one
    // step.
    if (color.isByLayer()) return layer.isByLayer() ? kWhite : ShownColor(layer, AcCmColor());
    if (color.isByColor()) return {color.red(), color.green(), color.blue()};
    if (color.isByACI()) return AciColor(color.colorIndex());
    return kWhite;
}

Rgb EntityColor(const AcDbEntity& entity) {
    const AcCmColor color = entity.color();
    // A colour of its own needs no layer, so the record is not looked up.
    if (!color.isByLayer()) return ShownColor(color, AcCmColor());
    AcDbObjectId layer = entity.layerId();
    // An entity without a layer counts as on layer zero of its database; with no database either,
    // the answer is white.
    if (layer.isNull() && entity.database()) layer = entity.database()->layerZero();
    // An entity's layer is always a layer table record.
    const auto* record = layer.isNull() ? nullptr : static_cast<const AcDbLayerTableRecord*>(layer.object());
    return record ? ShownColor(record->color(), AcCmColor()) : kWhite;
}

Rgb ColourOf::operator()(const AcDbEntity& entity) {
    const AcCmColor colour = entity.color();
    const AcDbObjectId layer = entity.layerId();
    // The key is the layer's id, not its colour: use a new ColourOf after a layer's colour
    // changes, or the old colour may be returned.
    if (!m_known || colour != m_colour || layer != m_layer) {
        m_known = true;
        m_colour = colour;
        m_layer = layer;
        m_rgb = EntityColor(entity);
    }
    return m_rgb;
}

}  // namespace cad::picture
