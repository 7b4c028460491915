#pragma once
// AcCmColor: an entity colour. A default colour is ByLayer.
#include <cstdint>

#include "cad/adesk.h"
#include "cad/export.h"

class CAD_API AcCmColor {
public:
    // One byte, so that a colour takes 8 bytes in each of a drawing's entities.
    enum ColorMethod : Adesk::UInt8 { kByLayer = 0xC0, kByBlock = 0xC1, kByColor = 0xC2, kByACI = 0xC3, kNone = 0xC8 };

    AcCmColor() = default;
    ColorMethod colorMethod() const { return m_method; }
    bool isByLayer() const { return m_method == kByLayer; }
    bool isByBlock() const { return m_method == kByBlock; }
    bool isByACI() const { return m_method == kByACI; }
    bool isByColor() const { return m_method == kByColor; }
    // ACI 0 is ByBlock, 256 ByLayer, 1 to 255 an index colour; a larger
    // index is refused (eInvalidInput).
    Acad::ErrorStatus setColorIndex(Adesk::UInt16 index);
    // For an RGB colour: the nearest standard index colour (1 to 9, 250 to 255).
    Adesk::UInt16 colorIndex() const;
    Acad::ErrorStatus setRGB(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue);
    // 0xRRGGBB of an RGB colour.
    uint32_t rgb() const { return m_rgb; }
    Adesk::UInt8 red() const { return static_cast<Adesk::UInt8>(m_rgb >> 16); }
    Adesk::UInt8 green() const { return static_cast<Adesk::UInt8>(m_rgb >> 8); }
    Adesk::UInt8 blue() const { return static_cast<Adesk::UInt8>(m_rgb); }
    bool operator==(const AcCmColor& o) const {
        return m_method == o.m_method && m_index == o.m_index && m_rgb == o.m_rgb;
    }
    bool operator!=(const AcCmColor& o) const { return !(*this == o); }

private:
    ColorMethod m_method = kByLayer;
    Adesk::UInt16 m_index = 256;
    uint32_t m_rgb = 0;
};
