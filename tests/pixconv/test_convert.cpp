// Converting a file: where the PIX files go, what they hold, and that a
// refused input or a clash with the input leaves nothing written.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "reader_test.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// Gives each test a fresh folder of its own. Files() is compared with exact lists, so a file left
// by another test or by a failed conversion would show up there.
class Convert : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so the pattern has to be a
        // writable string and afterwards holds the real path.
        std::string pattern = (fs::temp_directory_path() / "pixconv-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path path = m_dir / name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // flushed before a converter opens the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    static std::string Contents(const std::string& path) {
        // Binary mode keeps the bytes as they are, which matters for PIX bodies and for sources
        // with CRLF line ends.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir)) names.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_dir;
};

// The head of a PTX scan of 1 column and 2 rows: the sizes, the scanner's position, its three axes
// and an identity matrix in four rows. It takes ten lines, and a test must append exactly two
// point lines to complete the scan.
const std::string kScanHead = "1\n2\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n";

TEST_F(Convert, AsciiPixWritesMissingPointsAsNanAndEveryDigit) {
    // The second point is 0 0 0, which PTX uses for a ray without a return; it must come out as
    // nan nan nan. Its fourth number, the intensity, does not reach the PIX file.
    const std::string input = Write("site.ptx", kScanHead + "512345.678 5401234.567 0.1\n0 0 0 0.5\n");
    std::vector<scanfiles::ConvertedFile> written;
    std::string error;
    // An empty output path puts the result beside the input with the extension changed, here
    // site.ptx to site.pix.
    scanfiles::ConvertRequest request{input, "", pix::Encoding::Ascii, {}};
    ASSERT_TRUE(scanfiles::ConvertScanFile(request, written, error)) << error;
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].path, (m_dir / "site.pix").string());
    EXPECT_EQ(written[0].summary, "point-grid of 2 rows and 1 columns, 1 missing point");
    // The complete file is compared, so the order of the header lines counts too. The coordinates
    // must come back with the digits they had in the source.
    EXPECT_EQ(Contents(written[0].path),
              "PIX 1\nencoding ascii\nkind point-grid\nunits m\nname site.ptx\nscanner 0 0 0\nrows 2\ncolumns "
              "1\nmissing nan\n"
              "x-scanner-position 0 0 0\nx-scanner-axes 1 0 0 0 1 0 0 0 1\nend_header\n"
              "512345.678 5401234.567 0.1\nnan nan nan\n");
}

TEST_F(Convert, BinaryPixStoresFloat64UnlessTheSourceHeldFloat32Only) {
    std::string error;
    std::vector<scanfiles::ConvertedFile> written;
    // ASCII sources hold decimal numbers: float64.
    const std::string off = Write("tri.off", "OFF\n3 1 0\n0.1 0 0\n1 0 0\n0 1 0\n3 0 1 2\n");
    ASSERT_TRUE(scanfiles::ConvertScanFile({off, "", pix::Encoding::Binary, {}}, written, error)) << error;
    std::string pix = Contents(written[0].path);
    ASSERT_THAT(pix, HasSubstr("scalar float64\nmeshes 1\nmesh 3 1\nend_header\n"));
    // 11 is the length of "end_header\n", so the body starts at the first data byte.
    const std::string body = pix.substr(pix.find("end_header\n") + 11);
    // Three vertices of three float64 values take 72 bytes, and one face of four int32 indices
    // takes 16, which makes 88.
    ASSERT_EQ(body.size(), 9 * 8 + 4 * 4u);
    double first;
    std::memcpy(&first, body.data(), 8);
    // Exact equality is meant: had 0.1 passed through a float on its way, it would come back as
    // about 0.100000001.
    EXPECT_EQ(first, 0.1);
    int32_t face[4];
    std::memcpy(face, body.data() + 72, 16);
    // A face has four corner slots, and a triangle repeats its last corner to fill them, so 0 1 2
    // is stored as 0 1 2 2. The face begins at byte 72, right after the vertices.
    EXPECT_EQ(std::vector<int32_t>(face, face + 4), (std::vector<int32_t>{0, 1, 2, 2}));

    // A binary PLY of floats: float32, the same numbers.
    std::string ply =
        "ply\nformat binary_little_endian 1.0\nelement vertex 1\nproperty float x\nproperty float y\n"
        "property float z\nend_header\n";
    for (float v : {0.1f, 2.5f, -3.0f}) ply.append(reinterpret_cast<const char*>(&v), 4);
    ASSERT_TRUE(scanfiles::ConvertScanFile({Write("cloud.PLY", ply), "", pix::Encoding::Binary, {}}, written, error))
        << error;
    // The list still held tri.pix from the first conversion, so each run has to replace its
    // contents instead of adding to them. The upper case extension .PLY is accepted as well.
    EXPECT_EQ(written[0].path, (m_dir / "cloud.pix").string());
    pix = Contents(written[0].path);
    ASSERT_THAT(pix, HasSubstr("scalar float32\nmeshes 1\nmesh 1 0\nend_header\n"));
    // The single vertex is the last 12 bytes of both files, so equal tails show that the floats
    // were carried over bit for bit.
    EXPECT_EQ(pix.substr(pix.size() - 12), ply.substr(ply.size() - 12));
}

// A converted scan says whether it is a cloud of points only: vertices
// without a face in every mesh. Grids and meshes with faces are not.
TEST_F(Convert, AScanOfVerticesAloneIsPointsOnly) {
    const struct {
        const char* name;
        std::string bytes;
        // For a scan of several meshes a single face anywhere decides: mixed.obj has a face in
        // group a and none in group b, so it is not points only.
        bool pointsOnly;
    } cases[] = {
        {"cloud.ply",
         "ply\nformat ascii 1.0\nelement vertex 2\nproperty double x\nproperty double y\n"
         "property double z\nend_header\n512345.678 5401234.567 1\n2 3 4\n",
         true},
        {"cloud.obj", "v 1 2 3\nv 4 5 6\nv 7 8 9\n", true},
        {"groups.obj", "g a\nv 1 2 3\nv 4 5 6\nv 7 8 9\ng b\nv 0 0 1\n", true},
        {"cloud.off", "OFF\n2 0 0\n1 2 3\n4 5 6\n", true},
        {"tri.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", false},
        {"mixed.obj", "g a\nv 1 2 3\nv 4 5 6\nv 7 8 9\nf 1 2 3\ng b\nv 0 0 1\n", false},
        {"site.ptx", kScanHead + "1 2 3\n4 5 6\n", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<scanfiles::ConvertedFile> written;
        std::string error;
        // The extension picks the reader. The three cloud sources all convert to cloud.pix, so the
        // later ones also write over an existing result.
        ASSERT_TRUE(
            scanfiles::ConvertScanFile({Write(test.name, test.bytes), "", pix::Encoding::Binary, {}}, written, error))
            << error;
        // One file is written per scan, not per mesh: groups.obj has two groups and still gives
        // one PIX file.
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0].pointsOnly, test.pointsOnly) << written[0].summary;
    }
}

TEST_F(Convert, ScansOfOneFileAreNumberedAndOutputGoesWhereAsked) {
    const std::string scan = kScanHead + "1 2 3\n4 5 6\n";
    // A PTX file holds its scans one after another; the blank line between these two must be
    // skipped.
    const std::string input = Write("two.ptx", scan + "\n" + scan);
    std::vector<scanfiles::ConvertedFile> written;
    std::string error;
    ASSERT_TRUE(
        scanfiles::ConvertScanFile({input, (m_dir / "out.pix").string(), pix::Encoding::Binary, {}}, written, error))
        << error;
    ASSERT_EQ(written.size(), 2u);
    // With more than one scan the number goes in front of the extension, so the path asked for,
    // out.pix, is itself not created.
    EXPECT_EQ(written[0].path, (m_dir / "out-1.pix").string());
    EXPECT_EQ(written[1].path, (m_dir / "out-2.pix").string());
    EXPECT_THAT(Contents(written[1].path), HasSubstr("name two.ptx scan 2\n"));
    // Both points of the scan are present, so its header has no line about missing points.
    EXPECT_THAT(Contents(written[0].path), ::testing::Not(HasSubstr("missing")));

    ASSERT_TRUE(scanfiles::ConvertScanFile({input, "", pix::Encoding::Binary, {}}, written, error)) << error;
    // The exact list also shows that the second run left the first run's output in place and that
    // no temporary file stays behind.
    EXPECT_EQ(Files(), (std::vector<std::string>{"out-1.pix", "out-2.pix", "two-1.pix", "two-2.pix", "two.ptx"}));
}

TEST_F(Convert, AScanThatCannotBeWrittenLeavesTheEarlierFilesOfTheOthersAsTheyWere) {
    const std::string scan = kScanHead + "1 2 3\n4 5 6\n";
    const std::string input = Write("two.ptx", scan + "\n" + scan);
    // Stands for the result of an earlier run, which a failed run must not replace.
    Write("two-1.pix", "the earlier first scan");
    // The second scan's file is a link into a folder that is not there.
    fs::create_symlink(m_dir / "gone" / "two-2.pix", m_dir / "two-2.pix");
    std::vector<scanfiles::ConvertedFile> written;
    std::string error;
    // The first scan alone could be written, but the run succeeds or fails as a whole: no file may
    // be replaced until it is known that the second can be created.
    EXPECT_FALSE(scanfiles::ConvertScanFile({input, "", pix::Encoding::Binary, {}}, written, error));
    EXPECT_THAT(error, HasSubstr("two-2.pix: cannot create"));
    EXPECT_EQ(Contents((m_dir / "two-1.pix").string()), "the earlier first scan");
    // The link is listed although its target does not exist, because the listing names directory
    // entries and does not follow them.
    EXPECT_EQ(Files(), (std::vector<std::string>{"two-1.pix", "two-2.pix", "two.ptx"}));
}

TEST_F(Convert, NothingIsWrittenForARefusedInputOrOverTheInput) {
    std::vector<scanfiles::ConvertedFile> written;
    std::string error;
    // The second scan is cut short: the first is not written either.
    const std::string damaged = Write("cut.ptx", kScanHead + "1 2 3\n4 5 6\n\n" + kScanHead + "1 2 3\n");
    EXPECT_FALSE(scanfiles::ConvertScanFile({damaged, "", pix::Encoding::Binary, {}}, written, error));
    EXPECT_EQ(error, damaged + ": line 25: the file ends before all its points are listed");

    // An output named as the input itself.
    const std::string obj = Write("mesh.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    EXPECT_FALSE(scanfiles::ConvertScanFile({obj, obj, pix::Encoding::Binary, {}}, written, error));
    EXPECT_THAT(error, HasSubstr("the output would be written over the input"));
    // The input has to survive the refusal unchanged, which rules out opening the output before
    // the two paths are compared.
    EXPECT_EQ(Contents(obj), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");

    // Unknown extension, missing file, a folder, an output folder that does not exist.
    EXPECT_FALSE(
        scanfiles::ConvertScanFile({Write("scan.xyz", "1 2 3\n"), "", pix::Encoding::Binary, {}}, written, error));
    EXPECT_THAT(error, HasSubstr("not a PTX, E57, LAS, PLY, OBJ, STL or OFF file"));
    EXPECT_FALSE(
        scanfiles::ConvertScanFile({(m_dir / "none.ply").string(), "", pix::Encoding::Binary, {}}, written, error));
    EXPECT_THAT(error, HasSubstr("none.ply: cannot open: No such file"));
    // The name has a known extension, so the refusal must come from the check of the file's type
    // and not from the extension.
    fs::create_directory(m_dir / "folder.stl");
    EXPECT_FALSE(
        scanfiles::ConvertScanFile({(m_dir / "folder.stl").string(), "", pix::Encoding::Binary, {}}, written, error));
    EXPECT_THAT(error, HasSubstr("folder.stl: not a regular file"));
    // The converter does not create folders that are missing on the way to the output.
    EXPECT_FALSE(scanfiles::ConvertScanFile({obj, (m_dir / "no" / "such.pix").string(), pix::Encoding::Binary, {}},
                                            written, error));
    EXPECT_THAT(error, HasSubstr("such.pix: cannot create"));
    // The folder goes first so that the list below is the three source files alone; anything more
    // in it would be output of a refused run.
    fs::remove(m_dir / "folder.stl");
    EXPECT_EQ(Files(), (std::vector<std::string>{"cut.ptx", "mesh.obj", "scan.xyz"}));
}

}  // namespace
