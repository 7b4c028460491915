#pragma once
// The physical layer of an E57 file: the 48-byte header and the pages. The
// file is cut into pages of 1,024 bytes, each ending in a CRC-32C of its first
// 1,020 bytes (stored big-endian). Offsets in the file ("physical") count the
// checksums; lengths ("logical") do not, so a read that crosses a page
// boundary steps over them. Every page a read touches is checked once.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scanfiles::e57 {

constexpr uint64_t kPageSize = 1024;
constexpr uint64_t kPagePayload = 1020;
constexpr uint64_t kHeaderSize = 48;

// CRC-32C (Castagnoli) of SIZE bytes.
uint32_t Crc32c(const uint8_t* data, size_t size);

class PagedFile {
public:
    PagedFile(std::string_view bytes, const std::string& name);

    // Checks the header (and its page); false with ERROR.
    bool ReadHeader(std::string& error);

    uint64_t XmlOffset() const { return m_xmlOffset; }  // physical
    uint64_t XmlLength() const { return m_xmlLength; }  // logical
    // The logical bytes the file holds in all.
    uint64_t LogicalSize() const { return m_bytes.size() / kPageSize * kPagePayload; }

    // The logical address of physical OFFSET; false with ERROR naming WHAT
    // when it lies in a checksum or beyond the file.
    bool ToLogical(uint64_t offset, const char* what, uint64_t& logical, std::string& error) const;
    static uint64_t ToPhysical(uint64_t logical) { return logical / kPagePayload * kPageSize + logical % kPagePayload; }

    // Copies LENGTH bytes from logical address LOGICAL into OUT, checking the
    // pages it reads; false with ERROR when a page is damaged or the read
    // would run past the file.
    bool Read(uint64_t logical, uint64_t length, uint8_t* out, std::string& error);

    // "NAME: byte N: WHAT", N the physical offset of logical address LOGICAL.
    std::string AtLogical(uint64_t logical, const std::string& what) const;
    const std::string& Name() const { return m_name; }

private:
    bool CheckPage(uint64_t page, std::string& error);

    std::string_view m_bytes;
    const std::string& m_name;
    std::vector<bool> m_checked;
    uint64_t m_xmlOffset = 0;
    uint64_t m_xmlLength = 0;
};

}  // namespace scanfiles::e57
