#pragma once
// The points of one scan: its compressed vector section (a 32-byte section
// header, then data packets, with index and empty packets among them), one
// bytestream per field of the prototype. Records come out one at a time but
// are decoded in blocks: the packets a block needs are read in their order,
// then each field's bytestream is decoded on its own, the fields side by side
// on the cores (on_cores). Only the block's values, one packet's bytes and the
// part of each stream not yet used are held. A damaged packet or value is
// reported at the record that first needs it, as if read one record at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "E57PagedFile.h"
#include "E57Xml.h"

namespace scanfiles::e57 {

class PointStream {
public:
    PointStream(PagedFile& file, const ScanSpec& scan, size_t number);

    // Reads the section header; false with ERROR.
    bool Start(std::string& error);
    // The next record's values, one per field of the prototype (integers
    // decoded, scaled integers scaled); false with ERROR when the section
    // ends or is damaged before every record came out.
    bool Next(double* values, std::string& error);

private:
    struct Stream {
        std::vector<uint8_t> bytes;  // unused bytes, then 8 zero bytes
        size_t size = 0;             // bytes holding data
        uint64_t bit = 0;            // the next bit to use, from bytes[0]
        uint64_t Available() const { return uint64_t(size) * 8 - bit; }
    };
    // One field's values of the block, as far as they are good.
    struct Column {
        std::vector<double> values;
        size_t good = 0;    // values before the first above the field's maximum
        int64_t above = 0;  // that value's raw number
    };

    bool Fail(uint64_t logical, const std::string& what, std::string& error) const;
    bool NextPacket(std::string& error);
    static uint64_t Bits(Stream& stream, int count);
    // Reads the packets the next block needs and decodes it; records up to
    // the first that no packet could serve stay in the block.
    void NextBlock();
    // Decodes COUNT values of field I into its column.
    void DecodeField(size_t i, size_t count);

    PagedFile& m_file;
    const ScanSpec& m_scan;
    std::string m_where;
    std::vector<Stream> m_streams;
    std::vector<int> m_width;  // bits per value of each field
    std::vector<uint8_t> m_packet;
    uint64_t m_sectionEnd = 0;  // logical
    uint64_t m_next = 0;        // logical address of the next packet
    uint64_t m_records = 0;     // records given so far
    // The block: records from m_blockStart to m_blockEnd, one column per
    // field; the failure of the packet read after it, at m_blockEnd.
    std::vector<Column> m_columns;
    uint64_t m_blockStart = 0;
    uint64_t m_blockEnd = 0;
    bool m_packetFailed = false;
    std::string m_packetError;
};

}  // namespace scanfiles::e57
