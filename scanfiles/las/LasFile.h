#pragma once
// The parts of an ASPRS LAS file (1.0 to 1.4) around its points: the public
// header block, the variable length records (VLRs) after it and the extended
// ones (EVLRs) after the points, each checked against the others and against
// the file's size before anything is read by them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "PixLittleEndian.h"

namespace scanfiles::las {

// Little-endian numbers at AT, which the caller has checked lie in the file.
inline uint16_t U16(const char* at) {
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return uint16_t(b[0] | b[1] << 8);
}
inline uint32_t U32(const char* at) { return pix::LoadLittleEndian<uint32_t>(at); }
inline int32_t I32(const char* at) { return pix::LoadLittleEndian<int32_t>(at); }
inline uint64_t U64(const char* at) { return pix::LoadLittleEndian<uint64_t>(at); }
inline double F64(const char* at) { return pix::LoadLittleEndian<double>(at); }

// The least record length of point formats 0 to 10, in bytes.
inline constexpr unsigned kRecordBytes[] = {20, 28, 26, 34, 57, 63, 30, 36, 38, 59, 67};
inline constexpr unsigned kMaxPointFormat = 10;

struct Header {
    unsigned versionMinor = 0;  // the version is 1.versionMinor
    uint16_t globalEncoding = 0;
    unsigned headerSize = 0;
    uint64_t pointOffset = 0;
    unsigned pointFormat = 0;
    unsigned recordLength = 0;
    uint64_t pointCount = 0;
    double scale[3] = {1, 1, 1};
    double offset[3] = {0, 0, 0};
};

// A VLR or an EVLR: who defined it (user id) and its number, and its data.
struct Record {
    std::string userId;
    uint16_t recordId = 0;
    std::string_view data;
};

// Reads and checks the header of BYTES (the whole file) and its VLRs and
// EVLRs. False with ERROR naming NAME and the field that disagrees ("NAME: LAS
// header: point data offset 1234 lies beyond the file's 900 bytes"); a
// compressed (LAZ) file is refused, said so.
bool ReadHeader(std::string_view bytes, const std::string& name, Header& header, std::vector<Record>& records,
                std::string& error);

// What the coordinates measure, from the coordinate system the records
// describe (a GeoTIFF key directory, or OGC WKT): "m", "ft" or "us-ft"; else
// "unitless" with NOTE saying why ("NAME: the file names no coordinate
// system; its units are unknown").
std::string UnitsOf(const Header& header, const std::vector<Record>& records, const std::string& name,
                    std::string& note);

}  // namespace scanfiles::las
