#pragma once
// The XML section of an E57 file: what each scan of data3D holds and where
// its points are. Read with pugixml: the section is small (the points are in
// binary sections) and a tree of it answers every question the reader asks by
// name, where a streaming parser (expat) would need a state machine.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scanfiles::e57 {

enum class FieldKind { Float, ScaledInteger, Integer };

// One field of a scan's point record, in the order of its bytestreams.
struct Field {
    std::string name;
    FieldKind kind = FieldKind::Float;
    bool single = false;  // a Float of 32 bits (else 64)
    int64_t minimum = 0;  // Integer and ScaledInteger: the raw range
    int64_t maximum = 0;
    double scale = 1.0;  // ScaledInteger: value = raw x scale + offset
    double offset = 0.0;
    int bits = 0;  // Integer and ScaledInteger: bits per value (0: always the minimum)
};

struct Pose {
    bool present = false;
    double rotation[4] = {1, 0, 0, 0};  // w, x, y, z
    double translation[3] = {0, 0, 0};
};

// The range a scan's values may take (colorLimits, intensityLimits).
struct Limits {
    bool present = false;
    double minimum = 0;
    double maximum = 0;
};

struct ScanSpec {
    std::string name;         // the scan's name, empty when it has none
    uint64_t fileOffset = 0;  // physical offset of the points' binary section
    uint64_t recordCount = 0;
    std::vector<Field> fields;
    Pose pose;
    Limits colour[3];  // red, green, blue
    Limits intensity;
};

// The scans of data3D in XML; false with ERROR naming NAME and the place.
bool ReadXmlScans(std::string_view xml, const std::string& name, std::vector<ScanSpec>& scans, std::string& error);

}  // namespace scanfiles::e57
