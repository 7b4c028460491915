// The E57 reader: the published files, the tests' writer's structured scans
// (cartesian and spherical, with holes and a pose), clouds, and damaged files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "e57/E57PagedFile.h"
#include "e57/E57Xml.h"
#include "e57_test_files.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Lets a test change bytes and still pass the page check, so that a later check is the one that
// refuses the file. A page is 1020 bytes of data followed by their CRC-32C, highest byte first:
// 0x8A9136AA is stored as 8A 91 36 AA. The page must lie wholly inside bytes, as no bound is
// checked.
void Reseal(std::string& bytes, size_t page) {
    auto* p = reinterpret_cast<uint8_t*>(bytes.data()) + page * 1024;
    const uint32_t crc = scanfiles::e57::Crc32c(p, 1020);
    p[1020] = uint8_t(crc >> 24), p[1021] = uint8_t(crc >> 16), p[1022] = uint8_t(crc >> 8), p[1023] = uint8_t(crc);
}

namespace {

// The XML section of an E57 file, found the way the reader finds it.
std::string XmlOf(const std::string& bytes) {
    std::string error;
    const std::string name = "f";
    scanfiles::e57::PagedFile file(bytes, name);
    EXPECT_TRUE(file.ReadHeader(error)) << error;
    uint64_t start = 0;
    // The header's offset counts the checksum bytes and Read's offset does not, so it has to be
    // converted first.
    EXPECT_TRUE(file.ToLogical(file.XmlOffset(), "xml", start, error)) << error;
    // Sized before reading, since Read fills the buffer in place.
    std::string xml(file.XmlLength(), '\0');
    EXPECT_TRUE(file.Read(start, file.XmlLength(), reinterpret_cast<uint8_t*>(xml.data()), error)) << error;
    return xml;
}

// Replaces FROM by TO (of the same length) in BYTES and reseals the pages it touches.
void ReplaceInFile(std::string& bytes, const std::string& from, const std::string& to) {
    // A change of length would shift what follows and upset the offsets and checksums, so
    // replacements are padded to fit. A failed ASSERT returns from this helper only; the calling
    // test runs on with its bytes unchanged.
    ASSERT_EQ(from.size(), to.size());
    // Takes the first match in the raw bytes. Text that a page's checksum happens to split is not
    // found, and the assertion below reports that.
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, from.size(), to);
    Reseal(bytes, at / 1024);
    // Usually the same page as above; sealing it twice gives the same checksum.
    Reseal(bytes, (at + to.size()) / 1024);
}

}  // namespace

TEST_F(E57Files, PublishedFilesReadToTheirFacts) {
    const std::string bunny = E57Files::Bytes(E57_FIXTURES "/bunnyInt32.e57");
    E57Files::Read r = E57Files::ReadBytes(bunny);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.scans.size(), 1u);
    const pix::Scan& scan = r.scans[0];
    EXPECT_FALSE(scan.grid);
    EXPECT_EQ(scan.name, "bunny");
    ASSERT_EQ(scan.meshes.size(), 1u);
    EXPECT_EQ(scan.meshes[0].VertexCount(), 30571u);
    EXPECT_EQ(scan.meshes[0].FaceCount(), 0u);
    // Starting far outside the model lets the first vertex replace every bound.
    double low[3] = {1e9, 1e9, 1e9}, high[3] = {-1e9, -1e9, -1e9};
    for (size_t i = 0; i < scan.meshes[0].vertices.size(); ++i) {
        // Vertices are a flat run of x, y, z, so the index modulo 3 is the axis.
        low[i % 3] = std::min(low[i % 3], scan.meshes[0].vertices[i]);
        high[i % 3] = std::max(high[i % 3], scan.meshes[0].vertices[i]);
    }
    // Lowest and highest value of each axis to four decimals; the tolerance of 5e-5 below is half
    // a unit of the last one.
    const double facts[3][2] = {{-0.0947, 0.0610}, {0.0400, 0.1873}, {-0.0619, 0.0588}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(low[k], facts[k][0], 5e-5) << k;
        EXPECT_NEAR(high[k], facts[k][1], 5e-5) << k;
    }

    r = E57Files::ReadBytes(E57Files::Bytes(E57_FIXTURES "/tiny_spherical.e57"));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.scans.size(), 1u);
    ASSERT_EQ(r.scans[0].meshes.size(), 1u);
    const pix::Mesh& mesh = r.scans[0].meshes[0];
    EXPECT_EQ(mesh.VertexCount(), 180u);
    EXPECT_EQ(mesh.FaceCount(), 0u);
    // The file stores spherical coordinates, so a first vertex of (1, 0, 0) shows that they were
    // converted to cartesian ones.
    EXPECT_DOUBLE_EQ(mesh.vertices[0], 1.0);
    EXPECT_DOUBLE_EQ(mesh.vertices[1], 0.0);
    EXPECT_DOUBLE_EQ(mesh.vertices[2], 0.0);
}

// The writer lays a file out as the published files are: the first section
// right after the header, the XML section last, the same checksums.
TEST_F(E57Files, WriterLaysOutFilesAsThePublishedOnes) {
    e57gen::SceneOptions options;
    // Leaves a plain cloud without indices, holes or pose.
    options.structured = false, options.holes = false, options.pose = false;
    const std::string ours = Bytes(Write("ours.e57", {e57gen::MakeScene(options)}));
    for (const std::string& bytes :
         {ours, Bytes(E57_FIXTURES "/bunnyInt32.e57"), Bytes(E57_FIXTURES "/tiny_spherical.e57")}) {
        std::vector<scanfiles::e57::ScanSpec> specs;
        std::string error;
        ASSERT_TRUE(scanfiles::e57::ReadXmlScans(XmlOf(bytes), "f", specs, error)) << error;
        ASSERT_EQ(specs.size(), 1u);
        // The E57 header takes 48 bytes, so this offset means that nothing lies between it and the
        // points.
        EXPECT_EQ(specs[0].fileOffset, 48u);
        EXPECT_EQ(bytes.size() % 1024, 0u);
        EXPECT_TRUE(ReadBytes(bytes).ok);
    }
}

struct GridCase {
    const char* what;
    bool spherical, stateAsFloat, pose;
    int rows, columns;
    e57gen::Layout layout;
    // Last and with a default, so the cases that scan the plain surface can leave it out.
    bool station = false;
};

// Structured scans come back as their grid: every cell where the writer put
// it, the holes missing, the pose applied, to the micrometre.
// CRC-32C (Castagnoli) against the published check values (iSCSI's), in
// lengths that take the whole words and the bytes after them.
TEST(E57Checksum, MatchesThePublishedCheckValues) {
    // Thirty-two bytes divide evenly into words, while the nine characters of the text leave a
    // remainder.
    uint8_t zeros[32] = {}, ones[32], ascending[32];
    for (int i = 0; i < 32; ++i) ones[i] = 0xFF, ascending[i] = uint8_t(i);
    EXPECT_EQ(scanfiles::e57::Crc32c(zeros, 32), 0x8A9136AAu);
    EXPECT_EQ(scanfiles::e57::Crc32c(ones, 32), 0x62A8AB43u);
    EXPECT_EQ(scanfiles::e57::Crc32c(ascending, 32), 0x46DD794Eu);
    EXPECT_EQ(scanfiles::e57::Crc32c(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xE3069283u);
    // An empty input has to give 0 without the null pointer being read.
    EXPECT_EQ(scanfiles::e57::Crc32c(nullptr, 0), 0u);
}

TEST_F(E57Files, StructuredScansReadBackToTheirGrid) {
    // Each row changes a few settings of the same scene; the loop below copies them into
    // SceneOptions, and ScenePoint then gives the expected cell from those same options.
    const GridCase cases[] = {
        {"cartesian, posed at UTM coordinates", false, false, true, 7, 9, {}},
        {"spherical, posed", true, false, true, 8, 6, {}},
        {"spherical, no pose", true, false, false, 5, 5, {}},
        {"state stored as a float", false, true, true, 6, 7, {}},
        // Packets of a few bytes: values straddle packets; empty and index packets between.
        {"small packets among index and empty packets", false, false, true, 9, 11, {16, true}},
        {"large scan over many pages", false, false, true, 120, 150, {}},
        {"a station's hall with its window and range noise", false, false, true, 90, 120, {}, true},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.what);
        e57gen::SceneOptions options;
        options.spherical = c.spherical, options.stateAsFloat = c.stateAsFloat, options.pose = c.pose;
        options.rows = c.rows, options.columns = c.columns, options.station = c.station;
        Read r = ReadBytes(Bytes(Write("grid.e57", {e57gen::MakeScene(options)}, c.layout)));
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.scans.size(), 1u);
        const pix::Scan& scan = r.scans[0];
        ASSERT_TRUE(scan.grid);
        // Asserted, not merely expected, because the loops index scan.points with the case's own
        // sizes.
        ASSERT_EQ(scan.rows, c.rows);  // the invalid record beyond the last row adds none
        ASSERT_EQ(scan.columns, c.columns);
        EXPECT_TRUE(scan.missing);
        EXPECT_TRUE(scan.notes.empty());
        int missing = 0;
        for (int row = 0; row < c.rows; ++row)
            for (int column = 0; column < c.columns; ++column) {
                // The grid is stored row by row although the records came column by column: row 3,
                // column 5 of 11 is cell 38, starting at double 114.
                const double* got = &scan.points[(size_t(row) * c.columns + column) * 3];
                double want[3];
                if (!e57gen::ScenePoint(options, row, column, want)) {
                    ++missing;
                    // A hole must be NaN in all three coordinates; a partly filled cell fails.
                    EXPECT_TRUE(std::isnan(got[0]) && std::isnan(got[1]) && std::isnan(got[2])) << row << " " << column;
                    continue;
                }
                // Doubles near 5.4 million lie about 1e-9 apart, which leaves ample room for a
                // micrometre even at UTM coordinates.
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-6) << row << " " << column << " " << k;
            }
        // The block of four invalid records and the direction-only cell make five in each case;
        // the rest depends on the size and on the hall's window, hence a lower bound.
        EXPECT_GE(missing, 5);  // the invalid block, the direction-only cell, cells never recorded
        if (c.pose) {
            ASSERT_FALSE(scan.extraHeader.empty());
            EXPECT_THAT(scan.extraHeader[0], StartsWith("x-scanner-position 500123.4567 5412345.6789 312.25"));
            // Compared exactly: the scanner sits at the origin of its own coordinates, so its
            // position is the pose's shift without any rounding from the turn.
            EXPECT_EQ(scan.scanner, (std::array<double, 3>{500123.4567, 5412345.6789, 312.25}));
        } else {
            EXPECT_TRUE(scan.extraHeader.empty());
            EXPECT_EQ(scan.scanner, (std::array<double, 3>{0, 0, 0}));
        }
    }
}

TEST_F(E57Files, UnstructuredScansAndSparseGridsBecomeClouds) {
    e57gen::SceneOptions options;
    options.structured = false;
    Read r = ReadBytes(Bytes(Write("cloud.e57", {e57gen::MakeScene(options)})));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.scans[0].meshes.size(), 1u);
    size_t points = 0;
    for (int row = 0; row < options.rows; ++row)
        for (int column = 0; column < options.columns; ++column) {
            double p[3];
            // ScenePoint's true adds one, which counts the cells that hold a point.
            points += e57gen::ScenePoint(options, row, column, p);
        }
    EXPECT_EQ(r.scans[0].meshes[0].VertexCount(), points);
    EXPECT_TRUE(r.scans[0].notes.empty());
    // The pose is still on here, yet a cloud is expected to carry no scanner position.
    EXPECT_FALSE(r.scans[0].scanner.has_value());

    // Single-precision Floats: kept as float32 holds them, and said to fit in float32.
    e57gen::ScanSource single;
    single.fields = {{"cartesianX", e57gen::Kind::Float, true},
                     {"cartesianY", e57gen::Kind::Float, true},
                     {"cartesianZ", e57gen::Kind::Float, true}};
    single.records = 2;
    // fill is called with the record's number from 0 and writes by field position: real for
    // floating values, raw for stored integers.
    single.fill = [](uint64_t i, double* real, int64_t*) {
        // 0.1 and 0.2 have no exact float32 form, while -1e6 and 3.25 do, so only x can show
        // whether the values went through single precision.
        real[0] = 0.1 * double(i + 1), real[1] = -1e6, real[2] = 3.25;
    };
    r = ReadBytes(Bytes(Write("single.e57", {single})));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.scans[0].needsDoubles);
    EXPECT_EQ(r.scans[0].meshes[0].vertices,
              (std::vector<double>{double(0.1f), -1e6, 3.25, double(float(0.2)), -1e6, 3.25}));

    // Three points in a 1000 x 1000 index range: a cloud, and a note says so.
    e57gen::ScanSource sparse;
    // Positions in this list are the indices used by fill, so rowIndex is raw[3] and columnIndex
    // raw[4].
    sparse.fields = {{"cartesianX"},
                     {"cartesianY"},
                     {"cartesianZ"},
                     {"rowIndex", e57gen::Kind::Integer, false, 0, 999},
                     {"columnIndex", e57gen::Kind::Integer, false, 0, 999}};
    sparse.records = 3;
    sparse.fill = [](uint64_t i, double* real, int64_t* raw) {
        // The corners (0, 0) and (999, 999) stretch the grid to its full million cells, of which
        // three are filled.
        const int64_t cell[3][2] = {{0, 0}, {500, 700}, {999, 999}};
        real[0] = double(i), real[1] = 2.0 * double(i), real[2] = 3.5;
        raw[3] = cell[i][0], raw[4] = cell[i][1];
    };
    r = ReadBytes(Bytes(Write("sparse.e57", {sparse})));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_FALSE(r.scans[0].grid);
    ASSERT_EQ(r.scans[0].meshes.size(), 1u);
    // The cloud keeps the order of the records, each being (i, 2i, 3.5).
    EXPECT_EQ(r.scans[0].meshes[0].vertices, (std::vector<double>{0, 0, 3.5, 1, 2, 3.5, 2, 4, 3.5}));
    ASSERT_EQ(r.scans[0].notes.size(), 1u);
    EXPECT_THAT(r.scans[0].notes[0], HasSubstr("only 3 of the 1000 x 1000 grid's cells hold a point"));
}

TEST_F(E57Files, AFlippedByteIsRefusedNamingItsPage) {
    e57gen::SceneOptions options;
    options.rows = 40, options.columns = 40;
    std::string bytes = Bytes(Write("site.e57", {e57gen::MakeScene(options)}));
    // More than four whole pages means at least five, so pages 0, 2 and the last are three
    // different ones.
    ASSERT_GT(bytes.size(), 4 * 1024u);
    for (size_t page : {size_t(0), size_t(2), bytes.size() / 1024 - 1}) {
        SCOPED_TRACE(page);
        std::string damaged = bytes;
        // Byte 517 lies among the page's 1020 data bytes, and the page is deliberately not
        // resealed.
        damaged[page * 1024 + 517] ^= 0x10;
        Read r = ReadBytes(damaged);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.scans.empty());
        // For page 2 the message must start "site.e57: page 2 (bytes 2048 to ".
        EXPECT_THAT(r.error, StartsWith("site.e57: page " + std::to_string(page) + " (bytes " +
                                        std::to_string(page * 1024) + " to "));
        EXPECT_THAT(r.error, HasSubstr("checksum does not match"));
    }
}

TEST_F(E57Files, DamagedFilesAreRefusedWithThePlace) {
    e57gen::SceneOptions options;
    const std::string good = Bytes(Write("site.e57", {e57gen::MakeScene(options)}));
    ASSERT_TRUE(ReadBytes(good).ok);
    const std::string xml = XmlOf(good);
    // The count is taken from the scene itself, so the text searched for follows any change to the
    // scene's default size.
    const std::string count = "recordCount=\"" + std::to_string(e57gen::MakeScene(options).records) + "\"";
    ASSERT_NE(xml.find(count), std::string::npos);
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    std::vector<Case> cases;
    // Six bytes replace six, so the length stays right and only the signature is wrong.
    cases.push_back({"not E57", "PIX 1\n" + good.substr(6), "not an E57 file"});
    cases.push_back({"cut short", good.substr(0, good.size() - 100), "not a whole number of 1024-byte pages"});
    // Still a whole number of pages, so the check above passes and the length in the header has to
    // reveal the loss.
    cases.push_back(
        {"a page missing", good.substr(0, good.size() - 1024), "byte 16: the header gives the file's length"});
    std::string version = good;
    version[8] = 2;
    // Without a new checksum the page would be refused as damaged before its version was looked
    // at; the edits below are resealed for the same reason.
    Reseal(version, 0);
    cases.push_back({"version 2", version, "byte 8: E57 version 2 cannot be read"});
    std::string moreRecords = good;
    const std::string more = "recordCount=\"" + std::to_string(e57gen::MakeScene(options).records + 1) + "\"";
    // Works only while the count and the count plus one have equally many digits, which
    // ReplaceInFile asserts.
    ReplaceInFile(moreRecords, count, more);
    cases.push_back({"more records than the packets hold", moreRecords, "scan 1: the points end after"});
    std::string intoChecksum = good;
    // The section starts at byte 48 and holds the packet's offset from its byte 16, lowest byte
    // first: 1020 is 252 + 3 * 256, so the bytes become 252 and 3.
    intoChecksum[48 + 16] = char(1020 % 256), intoChecksum[48 + 17] = char(1020 / 256);  // the first data packet
    Reseal(intoChecksum, 0);
    cases.push_back({"first packet in a checksum", intoChecksum, "begin at byte 1020, inside a page's checksum"});
    std::string longSection = good;
    // The length starts at byte 56, lowest byte first, so byte 62 is its seventh and counts in
    // units of 2^48.
    longSection[48 + 14] = 1;  // the section's length, 2^48 bytes more
    Reseal(longSection, 0);
    cases.push_back({"section longer than the file", longSection, "byte 56: scan 1: the points' section length"});
    std::string badXml = good;
    // A "<" inside a tag's name breaks the XML while keeping its length.
    ReplaceInFile(badXml, "<prototype", "<prototyp<");
    cases.push_back({"XML not well formed", badXml, "XML section, character"});
    std::string textField = good;
    // "String" is one letter shorter than "Integer", so a second space makes up the length.
    ReplaceInFile(textField, "type=\"Integer\" minimum=\"0\" maximum=\"2\"",
                  "type=\"String\"  minimum=\"0\" maximum=\"2\"");
    cases.push_back({"a field of text", textField, "cannot be read as a number"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read r = ReadBytes(c.bytes);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.scans.empty());
        EXPECT_THAT(r.error, StartsWith("site.e57: "));
        EXPECT_THAT(r.error, HasSubstr(c.message));
    }
}

// A scan of more records than the reader decodes at once (its fields of
// different widths, one of no bits at all), read back value for value, and
// damaged past the first block: each failure is reported at the record that
// meets it first, as a reader taking one record at a time would.
TEST_F(E57Files, RecordsAcrossDecodingBlocksReadAsWrittenAndFailWhereTheyMeetDamage) {
    constexpr int kRows = 250, kColumns = 300;
    // 75000 records.
    constexpr uint64_t kRecords = uint64_t(kRows) * kColumns;
    struct Damage {
        // The default of -1 matches no record, so an untouched Damage gives a good file.
        int64_t wideColumnAt = -1;  // record (from 0) whose columnIndex goes above its maximum
        int64_t wideXAt = -1;       // record whose cartesianX does
    };
    // Each call builds a fresh source with the damage captured by value, so changing wide later
    // does not alter a file already described.
    auto source = [](Damage damage) {
        e57gen::ScanSource scan;
        // A maximum of 1000000 needs 20 bits, which reach 1048575, so the damaged value 1000001
        // can still be stored.
        scan.fields = {{"cartesianX", e57gen::Kind::ScaledInteger, false, 0, 1000000, 1e-3, 500.0},
                       {"cartesianY", e57gen::Kind::Float, false},
                       {"cartesianZ", e57gen::Kind::Integer, false, 7, 7},
                       {"rowIndex", e57gen::Kind::Integer, false, 0, kRows - 1},
                       {"columnIndex", e57gen::Kind::Integer, false, 0, 511}};
        // The largest column is 299, and 300 different values still take 9 bits, so 511 can be
        // written and must be caught by the reader's comparison with the maximum.
        scan.fields[4].maximum = kColumns - 1;  // 9 bits, room for a value above it
        scan.records = kRecords;
        scan.fill = [damage](uint64_t i, double* real, int64_t* raw) {
            raw[0] = int64_t(i * 13 % 1000000);
            real[1] = -0.25 * double(i);
            raw[2] = 7;
            // Records run row by row here, unlike the scenes': record 69999 is row 233, column 99.
            raw[3] = int64_t(i / kColumns);
            raw[4] = int64_t(i % kColumns);
            if (int64_t(i) == damage.wideXAt) raw[0] = 1000001;
            if (int64_t(i) == damage.wideColumnAt) raw[4] = 511;
        };
        return scan;
    };
    e57gen::Layout small;
    small.packetBytes = 1000;  // many packets, the fields' streams ending in different ones
    const std::string good = Bytes(Write("good.e57", {source({})}, small));
    Read r = ReadBytes(good);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.scans.size(), 1u);
    const pix::Scan& scan = r.scans[0];
    ASSERT_TRUE(scan.grid);
    ASSERT_EQ(scan.rows, kRows);
    ASSERT_EQ(scan.columns, kColumns);
    ASSERT_EQ(scan.points.size(), 3 * kRecords);
    size_t wrong = 0;
    for (uint64_t i = 0; i < kRecords; ++i) {
        // Row-by-row records mean that record i is also cell i, so no index has to be worked out.
        const double* p = &scan.points[3 * i];
        // The expected x repeats the scaling as raw value times scale plus offset, so the results
        // can be compared exactly; multiples of 0.25 are exact in binary. Mismatches are counted,
        // which gives one failure instead of up to 75000.
        wrong += p[0] != double(int64_t(i * 13 % 1000000)) * 1e-3 + 500.0 || p[1] != -0.25 * double(i) || p[2] != 7;
    }
    EXPECT_EQ(wrong, 0u);

    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    std::vector<Case> cases;
    std::string more = good;
    // 75000 and 75001 have the same number of digits, as ReplaceInFile requires.
    ReplaceInFile(more, "recordCount=\"" + std::to_string(kRecords) + "\"",
                  "recordCount=\"" + std::to_string(kRecords + 1) + "\"");
    cases.push_back({"one record more than the packets hold", more,
                     "scan 1: the points end after " + std::to_string(kRecords) + " of " +
                         std::to_string(kRecords + 1) + " records"});
    // columnIndex is the last field, so its value of record 70000 is met
    // before cartesianX's of record 70001.
    Damage wide;
    // Damage counts records from 0 and the messages from 1, so these are records 70000 and 70001.
    // Decoding a block field by field would come upon cartesianX first; the error must still name
    // the earlier record.
    wide.wideColumnAt = 69999, wide.wideXAt = 70000;
    cases.push_back({"values above their maximum in the second block", Bytes(Write("wide.e57", {source(wide)}, small)),
                     "scan 1: record 70000 has columnIndex 511, above its maximum 299"});
    // With both values in the same record the order of the fields decides, and cartesianX comes
    // before columnIndex.
    wide.wideColumnAt = 70000, wide.wideXAt = 70000;
    cases.push_back({"two fields of one record above their maximum", Bytes(Write("both.e57", {source(wide)}, small)),
                     "scan 1: record 70001 has cartesianX 1000001, above its maximum 1000000"});
    std::string flipped = good;
    // Nine tenths of the way through, multiplied before dividing to keep the integer result close:
    // 500 pages would give page 450.
    const size_t page = good.size() / 1024 * 9 / 10;
    flipped[page * 1024 + 100] ^= 0x01;
    cases.push_back({"a damaged page late in the points", flipped, "page " + std::to_string(page) + " (bytes "});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read damaged = ReadBytes(c.bytes);
        EXPECT_FALSE(damaged.ok);
        // Records decoded before the damage must not come back as a partial scan.
        EXPECT_TRUE(damaged.scans.empty());
        // The bytes were written as good.e57, wide.e57 or both.e57, yet the message says site.e57:
        // the name comes from ReadBytes, not from the file on disk.
        EXPECT_THAT(damaged.error, StartsWith("site.e57: "));
        EXPECT_THAT(damaged.error, HasSubstr(c.message));
    }
}
