/*
 * Turns scans into one paged, checksummed E57 file in a single forward pass. WriteE57 reserves the
 * file header, lets WriteSection append each scan's binary section, then appends the XML, which
 * needs the sections' addresses. WriteSection pulls records from the scan's fill callback, packs
 * each field into its own BitStream and hands full packets to PagedWriter. Headers whose values
 * are known only at the end are written as zeros first and patched afterwards. Positions inside
 * the code are logical (payload bytes only); addresses stored in the file go through Physical.
 */
#include "E57Writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace e57gen {

namespace {

// The 4 bytes between the two sizes hold each page's checksum; Seal writes them at fixed indices
// 1020 to 1023, so it must change along with these.
constexpr uint64_t kPage = 1024, kPayload = 1020;

// CRC-32C one bit at a time, in the reflected form: 0u - (c & 1) is all ones when the low bit is
// set, so the polynomial is XORed in only then.
uint32_t Crc32c(const uint8_t* data, size_t size) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0x82F63B78u & (0u - (c & 1)));
    }
    return ~c;
}

// Adds the checksums that lie before a logical address: 2050 is byte 10 of page 2, so it becomes 2
// * 1024 + 10 = 2058.
uint64_t Physical(uint64_t logical) { return logical / kPayload * kPage + logical % kPayload; }

// Bytes of V above the given count are dropped silently, so a two-byte length must stay below
// 65536.
void PutLittle(uint8_t* p, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = uint8_t(v >> (8 * i));
}

// The logical byte stream, cut into checksummed pages as it is written.
class PagedWriter {
public:
    ~PagedWriter() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool Open(const std::string& path) {
        // Read access is needed too: Patch reads finished pages back.
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        return m_fd >= 0;
    }
    uint64_t Position() const { return m_pages * kPayload + m_used; }
    void Write(const uint8_t* data, size_t size) {
        while (size > 0) {
            const size_t n = std::min<size_t>(size, kPayload - m_used);
            std::memcpy(m_page + m_used, data, n);
            m_used += n, data += n, size -= n;
            // Flushing as soon as the page is full keeps m_used below kPayload between calls, so
            // the next copy has room for at least one byte.
            if (m_used == kPayload) Flush();
        }
    }
    void Zeros(size_t size) {
        static const uint8_t zeros[64] = {};
        while (size > 0) {
            const size_t n = std::min<size_t>(size, sizeof zeros);
            Write(zeros, n);
            size -= n;
        }
    }
    // Writes SIZE bytes at logical address AT, already written.
    void Patch(uint64_t at, const uint8_t* data, size_t size) {
        while (size > 0) {
            const uint64_t page = at / kPayload, in = at % kPayload;
            const size_t n = std::min<size_t>(size, kPayload - in);
            // The page being filled is not on disk yet; changing the buffer is enough, as Flush
            // seals it later.
            if (page == m_pages) {
                std::memcpy(m_page + in, data, n);
            } else {
                // A finished page has to be read back whole, because its checksum covers the
                // entire payload and must be computed again after the change.
                uint8_t buffer[kPage];
                Check(::pread(m_fd, buffer, kPage, off_t(page * kPage)) == ssize_t(kPage));
                std::memcpy(buffer + in, data, n);
                Seal(buffer);
                Check(::pwrite(m_fd, buffer, kPage, off_t(page * kPage)) == ssize_t(kPage));
            }
            at += n, data += n, size -= n;
        }
    }
    // Pads the last page and writes it; the file's length.
    uint64_t Finish() {
        // A stream that ends exactly on a page boundary was flushed by Write already and gets no
        // extra page.
        if (m_used > 0) {
            // Flush does not clear the buffer, so the tail may still hold bytes of the page
            // before.
            std::memset(m_page + m_used, 0, kPayload - m_used);
            m_used = kPayload;
            Flush();
        }
        return m_pages * kPage;
    }
    bool Close() {
        const bool ok = m_ok && ::close(m_fd) == 0;
        m_fd = -1;
        return ok;
    }

private:
    // The checksum is stored high byte first, unlike the other binary numbers here, which go
    // through PutLittle.
    static void Seal(uint8_t* page) {
        const uint32_t crc = Crc32c(page, kPayload);
        page[1020] = uint8_t(crc >> 24), page[1021] = uint8_t(crc >> 16), page[1022] = uint8_t(crc >> 8),
        page[1023] = uint8_t(crc);
    }
    // Writes the whole page whatever m_used says, so callers fill it first. The explicit offset
    // keeps appending independent of what Patch reads and writes.
    void Flush() {
        Seal(m_page);
        Check(::pwrite(m_fd, m_page, kPage, off_t(m_pages * kPage)) == ssize_t(kPage));
        ++m_pages;
        m_used = 0;
    }
    // A failure sticks: later calls carry on, and Close reports it once at the end.
    void Check(bool ok) { m_ok &= ok; }

    int m_fd = -1;
    uint8_t m_page[kPage] = {};
    uint64_t m_pages = 0;
    size_t m_used = 0;
    bool m_ok = true;
};

// The width of one stored value: 0 to 4095 takes 12 bits, -2000 to 2000 spans 4000 and also takes
// 12. Subtracting as unsigned keeps the widest int64_t ranges from overflowing. A constant field
// takes no bits, and is split off because __builtin_clzll is undefined for 0.
int Bits(const FieldSpec& f) {
    if (f.kind == Kind::Float) return f.single ? 32 : 64;
    const uint64_t range = uint64_t(f.maximum) - uint64_t(f.minimum);
    return range == 0 ? 0 : 64 - __builtin_clzll(range);
}

// One field's bytestream: whole bytes go into the current packet; the bits
// of a byte not yet full wait for the next value, in this packet or the next.
struct BitStream {
    std::vector<uint8_t> bytes;
    // Up to 7 bits can be waiting when a 64-bit value arrives, 71 in all, which is more than a
    // uint64_t holds.
    unsigned __int128 pending = 0;
    int pendingBits = 0;

    // VALUE must have nothing set above BITS, or it would corrupt the values after it. Pushing 5
    // in 3 bits, then 1 in 6 bits, gives 9 pending bits worth 13: the byte 13 goes out and one
    // zero bit waits.
    void Push(uint64_t value, int bits) {
        if (bits == 0) return;
        pending |= (unsigned __int128)value << pendingBits;
        pendingBits += bits;
        while (pendingBits >= 8) {
            bytes.push_back(uint8_t(pending));
            pending >>= 8;
            pendingBits -= 8;
        }
    }
    // Fills the last byte with zero bits. It belongs after the last record only, since earlier
    // padding would shift the values that follow.
    void End() {
        if (pendingBits > 0) bytes.push_back(uint8_t(pending));
        pending = 0, pendingBits = 0;
    }
};

// to_chars gives the shortest text that reads back as the same double, whatever the locale.
std::string Number(double v) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

// OFFSETS runs parallel to SCANS and holds physical addresses. Names and extraXml go in unescaped,
// so they must already be valid where they land.
std::string Xml(const std::vector<ScanSource>& scans, const std::vector<uint64_t>& offsets) {
    std::string x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<e57Root type=\"Structure\" xmlns=\"http://www.astm.org/COMMIT/E57/2010-e57-v1.0\">\n"
        "  <formatName type=\"String\"><![CDATA[ASTM E57 3D Imaging Data File]]></formatName>\n"
        "  <guid type=\"String\"><![CDATA[{e57gen-file}]]></guid>\n"
        "  <versionMajor type=\"Integer\">1</versionMajor>\n"
        "  <versionMinor type=\"Integer\"/>\n"
        "  <data3D type=\"Vector\" allowHeterogeneousChildren=\"1\">\n";
    for (size_t s = 0; s < scans.size(); ++s) {
        const ScanSource& scan = scans[s];
        x += "    <vectorChild type=\"Structure\">\n";
        x += "      <guid type=\"String\"><![CDATA[{e57gen-scan-" + std::to_string(s + 1) + "}]]></guid>\n";
        if (!scan.name.empty()) x += "      <name type=\"String\"><![CDATA[" + scan.name + "]]></name>\n";
        if (scan.pose) {
            x += "      <pose type=\"Structure\">\n        <rotation type=\"Structure\">\n";
            const char* q[] = {"w", "x", "y", "z"};
            for (int i = 0; i < 4; ++i)
                x += std::string("          <") + q[i] + " type=\"Float\">" + Number(scan.rotation[i]) + "</" + q[i] +
                     ">\n";
            x += "        </rotation>\n        <translation type=\"Structure\">\n";
            // Index i + 1 skips "w", so the translation shares the quaternion's axis names.
            for (int i = 0; i < 3; ++i)
                x += std::string("          <") + q[i + 1] + " type=\"Float\">" + Number(scan.translation[i]) + "</" +
                     q[i + 1] + ">\n";
            x += "        </translation>\n      </pose>\n";
        }
        x += scan.extraXml;
        x += "      <points type=\"CompressedVector\" fileOffset=\"" + std::to_string(offsets[s]) +
             "\" recordCount=\"" + std::to_string(scan.records) + "\">\n        <prototype type=\"Structure\">\n";
        for (const FieldSpec& f : scan.fields) {
            x += "          <" + f.name;
            if (f.kind == Kind::Float) {
                x += std::string(" type=\"Float\"") + (f.single ? " precision=\"single\"" : "");
            } else {
                x += f.kind == Kind::Integer ? " type=\"Integer\"" : " type=\"ScaledInteger\"";
                x += " minimum=\"" + std::to_string(f.minimum) + "\" maximum=\"" + std::to_string(f.maximum) + "\"";
                if (f.kind == Kind::ScaledInteger)
                    x += " scale=\"" + Number(f.scale) + "\" offset=\"" + Number(f.offset) + "\"";
            }
            x += "/>\n";
        }
        x += "        </prototype>\n        <codecs type=\"Vector\" allowHeterogeneousChildren=\"1\"/>\n"
             "      </points>\n    </vectorChild>\n";
    }
    return x + "  </data3D>\n  <images2D type=\"Vector\" allowHeterogeneousChildren=\"1\"/>\n</e57Root>\n";
}

// Sends out the whole bytes of every stream and empties them, but leaves their pending bits for
// the next packet. Three streams of 5, 5 and 3 bytes need 6 + 6 + 13 = 25 bytes, padded to 28.
void WritePacket(PagedWriter& out, std::vector<BitStream>& streams) {
    const size_t n = streams.size();
    size_t length = 6 + 2 * n;
    for (const BitStream& s : streams) length += s.bytes.size();
    const size_t padded = (length + 3) / 4 * 4;
    std::vector<uint8_t> head(6 + 2 * n);
    head[0] = 1;
    // The length is stored less one, so that a full 65536-byte packet still fits in two bytes.
    PutLittle(&head[2], padded - 1, 2);
    PutLittle(&head[4], n, 2);
    for (size_t i = 0; i < n; ++i) PutLittle(&head[6 + 2 * i], streams[i].bytes.size(), 2);
    out.Write(head.data(), head.size());
    for (BitStream& s : streams) {
        out.Write(s.bytes.data(), s.bytes.size());
        s.bytes.clear();
    }
    out.Zeros(padded - length);
}

void WriteOtherPackets(PagedWriter& out, uint64_t dataStart) {
    uint8_t empty[8] = {2, 0};
    PutLittle(empty + 2, sizeof empty - 1, 2);
    out.Write(empty, sizeof empty);
    // 16 bytes of header and one 16-byte entry: a record number, left at zero, then the address.
    uint8_t index[32] = {0, 0};
    PutLittle(index + 2, sizeof index - 1, 2);
    PutLittle(index + 4, 1, 2);                         // one entry
    PutLittle(index + 16 + 8, Physical(dataStart), 8);  // record 0 starts at the first data packet
    out.Write(index, sizeof index);
}

void WriteSection(PagedWriter& out, const ScanSource& scan, const Layout& layout) {
    const uint64_t start = out.Position();
    // Room for the section header, whose length field is known only after the last packet.
    out.Zeros(32);
    const uint64_t dataStart = out.Position();
    const size_t n = scan.fields.size();
    std::vector<int> bits;
    uint64_t recordBits = 0;
    for (const FieldSpec& f : scan.fields) bits.push_back(Bits(f)), recordBits += uint64_t(bits.back());
    // Whole records per packet. Fields of 32, 32, 17 and 2 bits make 83 bits a record, so 60000
    // bytes hold 480000 / 83 = 5783. The cap leaves space for the packet's header and stream
    // lengths; the inner max guards the division when every field is constant, the outer one the
    // modulo below.
    const uint64_t perPacket = std::max<uint64_t>(
        1, uint64_t(std::min<uint32_t>(layout.packetBytes, 60000)) * 8 / std::max<uint64_t>(recordBits, 1));
    std::vector<BitStream> streams(n);
    std::vector<double> real(n);
    std::vector<int64_t> raw(n);
    uint64_t packets = 0;
    for (uint64_t i = 0; i < scan.records; ++i) {
        // A source from MakeScene keeps its place in a shared cursor that is not rewound, so its
        // records can be drawn only once, even through a copy.
        scan.fill(i, real.data(), raw.data());
        for (size_t f = 0; f < n; ++f) {
            const FieldSpec& spec = scan.fields[f];
            if (spec.kind != Kind::Float) {
                // Stored relative to the minimum: -1000 with minimum -2000 becomes 1000. A raw
                // value outside the field's range would not fit its bits.
                streams[f].Push(uint64_t(raw[f]) - uint64_t(spec.minimum), bits[f]);
            } else if (spec.single) {
                const float v = float(real[f]);
                uint32_t word;
                std::memcpy(&word, &v, 4);
                streams[f].Push(word, 32);
            } else {
                uint64_t word;
                std::memcpy(&word, &real[f], 8);
                streams[f].Push(word, 64);
            }
        }
        const bool last = i + 1 == scan.records;
        // Must come before the packet is written, so that the final partial bytes are part of it.
        if (last)
            for (BitStream& s : streams) s.End();
        if (last || (i + 1) % perPacket == 0) {
            WritePacket(out, streams);
            // Only when more records follow, so that the extra packets really lie between data
            // packets.
            if (++packets == 1 && layout.extraPackets && !last) WriteOtherPackets(out, dataStart);
        }
    }
    uint8_t header[32] = {1};
    PutLittle(header + 8, out.Position() - start, 8);
    PutLittle(header + 16, Physical(dataStart), 8);
    out.Patch(start, header, sizeof header);
}

}  // namespace

bool WriteE57(const std::string& path, const std::vector<ScanSource>& scans, const Layout& layout, std::string& error) {
    PagedWriter out;
    if (!out.Open(path)) {
        error = path + ": cannot create: " + std::strerror(errno);
        return false;
    }
    out.Zeros(48);
    std::vector<uint64_t> offsets;
    for (const ScanSource& scan : scans) {
        // Starts each section on a multiple of 4: position 50 gets 2 zeros, 52 none. Page and
        // payload sizes are both multiples of 4, so the physical address is aligned as well.
        out.Zeros((4 - out.Position() % 4) % 4);
        offsets.push_back(Physical(out.Position()));
        WriteSection(out, scan, layout);
    }
    const std::string xml = Xml(scans, offsets);
    const uint64_t xmlStart = out.Position();
    out.Write(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    // Finish comes before the header is patched, since the header records the file's length in
    // whole pages, checksums included; the XML size below counts payload bytes alone.
    const uint64_t length = out.Finish();
    uint8_t header[48] = {'A', 'S', 'T', 'M', '-', 'E', '5', '7'};
    PutLittle(header + 8, 1, 4);
    PutLittle(header + 16, length, 8);
    PutLittle(header + 24, Physical(xmlStart), 8);
    PutLittle(header + 32, xml.size(), 8);
    PutLittle(header + 40, kPage, 8);
    out.Patch(0, header, sizeof header);
    if (!out.Close()) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace e57gen
