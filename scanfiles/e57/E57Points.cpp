/*
 * Decodes the points of one E57 scan, whose fields lie in separate bytestreams cut across packets,
 * and gives them out record by record. Start must succeed first, as it finds the section's end and
 * the first packet; Next is then called once per record. When the decoded block is used up, Next
 * has NextBlock append packets to the streams through NextPacket until every field can serve the
 * block, and DecodeField unpack each stream into its column through Bits. A packet error met while
 * filling a block waits until the records before it have been given.
 */
#include "E57Points.h"

#include <algorithm>
#include <cstring>

#include "on_cores.h"

namespace scanfiles::e57 {

namespace {

constexpr uint64_t kSectionHeader = 32;
// Spare zero bytes behind each stream: Bits loads eight bytes and may take a ninth, which from the
// last data byte reaches exactly eight past it.
constexpr size_t kPad = 8;
// Records decoded together: enough to share out among the cores, few enough
// that the block's values and bytes stay small (a few megabytes).
constexpr uint64_t kBlockRecords = 65536;

uint64_t Little(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

PointStream::PointStream(PagedFile& file, const ScanSpec& scan, size_t number)
    : m_file(file), m_scan(scan), m_where("scan " + std::to_string(number)) {
    m_streams.resize(scan.fields.size());
    for (Stream& s : m_streams) s.bytes.assign(kPad, 0);
    for (const Field& f : scan.fields) m_width.push_back(f.kind == FieldKind::Float ? (f.single ? 32 : 64) : f.bits);
    m_columns.resize(scan.fields.size());
}

bool PointStream::Fail(uint64_t logical, const std::string& what, std::string& error) const {
    error = m_file.AtLogical(logical, m_where + ": " + what);
    return false;
}

bool PointStream::Start(std::string& error) {
    uint64_t start = 0;
    if (!m_file.ToLogical(m_scan.fileOffset, (m_where + "'s points").c_str(), start, error)) return false;
    uint8_t header[kSectionHeader];
    if (!m_file.Read(start, kSectionHeader, header, error)) return false;
    if (header[0] != 1) return Fail(start, "the points' section is not a compressed vector", error);
    const uint64_t length = Little(header + 8, 8);
    const uint64_t data = Little(header + 16, 8);
    if (length < kSectionHeader || length > m_file.LogicalSize() - start)
        return Fail(start + 8, "the points' section length " + std::to_string(length) + " does not fit in the file",
                    error);
    m_sectionEnd = start + length;
    // Without records there need be no data packet, so its offset is not looked at.
    if (m_scan.recordCount == 0) return true;
    if (!m_file.ToLogical(data, (m_where + "'s first data packet").c_str(), m_next, error)) return false;
    if (m_next < start + kSectionHeader || m_next >= m_sectionEnd)
        return Fail(start + 16, "the first data packet lies outside the points' section", error);
    // The records must fit in the section, at one bit each where no field takes any.
    uint64_t recordBits = 0;
    for (int w : m_width) recordBits += uint64_t(w);
    // Bounds the count before anything is decoded: 1,200 bytes are 9,600 bits, so with three
    // 32-bit fields (96 bits) at most 100 records are accepted. Packet headers are not deducted,
    // so this is an upper limit only.
    if (m_scan.recordCount > length * 8 / std::max<uint64_t>(recordBits, 1))
        return Fail(start,
                    "the section of " + std::to_string(length) + " bytes cannot hold " +
                        std::to_string(m_scan.recordCount) + " records",
                    error);
    return true;
}

bool PointStream::NextPacket(std::string& error) {
    while (true) {
        if (m_next >= m_sectionEnd || m_sectionEnd - m_next < 4)
            return Fail(m_next,
                        "the points end after " + std::to_string(m_records) + " of " +
                            std::to_string(m_scan.recordCount) + " records",
                        error);
        uint8_t head[4];
        if (!m_file.Read(m_next, 4, head, error)) return false;
        // The packet stores its length less one, so two bytes reach 65,536.
        const uint64_t length = Little(head + 2, 2) + 1;
        if (length > m_sectionEnd - m_next)
            return Fail(m_next, "a packet of " + std::to_string(length) + " bytes runs past the points' section",
                        error);
        const uint64_t at = m_next;
        m_next += length;
        if (head[0] == 0 || head[0] == 2) continue;  // index and empty packets
        if (head[0] != 1) return Fail(at, "a packet of unknown type " + std::to_string(head[0]), error);
        m_packet.resize(length);
        if (!m_file.Read(at, length, m_packet.data(), error)) return false;
        if (length < 6) return Fail(at, "a data packet too short for its header", error);
        const uint64_t count = Little(&m_packet[4], 2);
        if (count != m_streams.size())
            return Fail(at + 4,
                        "a data packet holds " + std::to_string(count) + " bytestreams for " +
                            std::to_string(m_streams.size()) + " fields",
                        error);
        uint64_t offset = 6 + 2 * count;
        if (offset > length) return Fail(at, "a data packet too short for its bytestreams' lengths", error);
        for (size_t i = 0; i < count; ++i) {
            const uint64_t size = Little(&m_packet[6 + 2 * i], 2);
            if (size > length - offset)
                return Fail(at + 6 + 2 * i, "a bytestream of " + std::to_string(size) + " bytes runs past its packet",
                            error);
            Stream& s = m_streams[i];
            // The bytes already used go; what is left moves to the front.
            const size_t used = size_t(s.bit / 8);
            std::memmove(s.bytes.data(), s.bytes.data() + used, s.size - used);
            s.size -= used;
            s.bit -= used * 8;
            s.bytes.resize(s.size + size + kPad);
            std::memcpy(s.bytes.data() + s.size, &m_packet[offset], size);
            std::memset(s.bytes.data() + s.size + size, 0, kPad);
            s.size += size;
            offset += size;
        }
        return true;
    }
}

void PointStream::NextBlock() {
    const uint64_t start = m_blockEnd;
    const uint64_t wanted = std::min<uint64_t>(kBlockRecords, m_scan.recordCount - start);
    // Read one record at a time, the packets would come in this order: the
    // next when a field has too few bits left for the next record. The first
    // record a stream cannot serve is the one whose packet read fails.
    auto served = [&] {
        uint64_t records = wanted;
        for (size_t i = 0; i < m_streams.size(); ++i)
            if (m_width[i] > 0) records = std::min(records, m_streams[i].Available() / uint64_t(m_width[i]));
        return records;
    };
    uint64_t count = served();
    while (count < wanted) {
        m_records = start + count;  // the record NextPacket's messages speak of
        // The error is kept, not returned: the records complete before it are still decoded, and
        // Next reports it when they run out.
        if (!NextPacket(m_packetError)) {
            m_packetFailed = true;
            break;
        }
        count = served();
    }
    // Each call touches only its own field's stream and column, so the fields can be decoded at
    // once without locks.
    on_cores::ParallelFor(int(m_streams.size()), count > 1 ? on_cores::Threads() : 1u,
                          [&](int i) { DecodeField(size_t(i), size_t(count)); });
    // Put back after standing in for the messages' record number, so Next goes on from the block's
    // first record.
    m_records = start;
    m_blockStart = start;
    m_blockEnd = start + count;
}

void PointStream::DecodeField(size_t i, size_t count) {
    const Field& f = m_scan.fields[i];
    Stream& s = m_streams[i];
    Column& column = m_columns[i];
    column.values.resize(count);
    double* out = column.values.data();
    // Records from good on are not to be used; it falls below count only at a value above the
    // maximum.
    column.good = count;
    if (f.kind == FieldKind::Float) {
        for (size_t k = 0; k < count; ++k) {
            if (f.single) {
                const uint32_t raw = uint32_t(Bits(s, 32));
                float v;
                std::memcpy(&v, &raw, 4);
                out[k] = v;
            } else {
                const uint64_t raw = Bits(s, 64);
                std::memcpy(&out[k], &raw, 8);
            }
        }
        return;
    }
    for (size_t k = 0; k < count; ++k) {
        // The sum is unsigned so that it wraps instead of overflowing: minimum -5 and bits 7 give
        // 2. A field of no bits reads 0 and so always holds its minimum.
        const int64_t raw = int64_t(uint64_t(f.minimum) + Bits(s, f.bits));
        if (raw > f.maximum) {
            column.good = k;
            column.above = raw;
            return;
        }
        out[k] = f.kind == FieldKind::Integer ? double(raw) : double(raw) * f.scale + f.offset;
    }
}

uint64_t PointStream::Bits(Stream& s, int count) {
    const size_t byte = size_t(s.bit / 8);
    const int shift = int(s.bit % 8);
    uint64_t word;
    // This puts the first byte lowest, as little-endian processors do. From bit 21, a 12-bit value
    // starts at byte 2, shift 5.
    std::memcpy(&word, s.bytes.data() + byte, 8);
    uint64_t v = word >> shift;
    // A value can span nine bytes: 64 bits at shift 7 leave 7 bits to the ninth. Here shift is at
    // least 1, so 64 - shift stays below 64.
    if (shift + count > 64) v |= uint64_t(s.bytes[byte + 8]) << (64 - shift);
    s.bit += uint64_t(count);
    // Shifting by 64 is undefined, so the full width skips the mask.
    return count == 64 ? v : v & ((uint64_t(1) << count) - 1);
}

bool PointStream::Next(double* values, std::string& error) {
    if (m_records >= m_scan.recordCount)
        return Fail(m_next, "asked for more than its " + std::to_string(m_scan.recordCount) + " records", error);
    if (m_records == m_blockEnd) {
        if (m_packetFailed) {
            error = m_packetError;
            return false;
        }
        NextBlock();
        if (m_records == m_blockEnd) {
            error = m_packetError;
            return false;
        }
    }
    const size_t k = size_t(m_records - m_blockStart);
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column& column = m_columns[i];
        // m_records stays put on this failure, so another call reports the same record; values may
        // already hold the fields before this one.
        if (k >= column.good) {
            error = m_file.Name() + ": " + m_where + ": record " + std::to_string(m_records + 1) + " has " +
                    m_scan.fields[i].name + " " + std::to_string(column.above) + ", above its maximum " +
                    std::to_string(m_scan.fields[i].maximum);
            return false;
        }
        values[i] = column.values[k];
    }
    ++m_records;
    return true;
}

}  // namespace scanfiles::e57
