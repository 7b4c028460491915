#pragma once
// The inputs of the targets of the converters' readers: the first byte chooses
// the format ('0' PTX, '1' PLY, '2' OBJ, '3' STL, '4' OFF, other values by
// their remainder), the rest is the file's bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ScanConvert.h"

inline scanfiles::SourceFormat SourceFormatOf(const uint8_t* data) {
    static const scanfiles::SourceFormat kFormats[] = {scanfiles::SourceFormat::Ptx, scanfiles::SourceFormat::Ply,
                                                       scanfiles::SourceFormat::Obj, scanfiles::SourceFormat::Stl,
                                                       scanfiles::SourceFormat::Off};
    return kFormats[((int(data[0]) - '0') % 5 + 5) % 5];
}

inline std::string_view SourceBytesOf(const uint8_t* data, size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data + 1), size - 1);
}
