// What a file is, told by its first bytes, and the messages that name it
// instead of quoting its bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "PixHeader.h"
#include "PixSignature.h"

namespace {

using pix::FileKind;

// A LAS 1.2 public header block (227 bytes) with point data format ID.
std::string LasHeader(unsigned char formatId) {
    // Every byte starts as zero, so the header fields not set below read as 0 instead of holding
    // stray data.
    std::string header(227, '\0');
    header.replace(0, 4, "LASF");
    header[24] = 1;
    header[25] = 2;
    // The cases below also pass marked values here: 0x80 | 3 is 0x83, format 3 with bit 7 set, and
    // has to be told as LAZ, while a plain 3 is LAS.
    header[104] = static_cast<char>(formatId);
    return header;
}

// A binary STL of TRIANGLES triangles, its header starting with "solid" as
// some writers have it.
std::string BinaryStl(uint32_t triangles) {
    std::string stl = "solid exported by a CAD program";
    // The text is shorter than 80 characters, so this pads it with spaces to the fixed header
    // length; the triangle count must begin at byte 80.
    stl.resize(80, ' ');
    // The count goes out lowest byte first whatever the host's order: 2 becomes the bytes 2, 0, 0,
    // 0.
    for (int i = 0; i < 4; ++i) stl += static_cast<char>((triangles >> (8 * i)) & 0xFF);
    // A file has 80 header bytes, 4 count bytes and 50 bytes per triangle, so 2 triangles make 184
    // bytes. The count is widened before the product so that it is not computed in 32 bits.
    stl.resize(84 + 50 * size_t(triangles), '\0');
    return stl;
}

struct Case {
    const char* what;
    std::string bytes;
    // Empty when the bytes must not be taken for a known format.
    std::optional<FileKind> kind;
};

TEST(PixSignature, TellsEachFormatByItsFirstBytes) {
    // Literals with zero bytes inside are given with their length, since a string made from a bare
    // pointer would stop at the first zero.
    const Case cases[] = {
        {"PIX", "PIX 1\nencoding ascii\n", FileKind::Pix},
        {"PIX, CRLF", "PIX 1\r\nencoding ascii\r\n", FileKind::Pix},
        {"LAS, point format 3", LasHeader(3), FileKind::Las},
        {"LAZ, bit 7 of the point format", LasHeader(0x80 | 3), FileKind::Laz},
        {"LAZ, bit 6 of the point format", LasHeader(0x40 | 1), FileKind::Laz},
        {"LAS cut before its point format", "LASF\1\2", FileKind::Las},
        {"E57", std::string("ASTM-E57\0\0\1\0", 12), FileKind::E57},
        {"PLY", "ply\nformat binary_little_endian 1.0\n", FileKind::Ply},
        {"PTX", "3\n2\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n", FileKind::Ptx},
        {"OBJ after comments", "# exported\n\nmtllib a.mtl\nv 1 2 3\n", FileKind::Obj},
        {"OFF", "OFF\n3 1 0\n", FileKind::Off},
        {"COFF", "COFF 3 1 0\n", FileKind::Off},
        {"STOFF", "STOFF\n", FileKind::Off},
        {"ASCII STL", "solid part\n  facet normal 0 0 1\n", FileKind::Stl},
        {"binary STL whose header says solid", BinaryStl(2), FileKind::Stl},
        {"text", "hello world\n", std::nullopt},
        {"PIX 2", "PIX 2\n", std::nullopt},
        {"a word ending in OFF", "TAKEOFF\n", std::nullopt},
        {"a PTX cut short", "3\n2\n", std::nullopt},
        {"binary noise", std::string("\x89PNG\r\n\x1a\n", 8), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pix::RecogniseFile(c.bytes, c.bytes.size()), c.kind);
    }
    // Without the size a binary STL has no signature (unless its header
    // starts as an ASCII one).
    const std::string unnamed = std::string(80, '\0') + std::string("\2\0\0\0", 4) + std::string(100, '\0');
    // The count at byte 80 is 2 and 84 + 50 * 2 is 184, exactly the size passed, which is all that
    // marks these bytes as STL.
    EXPECT_EQ(pix::RecogniseFile(unnamed, unnamed.size()), FileKind::Stl);
    EXPECT_EQ(pix::RecogniseFile(unnamed, 0), std::nullopt);
}

TEST(PixSignature, APixReaderNamesTheFormatAndQuotesNoBytes) {
    struct Refusal {
        const char* what;
        std::string bytes;
        const char* error;
    };
    const Refusal refusals[] = {
        {"LAS", LasHeader(1),
         "header line 1: this is a LAS file, not a PIX file: pixconv converts it into PIX, and morvane imports "
         "it, when its name ends in .las"},
        {"LAZ", LasHeader(0x83),
         "header line 1: this is a LAZ file, not a PIX file: LAZ (compressed LAS) files cannot be read: "
         "decompress it to LAS first, for example with laszip or PDAL"},
        {"E57", std::string("ASTM-E57\0\0\1\0", 12) + std::string(100, '\0'),
         "header line 1: this is an E57 file, not a PIX file: pixconv converts it into PIX, and morvane imports "
         "it, when its name ends in .e57"},
        {"binary noise", std::string("\x89PNG\r\n\x1a\n\0\0", 10),
         "header line 1: expected 'PIX 1', found binary data: not a PIX 1 file"},
        {"text", "PIX 2\n", "header line 1: expected 'PIX 1', found 'PIX 2': not a PIX 1 file"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        std::string error;
        EXPECT_FALSE(pix::CheckFirstLine(r.bytes, error, r.bytes.size()));
        // The whole text is compared, so a change of wording in the library has to be repeated in
        // the table above.
        EXPECT_EQ(error, r.error);
        pix::Header header;
        // Parsing the full header must refuse with the same text as the check of the first line
        // alone.
        EXPECT_FALSE(pix::ParseHeader(r.bytes, header, error));
        EXPECT_EQ(error, r.error);
    }
}

}  // namespace
