// Binary DXF: the type of each group code, the bytes of each kind of value,
// and whole drawings that hold the same tags and numbers as the ASCII file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "cad/cstring.h"
#include "cad/dxf_tagwriter.h"
#include "db_fixture.h"
#include "tag_printing.h"

namespace {

using cad::dxf::BinaryTagWriter;
using cad::dxf::GroupType;
using cad::dxf::Tag;
using cad::dxf::TagWriter;
using cad::dxf::TypeOfGroup;

using Write = std::function<void(TagWriter&)>;

// What a binary writer with a buffer of BUFFER bytes gives for WRITE.
std::string Binary(const Write& write, size_t buffer = size_t{1} << 20) {
    // The string is declared before the writer, so it outlives the writer that holds a reference
    // to it. The callback may run several times when the output is larger than the buffer, and
    // appending joins the pieces in order.
    std::string out;
    BinaryTagWriter writer(
        [&](const char* data, size_t size) {
            out.append(data, size);
            return true;
        },
        buffer);
    write(writer);
    // Bytes can still wait in the buffer after the last write, so the flush has to come before the
    // count is compared and the result returned.
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(writer.bytesWritten(), out.size());
    return out;
}

// Takes int rather than char so that characters such as 'S' and values above 0x7F such as 0xFE can
// stand in one braced list without a narrowing error.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) out += static_cast<char>(b);
    return out;
}

// Turns bytes into text so that a failed comparison shows readable pairs of digits. The loop
// variable is unsigned because a signed char such as 0xFE would shift to a negative index into
// kDigits; here it gives "fe ".
std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
        out += ' ';
    }
    return out;
}

// Reads a binary DXF body back into tags, each value as the text writer would
// put it: numbers as FormatReal(16) and decimal integers, handles and strings
// as they are, binary chunks as upper-case hexadecimal. A body that does not
// fit the group codes' types fails the test.
std::vector<Tag> Decode(const std::string& body) {
    std::vector<Tag> tags;
    size_t at = 0;
    // Every fixed-size read goes through here. It checks that n more bytes exist, moves the
    // position past them and returns their start. Running out throws, which ends the decoding in
    // the catch below instead of reading past the body.
    auto take = [&](size_t n) {
        if (at + n > body.size()) throw std::runtime_error("the body ends inside a value");
        const char* p = body.data() + at;
        at += n;
        return p;
    };
    // Puts the integer together from its lowest byte up, so the result does not depend on the byte
    // order of the machine. The bytes 04 03 02 01 give 0x01020304. Without the unsigned cast, a
    // byte above 0x7F would extend its sign over the higher bits.
    auto little = [&](size_t n) {
        const char* p = take(n);
        uint64_t bits = 0;
        for (size_t i = 0; i < n; ++i) bits |= uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
        return bits;
    };
    try {
        while (at < body.size()) {
            // Each tag begins with a two-byte group code, and the code alone decides how many
            // bytes follow. One value read at the wrong width therefore throws every later tag out
            // of step. The bytes 2F 04 give 1071.
            const int code = static_cast<int16_t>(little(2));
            std::string value;
            switch (TypeOfGroup(code)) {
                case GroupType::String: {
                    // A string has no length before it and runs to the first zero byte. The
                    // position then moves one past that byte; for an empty string end equals at,
                    // and the value is empty.
                    const size_t end = body.find('\0', at);
                    if (end == std::string::npos) throw std::runtime_error("a string is not ended");
                    value = body.substr(at, end - at);
                    at = end + 1;
                    break;
                }
                case GroupType::Double: {
                    // The eight bytes are gathered as an integer and copied over a double, which
                    // keeps every bit of the number, before it is formatted with the 16 digits
                    // that the comparison with the text tags uses.
                    const uint64_t bits = little(8);
                    double v;
                    std::memcpy(&v, &bits, sizeof v);
                    char text[40];
                    value.assign(text, cad::dxf::FormatReal(v, 16, text));
                    break;
                }
                case GroupType::Bool:
                    value = std::to_string(little(1));
                    break;
                case GroupType::Int16:
                    // The cast to the signed type of the same width brings negative numbers back:
                    // FE FF reads as 65534 and becomes -2. The 32-bit and 64-bit cases do the
                    // same.
                    value = std::to_string(static_cast<int16_t>(little(2)));
                    break;
                case GroupType::Int32:
                    value = std::to_string(static_cast<int32_t>(little(4)));
                    break;
                case GroupType::Int64:
                    value = std::to_string(static_cast<int64_t>(little(8)));
                    break;
                case GroupType::Binary: {
                    // One byte gives the length of the chunk, and that many raw bytes follow it.
                    const size_t n = little(1);
                    static const char kDigits[] = "0123456789ABCDEF";
                    // take(n) runs once, in the loop's initialiser, and has already moved the
                    // position to the end of the chunk. That is why body.data() + at serves as the
                    // end pointer here.
                    for (const char* p = take(n); n > 0 && p != body.data() + at; ++p) {
                        value += kDigits[static_cast<unsigned char>(*p) >> 4];
                        // The mask leaves the low four bits even where char is signed, so no cast
                        // is needed: 0xDE gives E after the D of the line above.
                        value += kDigits[*p & 15];
                    }
                    break;
                }
            }
            tags.push_back({code, value});
        }
    } catch (const std::exception& e) {
        // The failure is recorded but does not stop the test: the tags read so far are returned,
        // and the caller's own comparison still runs on them.
        ADD_FAILURE() << e.what() << " at byte " << at << " after " << tags.size() << " tags";
    }
    return tags;
}

// Decode asks TypeOfGroup too, so a wrong type there could pass unseen when a file is read back
// with the same mistake. Here the expected types are spelled out by hand, mostly as the first and
// last code of a range.
TEST(DxfGroupTypes, FollowTheReferenceTableAtTheEdgesOfEachRange) {
    struct Case {
        int code;
        GroupType type;
    };
    const Case cases[] = {
        {0, GroupType::String},    {9, GroupType::String},    {10, GroupType::Double},   {39, GroupType::Double},
        {40, GroupType::Double},   {59, GroupType::Double},   {60, GroupType::Int16},    {79, GroupType::Int16},
        {90, GroupType::Int32},    {99, GroupType::Int32},    {100, GroupType::String},  {102, GroupType::String},
        {105, GroupType::String},  {110, GroupType::Double},  {149, GroupType::Double},  {160, GroupType::Int64},
        {169, GroupType::Int64},   {170, GroupType::Int16},   {179, GroupType::Int16},   {210, GroupType::Double},
        {239, GroupType::Double},  {270, GroupType::Int16},   {279, GroupType::Int16},   {280, GroupType::Int16},
        {289, GroupType::Int16},   {290, GroupType::Bool},    {299, GroupType::Bool},    {300, GroupType::String},
        {309, GroupType::String},  {310, GroupType::Binary},  {319, GroupType::Binary},  {320, GroupType::String},
        {369, GroupType::String},  {370, GroupType::Int16},   {389, GroupType::Int16},   {390, GroupType::String},
        {399, GroupType::String},  {400, GroupType::Int16},   {409, GroupType::Int16},   {410, GroupType::String},
        {420, GroupType::Int32},   {429, GroupType::Int32},   {430, GroupType::String},  {440, GroupType::Int32},
        {459, GroupType::Int32},   {460, GroupType::Double},  {469, GroupType::Double},  {470, GroupType::String},
        {481, GroupType::String},  {999, GroupType::String},  {1000, GroupType::String}, {1003, GroupType::String},
        {1004, GroupType::Binary}, {1005, GroupType::String}, {1010, GroupType::Double}, {1059, GroupType::Double},
        {1060, GroupType::Int16},  {1070, GroupType::Int16},  {1071, GroupType::Int32},
    };
    // One assertion serves all the rows, so the message has to name the group code that failed.
    for (const Case& c : cases) EXPECT_EQ(TypeOfGroup(c.code), c.type) << "group code " << c.code;
}

// Pins the exact bytes, without help from Decode. The tests that compare two outputs of the writer
// with each other rest on the forms fixed here.
TEST(DxfBinaryWriter, EachValueTakesTheFormOfItsGroupCode) {
    struct Case {
        const char* what;
        Write write;
        std::string bytes;
    };
    // Each expected row opens with the group code, low byte first: 370 is 0x172 and gives 0x72, 1.
    // The value follows in the same order, so 1.5, which is 0x3FF8000000000000, ends in F8 3F, and
    // 999999, which is 0xF423F, gives 3F 42 0F 0. A point is three tags with the codes 10, 20 and
    // 30, and a boolean of 7 is stored as 1.
    const Case cases[] = {
        {"string", [](TagWriter& w) { w.writeString(0, "SECTION"); },
         Bytes({0, 0, 'S', 'E', 'C', 'T', 'I', 'O', 'N', 0})},
        {"empty string", [](TagWriter& w) { w.writeString(1, ""); }, Bytes({1, 0, 0})},
        {"double", [](TagWriter& w) { w.writeDouble(40, 1.5); }, Bytes({40, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F})},
        {"negative zero as zero", [](TagWriter& w) { w.writeDouble(40, -0.0); },
         Bytes({40, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"point", [](TagWriter& w) { w.writePoint(10, -2.0, 0.0, 1.0); },
         Bytes({10, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
        {"16-bit", [](TagWriter& w) { w.writeInt(70, -2); }, Bytes({70, 0, 0xFE, 0xFF})},
        {"16-bit line weight", [](TagWriter& w) { w.writeInt(370, -3); }, Bytes({0x72, 1, 0xFD, 0xFF})},
        {"32-bit", [](TagWriter& w) { w.writeInt(90, 0x01020304); }, Bytes({90, 0, 4, 3, 2, 1})},
        {"32-bit colour", [](TagWriter& w) { w.writeInt(420, 0x123456); }, Bytes({0xA4, 1, 0x56, 0x34, 0x12, 0})},
        {"32-bit extended data", [](TagWriter& w) { w.writeInt(1071, 999999); }, Bytes({0x2F, 4, 0x3F, 0x42, 0x0F, 0})},
        {"64-bit", [](TagWriter& w) { w.writeInt(160, 0x0102030405060708); }, Bytes({0xA0, 0, 8, 7, 6, 5, 4, 3, 2, 1})},
        {"16-bit flag of 280-289", [](TagWriter& w) { w.writeInt(280, 3); }, Bytes({0x18, 1, 3, 0})},
        {"boolean", [](TagWriter& w) { w.writeInt(290, 1); }, Bytes({0x22, 1, 1})},
        {"boolean of a larger number", [](TagWriter& w) { w.writeInt(291, 7); }, Bytes({0x23, 1, 1})},
        {"handle", [](TagWriter& w) { w.writeHandle(5, 0x2F); }, Bytes({5, 0, '2', 'F', 0})},
        {"no handle", [](TagWriter& w) { w.writeHandle(330, 0); }, Bytes({0x4A, 1, '0', 0})},
        {"binary chunk", [](TagWriter& w) { w.writeBinary(310, reinterpret_cast<const uint8_t*>("\xDE\xAD"), 2); },
         Bytes({0x36, 1, 2, 0xDE, 0xAD})},
        {"extended data chunk", [](TagWriter& w) { w.writeBinary(1004, reinterpret_cast<const uint8_t*>("\x01"), 1); },
         Bytes({0xEC, 3, 1, 1})},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(Binary(c.write)), Hex(c.bytes)) << c.what;
}

// The group code decides the stored form, not the method that was called. Each row writes a value
// through an unusual method and then through the one that suits the code, and both must give the
// same bytes.
TEST(DxfBinaryWriter, AValueGivenInAnotherFormIsStoredAsItsCodeSays) {
    struct Case {
        const char* what;
        Write given, stored;
    };
    // The lambda that uses this pointer captures it by reference, so it has to live as long as the
    // table. The bytes themselves are a string literal and last for the whole program.
    const auto chunk = reinterpret_cast<const uint8_t*>("\xDE\xAD\x01");
    // The row with a zero byte passes the length 5, since a plain literal would already stop at
    // "ab" before reaching the writer. The handle row expects the number 16 for 0x10, not the
    // digits "10" read as decimal.
    const Case cases[] = {
        {"integer text", [](TagWriter& w) { w.writeString(70, "12"); }, [](TagWriter& w) { w.writeInt(70, 12); }},
        {"real text", [](TagWriter& w) { w.writeString(10, "0.25"); }, [](TagWriter& w) { w.writeDouble(10, 0.25); }},
        {"hexadecimal text", [](TagWriter& w) { w.writeString(310, "DEad01"); },
         [&](TagWriter& w) { w.writeBinary(310, chunk, 3); }},
        {"integer for a real", [](TagWriter& w) { w.writeInt(40, 2); }, [](TagWriter& w) { w.writeDouble(40, 2.0); }},
        {"real for an integer", [](TagWriter& w) { w.writeDouble(70, 3.0); }, [](TagWriter& w) { w.writeInt(70, 3); }},
        {"integer for a string", [](TagWriter& w) { w.writeInt(1, -42); },
         [](TagWriter& w) { w.writeString(1, "-42"); }},
        {"real for a string", [](TagWriter& w) { w.writeDouble(1, 0.5); },
         [](TagWriter& w) { w.writeString(1, "0.5"); }},
        {"string with a zero byte", [](TagWriter& w) { w.writeString(1, std::string("ab\0cd", 5)); },
         [](TagWriter& w) { w.writeString(1, "ab"); }},
        {"handle for an integer code", [](TagWriter& w) { w.writeHandle(90, 0x10); },
         [](TagWriter& w) { w.writeInt(90, 16); }},
    };
    // This shows only that the two calls agree; what the bytes should be is settled by the test
    // before this one.
    for (const Case& c : cases) EXPECT_EQ(Hex(Binary(c.given)), Hex(Binary(c.stored))) << c.what;
}

// A refused text must leave no trace in the output, must keep its message until it is cleared, and
// must not stop later values from being written.
TEST(DxfBinaryWriter, RefusesTextThatIsNotTheNumberOrTheBytesItsCodeHolds) {
    struct Case {
        int code;
        std::string text;
        const char* refusal;
    };
    // The whole text has to be the value: leading blanks, trailing letters, a 0x prefix, an odd
    // number of hexadecimal digits and the empty text are all refused. The last row shows that a
    // long text is shortened in the message and ended with dots.
    const Case cases[] = {
        {70, "abc", "group 70: 'abc' is not a number"},
        {70, "", "group 70: '' is not a number"},
        {40, "1.5x", "group 40: '1.5x' is not a number"},
        {10, " 2", "group 10: ' 2' is not a number"},
        {90, "0x10", "group 90: '0x10' is not a number"},
        {310, "ABC", "group 310: 'ABC' is not whole hexadecimal bytes"},
        {310, "AB CD", "group 310: 'AB CD' is not whole hexadecimal bytes"},
        {1004, "0G", "group 1004: '0G' is not whole hexadecimal bytes"},
        {40, std::string(50, '9') + "z", "group 40: '9999999999999999999999999999999999999999...' is not a number"},
    };
    for (const Case& c : cases) {
        std::string out;
        BinaryTagWriter writer([&](const char* data, size_t size) {
            out.append(data, size);
            return true;
        });
        // A good value goes first, so that the comparison below also shows that a refusal leaves
        // alone what was already written.
        writer.writeInt(70, 1);
        writer.writeString(c.code, c.text);
        // "11" suits every code in the table: it is an integer, a real number and one whole
        // hexadecimal byte.
        writer.writeString(c.code, "11");  // a later refusal-free value changes nothing
        writer.writeString(c.code, c.text);
        writer.flush();
        EXPECT_EQ(writer.refusal(), c.refusal) << c.text;
        // Nothing of the refused value is written: no 0.0, no cut bytes.
        EXPECT_EQ(Hex(out), Hex(Binary([&](TagWriter& w) {
                      // The expected output holds only the two good values. The group code of a
                      // refused value must be missing as well, because a code without its value
                      // would make a reader take the next bytes wrongly.
                      w.writeInt(70, 1);
                      w.writeString(c.code, "11");
                  })))
            << c.text;
        // The message stays through later good values and the flush, and goes away only when it is
        // cleared.
        writer.clearRefusal();
        EXPECT_EQ(writer.refusal(), "");
    }
}

TEST(DxfBinaryWriter, LongBinaryDataIsCutIntoChunksOf127BytesInBothForms) {
    std::vector<uint8_t> data(300);
    // The values wrap at 256, so 37 gives 259 and is stored as 3. The varied bytes, many of them
    // above 0x7F, would show a chunk that was shifted, repeated or sign-extended.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    const std::string bytes = Binary([&](TagWriter& w) { w.writeBinary(310, data.data(), data.size()); });
    const std::vector<Tag> decoded = Decode(bytes);
    ASSERT_EQ(decoded.size(), 3u);
    // 300 bytes are cut into 127, 127 and 46. The decoded value has two hexadecimal digits for
    // each byte, hence the factor of two.
    EXPECT_EQ(decoded[0].value.size(), 2 * 127u);
    EXPECT_EQ(decoded[1].value.size(), 2 * 127u);
    EXPECT_EQ(decoded[2].value.size(), 2 * 46u);

    cad::dxf::TagListWriter text;
    text.writeBinary(310, data.data(), data.size());
    // The text writer has to cut at the same places, or the ASCII and binary files would differ in
    // their number of tags.
    EXPECT_EQ(text.tags, decoded);
    // The first three bytes are 0, 7 and 14, which read 00, 07 and 0E in upper case.
    EXPECT_EQ(text.tags[0].value.substr(0, 6), "00070E");
}

TEST(DxfBinaryWriter, OutputDoesNotDependOnTheBufferSize) {
    const Write sample = [](TagWriter& w) {
        // The tags vary in length from round to round, so the end of a small buffer falls at many
        // different places inside and between values.
        for (int i = 0; i < 300; ++i) {
            w.writeString(0, "POINT");
            w.writeHandle(5, 0x30 + i);
            w.writeInt(70, -i);
            w.writePoint(10, i * 0.5, -1.0 * i, 1e-3 * i);
            // The length grows from 0 to 897 characters, so a single string can be longer than the
            // whole 256-byte buffer used below.
            w.writeString(1000, std::string(i * 3, 'x'));
            const AcGePoint3d points[2] = {AcGePoint3d(i, 1, 2), AcGePoint3d(3, i, 4)};
            w.writePoints(10, points, 2);
            const int32_t ints[3] = {i, -i, 4};
            w.writeInts(90, ints, 3);
        }
    };
    // The whole output is well under the default 1 MiB, so this run serves as the reference in
    // which the buffer does not fill up.
    const std::string big = Binary(sample);
    EXPECT_EQ(Binary(sample, 256), big);
    EXPECT_EQ(Binary(sample, 1000), big);
    // Each round gives 16 tags: one each for the type, the handle and the integer, three for the
    // point, one for the string, six for the two points and three for the integers.
    EXPECT_EQ(Decode(big).size(), 300u * 16);
}

TEST(DxfBinaryWriter, NotesValuesThatAreNotFinite) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The bad number sits in a different place each time: a lone double, the last coordinate of a
    // point, and the middle coordinate of the second point of an array. A check of the first value
    // alone would miss the last two.
    const Write writes[] = {
        [&](TagWriter& w) { w.writeDouble(40, nan); },
        [&](TagWriter& w) { w.writePoint(10, 0, 0, -inf); },
        [&](TagWriter& w) {
            const AcGePoint3d points[2] = {AcGePoint3d(0, 0, 0), AcGePoint3d(0, nan, 0)};
            w.writePoints(10, points, 2);
        },
    };
    for (const Write& write : writes) {
        // Each case gets a new writer, so a flag raised by one cannot satisfy the next. The bytes
        // are thrown away, as only the flag matters.
        BinaryTagWriter out([](const char*, size_t) { return true; });
        // A finite number first shows that the flag starts clear and is not raised by ordinary
        // values.
        out.writeDouble(40, 1.0);
        EXPECT_FALSE(out.sawNonFinite());
        write(out);
        EXPECT_TRUE(out.sawNonFinite());
    }
}

TEST(DxfBinaryWriter, TheSentinelIsTheTwentyTwoBytesOfTheReference) {
    // Binary hands its writer over as a TagWriter, while the sentinel is written through the
    // binary class. The cast holds because Binary always builds a BinaryTagWriter.
    const std::string bytes = Binary([](TagWriter& w) { static_cast<BinaryTagWriter&>(w).writeSentinel(); });
    // The literal has 18 letters and blanks, two line-end bytes and 0x1A, which makes 21; the
    // closing zero byte is added apart to reach 22.
    EXPECT_EQ(bytes, std::string("AutoCAD Binary DXF\r\n\x1A", 21) + '\0');
}

// Writes the database of the fixture once to a binary file and once into a list of tags, so that
// the tests can compare the two.
class DxfBinaryDrawingTest : public DbTest {
protected:
    // Every kind of entity, on two layers, with numbers that need all their
    // digits and colours of every kind.
    void fill() {
        const AcDbObjectId layer = addLayer(L"Scan \u00e9");
        // One third has no exact decimal form and so needs all its digits, while the other two
        // numbers need exponents of three digits.
        auto* point = new AcDbPoint(AcGePoint3d(1.0 / 3, -1e-300, 1e300));
        point->setLayer(layer);
        ASSERT_EQ(place(point), Acad::eOk);
        auto* line = new AcDbLine(AcGePoint3d(0.1, 0.2, 0.3), AcGePoint3d(-5, 7, 1e-7));
        AcCmColor rgb;
        rgb.setRGB(1, 2, 3);
        line->setColor(rgb);
        ASSERT_EQ(place(line), Acad::eOk);
        auto* face = new AcDbFace();
        // k is promoted to int before the minus sign is applied, so the last coordinate runs 0,
        // -1, -2, -3 and does not wrap round to large unsigned values.
        for (Adesk::UInt16 k = 0; k < 4; ++k) face->setVertexAt(k, AcGePoint3d(std::sqrt(2.0 + k), k, -k));
        AcCmColor green;
        green.setColorIndex(3);
        face->setColor(green);
        ASSERT_EQ(place(face), Acad::eOk);
        AcGePoint3dArray vertices;
        // Nine points in a 3 by 3 grid, numbered along x first, with uneven heights.
        for (int i = 0; i < 9; ++i) vertices.append(AcGePoint3d(i % 3, i / 3, std::sin(i)));
        AcArray<Adesk::Int32> faces;
        // Each face is a count followed by that many vertex numbers: 4 opens the quad 0, 1, 4, 3,
        // and 3 opens the triangle 4, 5, 8.
        for (int v : {4, 0, 1, 4, 3, 3, 4, 5, 8}) faces.append(v);
        auto* mesh = new AcDbSubDMesh();
        ASSERT_EQ(mesh->setSubDMesh(vertices, faces, 0), Acad::eOk);
        ASSERT_EQ(place(mesh), Acad::eOk);
        auto* polyline = new AcDb3dPolyline();
        for (int v = 0; v < 4; ++v) {
            auto* vertex = new AcDb3dPolylineVertex(AcGePoint3d(v, v * v, 0.5));
            polyline->appendVertex(vertex);
            vertex->close();
        }
        ASSERT_EQ(place(polyline), Acad::eOk);
        auto* circle = new AcDbCircle();
        circle->setCenter(AcGePoint3d(1, 2, 3));
        // The normal has length one, since 0.36 + 0.64 = 1, and is tilted so that the circle does
        // not lie flat in the XY plane.
        circle->setNormal(AcGeVector3d(0, 0.6, 0.8));
        circle->setRadius(2.5);
        ASSERT_EQ(place(circle), Acad::eOk);
        auto* arc = new AcDbArc();
        arc->setCenter(AcGePoint3d(-1, 0.5, 7));
        arc->setRadius(1.0 / 7);
        arc->setStartAngle(0.25);
        arc->setEndAngle(3.0);
        ASSERT_EQ(place(arc), Acad::eOk);
        AcGePoint3dArray controls;
        for (int i = 0; i < 5; ++i) controls.append(AcGePoint3d(i, std::cbrt(i + 0.5), 0));
        AcGeDoubleArray knots, weights;
        // A spline of degree 3 with 5 control points needs 5 + 3 + 1 = 9 knots. The weights stay
        // empty.
        for (double k : {0.0, 0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 1.0, 1.0}) knots.append(k);
        auto* spline = new AcDbSpline();
        ASSERT_EQ(spline->setNurbsData(3, false, false, false, controls, knots, weights), Acad::eOk);
        ASSERT_EQ(place(spline), Acad::eOk);
    }

    std::vector<Tag> textTags() {
        cad::dxf::TagListWriter out;
        std::string error;
        EXPECT_TRUE(cad::dxf::WriteDrawing(out, *db, error)) << error;
        return out.tags;
    }

    // The process id and the test name keep test processes that run side by side from writing over
    // each other's files.
    std::filesystem::path target() const {
        return std::filesystem::temp_directory_path() /
               ("platform_db_binary_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".dxf");
    }

    static std::string Read(const std::filesystem::path& path) {
        // Binary mode matters because the sentinel holds a carriage return, a line feed and 0x1A,
        // which text mode may change on some platforms. A file that cannot be opened gives an
        // empty string.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
};

TEST_F(DxfBinaryDrawingTest, TheBinaryFileHoldsTheTagsAndExactNumbersOfTheAsciiFile) {
    fill();
    const std::filesystem::path path = target();
    ASSERT_EQ(db->dxfOut(cad::FromUtf8(path.string()).c_str(), -1), Acad::eOk) << db->lastSaveError();
    const std::string file = Read(path);
    // The contents are in memory by now, so the file goes before the comparisons, and a failed one
    // leaves nothing behind.
    std::filesystem::remove(path);
    ASSERT_EQ(file.substr(0, 22), std::string(cad::dxf::kBinaryDxfSentinel));
    // Decode knows nothing of the sentinel and has to start at the first group code, 22 bytes in.
    const std::vector<Tag> decoded = Decode(file.substr(22));
    const std::vector<Tag> expected = textTags();
    // The sizes must agree before the loop indexes both lists. The loop then stops at the first
    // tag that differs, which is the useful one to see.
    ASSERT_EQ(decoded.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(decoded[i], expected[i]) << "tag " << i;
    EXPECT_EQ(decoded.back(), (Tag{0, "EOF"}));
}

TEST_F(DxfBinaryDrawingTest, AnEmptyDrawingIsWholeToo) {
    const std::filesystem::path path = target();
    ASSERT_EQ(db->dxfOut(cad::FromUtf8(path.string()).c_str(), -1), Acad::eOk) << db->lastSaveError();
    const std::string file = Read(path);
    std::filesystem::remove(path);
    // Even without entities the file has its header, tables and objects, and these must match the
    // text tags one for one.
    EXPECT_EQ(Decode(file.substr(22)), textTags());
}

}  // namespace
