// The value type of each group code, from the DXF reference's table of group
// code ranges.
#include "cad/dxf_tagwriter.h"

namespace cad::dxf {

// The tests run in ascending order and the first match returns, so below 180 an upper bound is
// enough: code 62 fails "< 60", passes "< 90" and is Int16. From 210 on both ends are given,
// because the gaps between the ranges, such as 180-209 and 240-269, must fall through to String.
GroupType TypeOfGroup(int code) {
    if (code < 0) return GroupType::String;
    if (code < 10) return GroupType::String;
    if (code < 60) return GroupType::Double;
    if (code < 90) return GroupType::Int16;
    if (code < 100) return GroupType::Int32;
    if (code < 110) return GroupType::String;
    if (code < 160) return GroupType::Double;
    if (code < 170) return GroupType::Int64;
    if (code < 180) return GroupType::Int16;
    if (code >= 210 && code < 240) return GroupType::Double;
    if (code >= 270 && code < 290) return GroupType::Int16;
    if (code >= 290 && code < 300) return GroupType::Bool;
    if (code >= 310 && code < 320) return GroupType::Binary;
    if (code >= 370 && code < 390) return GroupType::Int16;
    if (code >= 400 && code < 410) return GroupType::Int16;
    if (code >= 420 && code < 430) return GroupType::Int32;
    if (code >= 440 && code < 460) return GroupType::Int32;
    if (code >= 460 && code < 470) return GroupType::Double;
    // This one code is picked out alone, as its neighbours from 1000 to 1009 are text.
    if (code == 1004) return GroupType::Binary;
    if (code >= 1010 && code < 1060) return GroupType::Double;
    // The range ends at 1070, so that 1071 reaches the next test and is Int32.
    if (code >= 1060 && code < 1071) return GroupType::Int16;
    if (code == 1071) return GroupType::Int32;
    // 300-309, 320-369, 390-399, 410-419, 430-439, 470-481, 999, 1000-1009:
    // text, handles and names.
    return GroupType::String;
}

}  // namespace cad::dxf
