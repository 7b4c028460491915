/*
 * Gives the rest of the E57 reader a file's contents as if the page checksums were not there.
 * ReadHeader comes first: it sizes the list of checked pages, which later reads rely on, and finds
 * the XML section. Callers then turn a physical offset into a logical one with ToLogical and fetch
 * bytes with Read, which goes page by page through CheckPage, so a page's CRC-32C is computed at
 * its first use and remembered once it matches. The CRC comes from the processor's instruction
 * where there is one, else from a table.
 */
#include "E57PagedFile.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "TextScan.h"

namespace scanfiles::e57 {

namespace {

// Entry i is the CRC remainder of byte i alone, worked low bit first; 0x82F63B78 is the Castagnoli
// polynomial with its bits reversed to suit.
std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ ((c & 1) ? 0x82F63B78u : 0u);
        table[i] = c;
    }
    return table;
}

uint64_t Little64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

uint32_t Little32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

#if defined(__x86_64__)
// The same sum by the processor's CRC32 instruction (SSE 4.2), eight bytes at a time.
__attribute__((target("sse4.2"))) static uint32_t Crc32cByInstruction(const uint8_t* data, size_t size) {
    uint64_t c = 0xFFFFFFFFu;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, data + i, 8);
        c = __builtin_ia32_crc32di(c, word);
    }
    // The last size % 8 bytes go one at a time: a page's 1,020 make 127 words and 4 bytes.
    uint32_t rest = uint32_t(c);
    for (; i < size; ++i) rest = __builtin_ia32_crc32qi(rest, data[i]);
    return rest ^ 0xFFFFFFFFu;
}
#endif

uint32_t Crc32c(const uint8_t* data, size_t size) {
#if defined(__x86_64__)
    static const bool instruction = __builtin_cpu_supports("sse4.2");
    if (instruction) return Crc32cByInstruction(data, size);
#endif
    static const std::array<uint32_t, 256> table = MakeCrcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

PagedFile::PagedFile(std::string_view bytes, const std::string& name) : m_bytes(bytes), m_name(name) {}

bool PagedFile::CheckPage(uint64_t page, std::string& error) {
    if (m_checked[page]) return true;
    const auto* p = reinterpret_cast<const uint8_t*>(m_bytes.data()) + page * kPageSize;
    const uint32_t stored = uint32_t(p[1020]) << 24 | uint32_t(p[1021]) << 16 | uint32_t(p[1022]) << 8 | p[1023];
    if (Crc32c(p, kPagePayload) != stored) {
        error = m_name + ": page " + std::to_string(page) + " (bytes " + std::to_string(page * kPageSize) + " to " +
                std::to_string(page * kPageSize + kPageSize - 1) +
                ") is damaged: its checksum does not match its contents";
        return false;
    }
    // Only a match is remembered, so a damaged page fails again at each read that touches it.
    m_checked[page] = true;
    return true;
}

bool PagedFile::ReadHeader(std::string& error) {
    const auto* p = reinterpret_cast<const uint8_t*>(m_bytes.data());
    if (m_bytes.size() < kHeaderSize || std::memcmp(p, "ASTM-E57", 8) != 0) {
        error = m_name + ": not an E57 file (it does not begin with ASTM-E57)";
        return false;
    }
    if (m_bytes.size() < kPageSize || m_bytes.size() % kPageSize != 0) {
        error = m_name + ": the file's " + std::to_string(m_bytes.size()) +
                " bytes are not a whole number of 1024-byte pages: it is cut short or damaged";
        return false;
    }
    // CheckPage indexes this list, so it must be sized before page 0 is checked, and page 0 is
    // checked before its fields are judged: a damaged header is then reported as damage, not as a
    // wrong version.
    m_checked.assign(m_bytes.size() / kPageSize, false);
    if (!CheckPage(0, error)) return false;
    const uint32_t major = Little32(p + 8);
    const uint64_t length = Little64(p + 16);
    m_xmlOffset = Little64(p + 24);
    m_xmlLength = Little64(p + 32);
    const uint64_t pageSize = Little64(p + 40);
    if (major != 1) {
        error = AtByte(m_name, 8, "E57 version " + std::to_string(major) + " cannot be read (only version 1)");
        return false;
    }
    if (length != m_bytes.size()) {
        error = AtByte(m_name, 16,
                       "the header gives the file's length as " + std::to_string(length) + " bytes, but it has " +
                           std::to_string(m_bytes.size()));
        return false;
    }
    if (pageSize != kPageSize) {
        error = AtByte(m_name, 40, "the page size " + std::to_string(pageSize) + " is not 1024");
        return false;
    }
    uint64_t xml = 0;
    if (!ToLogical(m_xmlOffset, "the XML section", xml, error)) return false;
    // The offset is physical but the length logical, so they are compared in logical bytes;
    // ToLogical left xml below LogicalSize, so the subtraction cannot wrap.
    if (m_xmlLength == 0 || m_xmlLength > LogicalSize() - xml) {
        error =
            AtByte(m_name, 32, "the XML section's length " + std::to_string(m_xmlLength) + " does not fit in the file");
        return false;
    }
    return true;
}

bool PagedFile::ToLogical(uint64_t offset, const char* what, uint64_t& logical, std::string& error) const {
    if (offset >= m_bytes.size() || offset % kPageSize >= kPagePayload) {
        error = m_name + ": " + what + " is said to begin at byte " + std::to_string(offset) +
                (offset >= m_bytes.size() ? ", beyond the end of the file" : ", inside a page's checksum");
        return false;
    }
    // Offset 2050 lies 2 bytes into page 2, so it becomes 2 * 1020 + 2 = 2042; offset 1022 was
    // refused above as part of page 0's checksum.
    logical = offset / kPageSize * kPagePayload + offset % kPageSize;
    return true;
}

bool PagedFile::Read(uint64_t logical, uint64_t length, uint8_t* out, std::string& error) {
    // Compared by subtraction because logical + length could overflow with a length taken from a
    // file.
    if (logical > LogicalSize() || length > LogicalSize() - logical) {
        error = AtLogical(std::min(logical, LogicalSize()),
                          "a read of " + std::to_string(length) + " bytes runs past the end of the file");
        return false;
    }
    while (length > 0) {
        const uint64_t page = logical / kPagePayload;
        const uint64_t at = logical % kPagePayload;
        // Ten bytes from logical 1015 come as 5 from the end of page 0's payload and 5 from the
        // start of page 1, at byte 1024.
        const uint64_t n = std::min(length, kPagePayload - at);
        if (!CheckPage(page, error)) return false;
        std::memcpy(out, m_bytes.data() + page * kPageSize + at, n);
        out += n;
        logical += n;
        length -= n;
    }
    return true;
}

std::string PagedFile::AtLogical(uint64_t logical, const std::string& what) const {
    return AtByte(m_name, ToPhysical(logical), what);
}

}  // namespace scanfiles::e57
