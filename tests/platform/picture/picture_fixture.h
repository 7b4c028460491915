#pragma once
// A fresh drawing per test and its picture read back from the PNG file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cad/db.h"
#include "cad/dbents.h"
#include "cad/picture.h"

struct Pixel {
    int r = 0, g = 0, b = 0;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b; }
};

// A PNG file decoded to 8-bit RGB.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    Pixel at(int x, int y) const;
    // True for a pixel whose red clearly outweighs green and blue (and so on).
    static bool Reddish(Pixel p) { return p.r > 120 && p.g < p.r / 2 && p.b < p.r / 2; }
    static bool Greenish(Pixel p) { return p.g > 120 && p.r < p.g / 2 && p.b < p.g / 2; }
    static bool Bluish(Pixel p) { return p.b > 120 && p.r < p.b / 2 && p.g < p.b / 2; }
    // How many pixels PREDICATE holds for.
    template <class Predicate>
    int count(Predicate predicate) const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += predicate(at(x, y)) ? 1 : 0;
        return n;
    }
};

// Reads PATH; fails the test when it is no PNG file.
Picture ReadPicture(const std::filesystem::path& path);

// The dark background of model space.
constexpr Pixel kBackground{33, 40, 48};

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new empty drawing and scratch folder, for the next case of a table.
    void fresh() {
        TearDown();
        SetUp();
    }
    // Appends ENTITY to model space in colour index ACI (256: ByLayer), or
    // in COLOUR, and closes it.
    void place(AcDbEntity* entity, int aci = 256);
    void place(AcDbEntity* entity, const AcCmColor& colour);
    AcDbObjectId addLayer(const wchar_t* name, int aci);
    // Saves the picture of WIDTH x HEIGHT seen from VIEW to NAME in the scratch folder, reads it back.
    Picture picture(int width = 200, int height = 150, const std::string& name = "picture.png",
                    cad::picture::ViewDirection view = cad::picture::ViewDirection::SouthEastIso);
    // The files in the scratch folder.
    std::vector<std::string> files() const;

    std::unique_ptr<AcDbDatabase> db;
    std::filesystem::path dir;
};

// Entities to build scenes of.
AcDbFace* Face(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, const AcGePoint3d& d);
// A square of SIDE at height Z with its corner at the origin, as a 3D face or a mesh of two quads.
AcDbEntity* Square(bool asMesh, double side, double z);
