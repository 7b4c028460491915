/*
 * Gives each test a drawing of its own and turns what it draws into pixels it can check. SetUp
 * makes a database and a scratch folder, place() and addLayer() fill the database, and picture()
 * saves it as a PNG that ReadPicture() decodes into packed RGB bytes. Both the database and the
 * folder last until TearDown, so entities must be placed before picture() is called.
 */
#include "picture_fixture.h"

#include <png.h>
#include <unistd.h>

#include "cad/picture.h"

Pixel Picture::at(int x, int y) const {
    // Rows are packed without padding, three bytes a pixel: at width 64, pixel (2, 1) starts at
    // byte (64 + 2) * 3 = 198. There is no range check, so x and y must lie inside the picture.
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

Picture ReadPicture(const std::filesystem::path& path) {
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << "not a PNG file: " << path << ": " << image.message;
        return picture;
    }
    // The format must be set before PNG_IMAGE_SIZE, which computes the buffer size from it. The
    // row stride of 0 below asks for the tightly packed rows at() relies on.
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr))
        ADD_FAILURE() << "cannot decode " << path << ": " << image.message;
    return picture;
}

void PictureTest::SetUp() {
    db = std::make_unique<AcDbDatabase>();
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    dir = std::filesystem::temp_directory_path() / ("picture_tests_" + std::to_string(getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
}

void PictureTest::TearDown() {
    // The host must let go of the database before it is destroyed, or it would keep a dangling
    // pointer.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    db.reset();
    std::filesystem::remove_all(dir);
}

void PictureTest::place(AcDbEntity* entity, int aci) {
    AcCmColor colour;
    // Sixteen bits are needed, as 256 (ByLayer) does not fit in a byte.
    colour.setColorIndex(static_cast<Adesk::UInt16>(aci));
    place(entity, colour);
}

void PictureTest::place(AcDbEntity* entity, const AcCmColor& colour) {
    ASSERT_EQ(entity->setColor(colour), Acad::eOk);
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite), Acad::eOk);
    table->close();
    ASSERT_EQ(space->appendAcDbEntity(entity), Acad::eOk);
    space->close();
    entity->close();
}

AcDbObjectId PictureTest::addLayer(const wchar_t* name, int aci) {
    AcDbLayerTable* table = nullptr;
    // EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT.
    EXPECT_EQ(db->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
    auto* record = new AcDbLayerTableRecord();
    record->setName(name);
    AcCmColor colour;
    colour.setColorIndex(static_cast<Adesk::UInt16>(aci));
    record->setColor(colour);
    AcDbObjectId id;
    EXPECT_EQ(table->add(id, record), Acad::eOk);
    record->close();
    table->close();
    return id;
}

Picture PictureTest::picture(int width, int height, const std::string& name, cad::picture::ViewDirection view) {
    std::string error;
    const std::filesystem::path path = dir / name;
    EXPECT_EQ(cad::picture::SavePng(*db, path.string(), width, height, view, error), Acad::eOk) << error;
    Picture picture = ReadPicture(path);
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, height);
    return picture;
}

std::vector<std::string> PictureTest::files() const {
    std::vector<std::string> names;
    // The iteration order is unspecified, so compare the result directly only when at most one
    // file is expected.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    return names;
}

AcDbFace* Face(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, const AcGePoint3d& d) {
    auto* face = new AcDbFace();
    face->setVertexAt(0, a);
    face->setVertexAt(1, b);
    face->setVertexAt(2, c);
    face->setVertexAt(3, d);
    return face;
}

AcDbEntity* Square(bool asMesh, double side, double z) {
    if (!asMesh) return Face({0, 0, z}, {side, 0, z}, {side, side, z}, {0, side, z});
    auto* mesh = new AcDbSubDMesh();
    AcGePoint3dArray vertices;
    for (double y : {0.0, side})
        for (double x : {0.0, side / 2, side}) vertices.append(AcGePoint3d(x, y, z));
    AcArray<Adesk::Int32> faces;
    // Vertices 0 to 2 run along y = 0 and 3 to 5 along y = side. Each quad is its corner count, 4,
    // then its corners in order round the edge: 0, 1, 4, 3 and 1, 2, 5, 4.
    for (Adesk::Int32 v : {4, 0, 1, 4, 3, 4, 1, 2, 5, 4}) faces.append(v);
    mesh->setSubDMesh(vertices, faces, 0);
    return mesh;
}
