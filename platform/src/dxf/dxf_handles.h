#pragma once
// Handles of the objects every drawing has: the tables and records the
// database holds, and the ones only its DXF form shows (line types, text
// style, dictionaries, layouts). Handles from kFirstFree on are given out as
// objects are added.
#include <cstdint>

namespace cad::dxf::handles {

constexpr uint64_t kBlockRecordTable = 0x1;
constexpr uint64_t kLayerTable = 0x2;
constexpr uint64_t kStyleTable = 0x3;
constexpr uint64_t kLinetypeTable = 0x5;
constexpr uint64_t kViewTable = 0x6;
constexpr uint64_t kUcsTable = 0x7;
constexpr uint64_t kVportTable = 0x8;
constexpr uint64_t kAppidTable = 0x9;
constexpr uint64_t kDimstyleTable = 0xA;
constexpr uint64_t kRootDictionary = 0xC;
constexpr uint64_t kGroupDictionary = 0xD;
constexpr uint64_t kPlotStyleDictionary = 0xE;
constexpr uint64_t kPlotStyleNormal = 0xF;
constexpr uint64_t kLayerZero = 0x10;
constexpr uint64_t kStyleStandard = 0x11;
constexpr uint64_t kAppidAcad = 0x12;
constexpr uint64_t kLinetypeByBlock = 0x14;
constexpr uint64_t kLinetypeByLayer = 0x15;
constexpr uint64_t kLinetypeContinuous = 0x16;
constexpr uint64_t kLayoutDictionary = 0x1A;
constexpr uint64_t kPaperSpaceRecord = 0x1E;
constexpr uint64_t kModelSpaceRecord = 0x1F;
constexpr uint64_t kPaperLayout = 0x20;
constexpr uint64_t kModelLayout = 0x22;
constexpr uint64_t kDimstyleStandard = 0x27;
constexpr uint64_t kVportActive = 0x29;
constexpr uint64_t kFirstFree = 0x30;

}  // namespace cad::dxf::handles
