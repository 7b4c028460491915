// A large drawing is formatted on every core, in chunks of entities and in
// chunks of a large mesh's lists. The file must hold exactly the text one
// writer gives tag by tag, and a value that is not a finite number must be
// reported for the first entity that holds one, as a plain save does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cad/cstring.h"
#include "cad/db.h"
#include "cad/dbents.h"
#include "cad/dxf_tagwriter.h"

namespace {

// An entity whose point is whatever it is given, a NaN too.
class RawPoint : public AcDbEntity {
public:
    explicit RawPoint(double x) : m_x(x) {}
    const char* className() const override { return "RawPoint"; }
    const char* dxfName() const override { return "POINT"; }
    void dxfOutFields(cad::dxf::TagWriter& out) const override {
        out.writeString(100, "AcDbPoint");
        out.writePoint(10, m_x, 0.0, 0.0);
    }

private:
    double m_x;
};

class ParallelSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_unique<AcDbDatabase>();
        AcDbBlockTable* table = nullptr;
        db->getBlockTable(table, AcDb::kForRead);
        table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
        table->close();
        path = "/tmp/parallel_save_" + std::to_string(getpid()) + ".dxf";
    }
    void TearDown() override {
        space->close();
        std::remove(path.c_str());
    }

    void append(AcDbEntity* entity) {
        ASSERT_EQ(space->appendAcDbEntity(entity), Acad::eOk);
        entity->close();
    }

    // Numbers with all their digits, so that every one costs a full format.
    static double Value(int i, int k) { return std::sqrt(2.0 + i) * (k + 1) - 1e-3 * i; }

    Acad::ErrorStatus save() { return db->dxfOut(cad::FromUtf8(path).c_str()); }

    std::string file() const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The drawing written tag by tag by one writer, as text.
    std::string expected() const {
        cad::dxf::TagListWriter tags;
        std::string error;
        EXPECT_TRUE(cad::dxf::WriteDrawing(tags, *db, error)) << error;
        std::string text;
        for (const cad::dxf::Tag& tag : tags.tags) {
            const std::string code = std::to_string(tag.code);
            text += std::string(code.size() < 3 ? 3 - code.size() : 0, ' ') + code + "\n" + tag.value + "\n";
        }
        return text;
    }

    // Points, faces and polylines enough for many chunks of entities, and a
    // mesh whose vertex and face lists are split into chunks of their own.
    void addManyEntitiesAndALargeMesh() {
        for (int i = 0; i < 40000; ++i) {
            append(new AcDbPoint(AcGePoint3d(Value(i, 0), Value(i, 1), Value(i, 2))));
            if (i % 4 == 0) {
                auto* face = new AcDbFace();
                for (Adesk::UInt16 k = 0; k < 4; ++k) face->setVertexAt(k, AcGePoint3d(Value(i, k), k, -Value(i, k)));
                append(face);
            }
            if (i % 100 == 0) {
                auto* polyline = new AcDb3dPolyline();
                for (int v = 0; v < 300; ++v) {
                    auto* vertex = new AcDb3dPolylineVertex(AcGePoint3d(Value(i, v), v, 0));
                    polyline->appendVertex(vertex);
                    vertex->close();
                }
                append(polyline);
            }
        }
        AcGePoint3dArray vertices;
        AcArray<Adesk::Int32> faces;
        const int columns = 300, rows = 250;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) vertices.append(AcGePoint3d(c, r, Value(r, c)));
        for (int r = 0; r + 1 < rows; ++r)
            for (int c = 0; c + 1 < columns; ++c)
                for (const int v :
                     {4, r * columns + c, r * columns + c + 1, (r + 1) * columns + c + 1, (r + 1) * columns + c})
                    faces.append(v);
        auto* mesh = new AcDbSubDMesh();
        ASSERT_EQ(mesh->setSubDMesh(vertices, faces, 0), Acad::eOk);
        append(mesh);
        append(new AcDbPoint(AcGePoint3d(1, 2, 3)));
    }

    std::unique_ptr<AcDbDatabase> db;
    AcDbBlockTableRecord* space = nullptr;
    std::string path;
};

TEST_F(ParallelSaveTest, ManyEntitiesAndALargeMeshGiveTheTextOfOneWriter) {
    addManyEntitiesAndALargeMesh();
    ASSERT_EQ(save(), Acad::eOk) << db->lastSaveError();
    const std::string written = file();
    const std::string reference = expected();
    ASSERT_EQ(written.size(), reference.size());
    EXPECT_TRUE(written == reference);
}

// A large binary save (lists and runs of entities far beyond one buffer) must
// hold the bytes of the same tags written one by one.
TEST_F(ParallelSaveTest, ManyEntitiesAndALargeMeshGiveTheBytesOfOneBinaryWriter) {
    addManyEntitiesAndALargeMesh();
    ASSERT_EQ(db->dxfOut(cad::FromUtf8(path).c_str(), -1), Acad::eOk) << db->lastSaveError();
    const std::string written = file();

    cad::dxf::TagListWriter tags;
    std::string error;
    ASSERT_TRUE(cad::dxf::WriteDrawing(tags, *db, error)) << error;
    std::string reference;
    cad::dxf::BinaryTagWriter one([&](const char* data, size_t size) {
        reference.append(data, size);
        return true;
    });
    one.writeSentinel();
    // Each value as its text: the binary writer stores it as its code's type,
    // and the text of every double reads back as that double.
    for (const cad::dxf::Tag& tag : tags.tags) one.writeString(tag.code, tag.value);
    ASSERT_TRUE(one.flush());
    ASSERT_EQ(written.size(), reference.size());
    EXPECT_TRUE(written == reference);
}

TEST_F(ParallelSaveTest, TheFirstEntityThatIsNotFiniteIsNamed) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    AcDbObjectId firstBad;
    for (int i = 0; i < 60000; ++i) {
        const bool bad = i == 35000 || i == 50000;
        auto* point = bad ? static_cast<AcDbEntity*>(new RawPoint(nan)) : new AcDbPoint(AcGePoint3d(i, 0, 0));
        AcDbObjectId id;
        ASSERT_EQ(space->appendAcDbEntity(id, point), Acad::eOk);
        if (i == 35000) firstBad = id;
        point->close();
    }
    std::ofstream(path) << "old drawing";
    EXPECT_EQ(save(), Acad::eInvalidInput);
    char handle[20];
    const std::string name(handle, cad::dxf::FormatHandle(firstBad.handle(), handle));
    EXPECT_NE(db->lastSaveError().find("entity " + name + " (RawPoint)"), std::string::npos) << db->lastSaveError();
    EXPECT_EQ(file(), "old drawing");
}

// The writer remembers the text of numbers it formatted; numbers that come
// again, that push each other out or share a place in its memory, and the two
// zeros, must still read as FormatReal gives them.
TEST(RememberedNumbers, RepeatedNumbersKeepTheirText) {
    std::vector<double> pool = {0.0, -0.0, 1.0, -1.0, 1e300, 5e-324, 0.1, 1.0 / 3};
    for (int i = 0; i < 20000; ++i) pool.push_back(std::sqrt(3.0 + i) * (i % 2 ? -1 : 1));
    for (const int precision : {16, 6}) {
        std::string text;
        cad::dxf::TextTagWriter out(
            [&](const char* data, size_t size) {
                text.append(data, size);
                return true;
            },
            precision);
        std::string expected;
        uint64_t state = 7;
        for (int n = 0; n < 200000; ++n) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            const double value = pool[(state >> 33) % pool.size()];
            out.writeDouble(10, value);
            char number[40];
            expected += " 10\n" + std::string(number, cad::dxf::FormatReal(value, precision, number)) + "\n";
        }
        ASSERT_TRUE(out.flush());
        EXPECT_TRUE(text == expected) << "precision " << precision;
    }
}

}  // namespace
