// The LAS header block, as ASPRS lays it out (offsets in bytes):
//   0 "LASF", 6 global encoding, 24 version major and minor, 94 header size,
//   96 offset to point data, 100 number of VLRs, 104 point data format,
//   105 point record length, 107 legacy point count (32 bits), 131 the X, Y
//   and Z scales, 155 the X, Y and Z offsets (doubles); from 1.4 on: 235 the
//   start of the first EVLR, 243 the number of EVLRs, 247 the point count (64
//   bits). A VLR has a header of 54 bytes (user id at 2, record id at 18, the
//   data's length at 20, 16 bits), an EVLR one of 60 (the length at 20, 64
//   bits).
#include "LasFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "PixSignature.h"

namespace scanfiles::las {

namespace {

constexpr size_t kVlrHeader = 54;
constexpr size_t kEvlrHeader = 60;

// The least header size of version 1.MINOR.
unsigned LeastHeaderSize(unsigned minor) { return minor >= 4 ? 375 : minor == 3 ? 235 : 227; }

// Cuts a fixed-width field at its first NUL. With no NUL, find gives npos and substr keeps the
// whole field, so a user id that fills its 16 bytes needs no terminator.
std::string Text(std::string_view field) {
    const size_t end = field.find('\0');
    return std::string(field.substr(0, end));
}

// 17 significant digits tell any two different doubles apart, so a message shows exactly the value
// that was refused.
std::string Number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Serves a single Read call. It fills the caller's Header while still checking it, so after a
// failure that Header is half filled; ReadHeader therefore hands in a local one. The name, header
// and error are held by reference and must outlive the reader.
class HeaderReader {
public:
    HeaderReader(std::string_view bytes, const std::string& name, Header& header, std::string& error)
        : m_bytes(bytes), m_size(bytes.size()), m_name(name), m_header(header), m_error(error) {}

    // The order of the checks matters: each one bounds the offsets, table indexes, divisors or
    // subtractions used further down, so a check must not move below the code that relies on it.
    bool Read(std::vector<Record>& records) {
        const char* b = m_bytes.data();
        if (m_size < 227)
            return Fail("the file's " + std::to_string(m_size) + " bytes cannot hold a header (227 bytes at least)");
        if (std::memcmp(b, "LASF", 4) != 0) return Fail("the file does not start with \"LASF\"");
        // Plain char may be signed, so the cast keeps a byte such as 200 from turning into a huge
        // unsigned number.
        const unsigned major = uint8_t(b[24]), minor = uint8_t(b[25]);
        if (major != 1 || minor > 4)
            return Fail("version " + std::to_string(major) + "." + std::to_string(minor) +
                        " is not one this reader knows (1.0 to 1.4)");
        Header& h = m_header;
        h.versionMinor = minor;
        h.globalEncoding = U16(b + 6);
        h.headerSize = U16(b + 94);
        h.pointOffset = U32(b + 96);
        const uint32_t vlrCount = U32(b + 100);
        const unsigned format = uint8_t(b[104]);
        h.recordLength = U16(b + 105);
        const uint32_t legacyCount = U32(b + 107);
        if (h.headerSize < LeastHeaderSize(minor))
            return Fail("header size " + std::to_string(h.headerSize) + " is smaller than version 1." +
                        std::to_string(minor) + "'s " + std::to_string(LeastHeaderSize(minor)) + " bytes");
        // With the least size checked just before, this proves that a 1.4 file holds at least 375
        // bytes, which covers the fields read at 235, 243 and 247; the first size check promised
        // only 227.
        if (h.headerSize > m_size) return Fail(Beyond("header size", h.headerSize));
        // Either of the top two bits marks compressed points. This must come before the range
        // check, or format 3 with the top bit set (131) would be reported as unknown instead of as
        // LAZ.
        if (format & 0xC0) {
            m_error = m_name + ": " + pix::WhatReads(pix::FileKind::Laz);
            return false;
        }
        // Also keeps the index into kRecordBytes, which has entries for 0 to 10, within the table.
        if (format > kMaxPointFormat)
            return Fail("point format " + std::to_string(format) + " is unknown (formats 0 to 10 are read)");
        h.pointFormat = format;
        // Longer records are accepted, since a file may append extra bytes to each point. As the
        // smallest table entry is 20, the length is also never zero when it divides below.
        if (h.recordLength < kRecordBytes[format])
            return Fail("point record length " + std::to_string(h.recordLength) + " is shorter than point format " +
                        std::to_string(format) + "'s " + std::to_string(kRecordBytes[format]) + " bytes");
        if (h.pointOffset < h.headerSize)
            return Fail("point data offset " + std::to_string(h.pointOffset) + " lies inside the header of " +
                        std::to_string(h.headerSize) + " bytes");
        if (h.pointOffset > m_size) return Fail(Beyond("point data offset", h.pointOffset));
        const char* const axes[] = {"X", "Y", "Z"};
        for (int a = 0; a < 3; ++a) {
            h.scale[a] = F64(b + 131 + 8 * a);
            h.offset[a] = F64(b + 155 + 8 * a);
            if (!std::isfinite(h.scale[a]) || h.scale[a] == 0)
                return Fail(std::string(axes[a]) + " scale " + Number(h.scale[a]) +
                            " is not a finite number other than 0");
            if (!std::isfinite(h.offset[a]))
                return Fail(std::string(axes[a]) + " offset " + Number(h.offset[a]) + " is not a finite number");
            // Every stored value, scaled and offset, must stay a finite double.
            if (!std::isfinite(std::fabs(h.scale[a]) * 2147483648.0 + std::fabs(h.offset[a])))
                return Fail(std::string(axes[a]) + " scale " + Number(h.scale[a]) + " and offset " +
                            Number(h.offset[a]) + " put coordinates beyond the range of numbers");
        }
        h.pointCount = legacyCount;
        if (minor >= 4) {
            h.pointCount = U64(b + 247);
            // A legacy count of 0 is accepted in 1.4, where it means that the 32-bit field is not
            // used; any other value must equal the 64-bit count.
            if (legacyCount != 0 && legacyCount != h.pointCount)
                return Fail("legacy point count " + std::to_string(legacyCount) + " disagrees with the point count " +
                            std::to_string(h.pointCount));
        }
        const uint64_t room = m_size - h.pointOffset;
        // Dividing the room avoids a product that could overflow 64 bits. In a file of 1000 bytes
        // with points of 28 bytes from offset 400, the room is 600 and 600 / 28 gives 21, so 21
        // points pass and 22 fail.
        if (h.pointCount > room / h.recordLength)
            return Fail(std::to_string(h.pointCount) + " points of " + std::to_string(h.recordLength) +
                        " bytes from offset " + std::to_string(h.pointOffset) + " run past the end of the file's " +
                        std::to_string(m_size) + " bytes");
        // VLRs come first in the list, then EVLRs. Before 1.4 the header need not reach the EVLR
        // fields, so they are not read.
        return ReadVlrs(vlrCount, records) && (minor < 4 || ReadEvlrs(records));
    }

private:
    // Returns false so that a check can report and leave in one statement. The LAZ refusals set
    // m_error themselves, as their message is not about a faulty header field.
    bool Fail(const std::string& what) {
        m_error = m_name + ": LAS header: " + what;
        return false;
    }
    std::string Beyond(const std::string& field, uint64_t value) const {
        return field + " " + std::to_string(value) + " lies beyond the file's " + std::to_string(m_size) + " bytes";
    }

    // Serves both kinds of record, whose ids lie at the same offsets; the caller checks the bounds
    // and cuts out the data. The user id is copied, but the data stays a view into the file's
    // bytes and is valid only as long as they are.
    static Record RecordAt(const char* at, std::string_view data) {
        return {Text(std::string_view(at + 2, 16)), U16(at + 18), data};
    }

    // The VLRs lie between the header and the point data.
    bool ReadVlrs(uint32_t count, std::vector<Record>& records) {
        const Header& h = m_header;
        uint64_t at = h.headerSize;
        for (uint32_t i = 0; i < count; ++i) {
            const std::string which = "VLR " + std::to_string(i + 1) + " of " + std::to_string(count);
            // The loop keeps at <= pointOffset, so this subtraction cannot wrap. Each record takes
            // at least 54 bytes, so an absurd count ends here soon.
            if (h.pointOffset - at < kVlrHeader)
                return Fail(which + " at offset " + std::to_string(at) + " runs past the point data offset " +
                            std::to_string(h.pointOffset));
            const uint16_t length = U16(m_bytes.data() + at + 20);
            // With a header of 375 bytes and points at 500, 125 bytes remain and 71 after the
            // record header: a length of 71 fits, 72 fails. Unused bytes after the last VLR are
            // allowed.
            if (h.pointOffset - at - kVlrHeader < length)
                return Fail(which + " at offset " + std::to_string(at) + ", of " + std::to_string(length) +
                            " bytes, runs past the point data offset " + std::to_string(h.pointOffset));
            records.push_back(RecordAt(m_bytes.data() + at, m_bytes.substr(at + kVlrHeader, length)));
            // Catches a compressed file whose point format byte does not show it.
            if (IsLaszip(records.back())) {
                m_error = m_name + ": " + pix::WhatReads(pix::FileKind::Laz);
                return false;
            }
            at += kVlrHeader + length;
        }
        return true;
    }

    // The EVLRs follow the point data (1.4).
    bool ReadEvlrs(std::vector<Record>& records) {
        const Header& h = m_header;
        const char* b = m_bytes.data();
        const uint64_t start = U64(b + 235);
        const uint32_t count = U32(b + 243);
        // Without EVLRs the start field is not looked at, whatever it holds.
        if (count == 0) return true;
        // Cannot overflow: Read has checked that the points end within the file.
        const uint64_t pointsEnd = h.pointOffset + h.pointCount * h.recordLength;
        if (start > m_size) return Fail(Beyond("start of the first EVLR", start));
        if (start < pointsEnd)
            return Fail("start of the first EVLR " + std::to_string(start) + " lies inside the point data (offsets " +
                        std::to_string(h.pointOffset) + " to " + std::to_string(pointsEnd) + ")");
        uint64_t at = start;
        for (uint32_t i = 0; i < count; ++i) {
            const std::string which = "EVLR " + std::to_string(i + 1) + " of " + std::to_string(count);
            if (m_size - at < kEvlrHeader)
                return Fail(which + " at offset " + std::to_string(at) + " runs past the end of the file's " +
                            std::to_string(m_size) + " bytes");
            const uint64_t length = U64(b + at + 20);
            // The length is a full 64-bit number, so it is compared with the bytes left; adding it
            // to the offset first could wrap round and pass.
            if (m_size - at - kEvlrHeader < length)
                return Fail(which + " at offset " + std::to_string(at) + ", of " + std::to_string(length) +
                            " bytes, runs past the end of the file's " + std::to_string(m_size) + " bytes");
            records.push_back(RecordAt(b + at, m_bytes.substr(at + kEvlrHeader, length)));
            at += kEvlrHeader + length;
        }
        return true;
    }

    static bool IsLaszip(const Record& record) { return record.userId == "laszip encoded" && record.recordId == 22204; }

    std::string_view m_bytes;
    uint64_t m_size;
    const std::string& m_name;
    Header& m_header;
    std::string& m_error;
};

}  // namespace

bool ReadHeader(std::string_view bytes, const std::string& name, Header& header, std::vector<Record>& records,
                std::string& error) {
    // Reading into locals leaves the caller's header and records untouched on failure, when only
    // the error is set. On success the records are replaced, not appended to.
    Header read;
    std::vector<Record> found;
    if (!HeaderReader(bytes, name, read, error).Read(found)) return false;
    header = read;
    records = std::move(found);
    return true;
}

}  // namespace scanfiles::las
