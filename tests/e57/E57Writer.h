#pragma once
// A small E57 writer for the tests and benchmarks, written from the format's
// layout: 1,024-byte pages ending in a big-endian CRC-32C, the 48-byte header,
// one compressed vector section per scan (data packets of one bytestream per
// field, integers bit-packed least significant bit first in the fewest bits
// that hold maximum - minimum, continuing across packets), then the XML
// section. It streams: only one page and one packet are held at a time.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace e57gen {

enum class Kind { Float, ScaledInteger, Integer };

struct FieldSpec {
    std::string name;
    Kind kind = Kind::Float;
    bool single = false;  // Float: 32 bits, else 64
    int64_t minimum = 0;  // Integer and ScaledInteger: the raw range
    int64_t maximum = 0;
    double scale = 1.0;  // ScaledInteger
    double offset = 0.0;
};

struct ScanSource {
    std::string name;  // empty: the scan has no name element
    std::vector<FieldSpec> fields;
    uint64_t records = 0;
    bool pose = false;
    double rotation[4] = {1, 0, 0, 0};  // w, x, y, z
    double translation[3] = {0, 0, 0};
    // Elements of the scan written as they are beside its points (its
    // colorLimits and intensityLimits).
    std::string extraXml;
    // Fills record I (called once per record, in order): REAL[f] for Float
    // fields, RAW[f] for Integer and ScaledInteger fields.
    std::function<void(uint64_t i, double* real, int64_t* raw)> fill;
};

struct Layout {
    // The data a packet carries at most (a packet holds at most 64 KiB).
    uint32_t packetBytes = 60000;
    // Puts an empty packet and an index packet between the data packets.
    bool extraPackets = false;
};

// Writes SCANS to PATH; false with ERROR.
bool WriteE57(const std::string& path, const std::vector<ScanSource>& scans, const Layout& layout, std::string& error);

}  // namespace e57gen
