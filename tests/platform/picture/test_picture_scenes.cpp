// Small scenes drawn and read back: what hides what, colours, the view and
// its zoom.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <tuple>

#include "cad/picture.h"
#include "picture_fixture.h"

namespace {

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < left; }
    double centreX() const { return (left + right) / 2.0; }
    double centreY() const { return (top + bottom) / 2.0; }
};

// The pixels PREDICATE holds for, as a bounding box.
template <class Predicate>
Box BoxOf(const Picture& picture, Predicate predicate) {
    Box box;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (!predicate(picture.at(x, y))) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

bool NotBackground(Pixel p) { return !(p == kBackground); }

// Over a green face, a red curve's pixels are mixes of red and green: any
// clear amount of red shows it (neither the face nor the background has any).
bool SomeRed(Pixel p) { return p.r > 90; }

AcDbLine* Line(const AcGePoint3d& a, const AcGePoint3d& b) { return new AcDbLine(a, b); }

AcDbCircle* Circle(const AcGePoint3d& centre, double radius) {
    auto* circle = new AcDbCircle();
    circle->setCenter(centre);
    circle->setRadius(radius);
    return circle;
}

AcDbArc* Arc(const AcGePoint3d& centre, double radius) {
    auto* arc = new AcDbArc();
    arc->setCenter(centre);
    arc->setRadius(radius);
    arc->setStartAngle(0);
    arc->setEndAngle(3);
    return arc;
}

// A cubic spline through about the straight line from A to B, bowed a little.
AcDbSpline* Spline(const AcGePoint3d& a, const AcGePoint3d& b) {
    auto* spline = new AcDbSpline();
    AcGePoint3dArray control;
    for (int i = 0; i < 4; ++i) {
        const double t = i / 3.0;
        control.append(AcGePoint3d(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t + (i == 1 ? 0.5 : 0), a.z));
    }
    AcGeDoubleArray knots;
    for (double k : {0, 0, 0, 0, 1, 1, 1, 1}) knots.append(k);
    EXPECT_EQ(spline->setNurbsData(3, false, false, false, control, knots, AcGeDoubleArray()), Acad::eOk);
    return spline;
}

AcDb3dPolyline* Polyline(const AcGePoint3d& a, const AcGePoint3d& b) {
    auto* polyline = new AcDb3dPolyline();
    for (int i = 0; i <= 4; ++i) {
        const double t = i / 4.0;
        polyline->appendVertex(
            new AcDb3dPolylineVertex(AcGePoint3d(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z)));
    }
    return polyline;
}

}  // namespace

TEST_F(PictureTest, AnEmptyDrawingGivesOnlyTheBackground) {
    const Picture empty = picture(64, 48);
    EXPECT_EQ(empty.count(NotBackground), 0);
}

TEST_F(PictureTest, AFaceInFrontHidesTheFaceBehindItWhicheverIsDrawnFirst) {
    struct Case {
        bool mesh, nearFirst;
    };
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(::testing::Message() << (c.mesh ? "meshes" : "3D faces") << (c.nearFirst ? ", near first" : ""));
        fresh();
        // The red square lies one unit above the green one; the eye looks down.
        if (c.nearFirst) place(Square(c.mesh, 10, 1), 1);
        place(Square(c.mesh, 10, 0), 3);
        if (!c.nearFirst) place(Square(c.mesh, 10, 1), 1);
        const Picture shot = picture();
        EXPECT_TRUE(Picture::Reddish(shot.at(shot.width / 2, shot.height / 2)));
        const int red = shot.count(Picture::Reddish), green = shot.count(Picture::Greenish);
        // Of the green square only the sliver the red one does not cover shows.
        EXPECT_GT(red, 4000);
        EXPECT_LT(green, red / 5);
    }
}

TEST_F(PictureTest, ACurveOrPointBehindAFaceIsHiddenAndInFrontOfItShows) {
    struct Case {
        const char* name;
        std::function<AcDbEntity*(double z)> make;
    };
    const Case cases[] = {
        {"line",
         [](double z) {
             return Line({2, 2, z}, {8, 8, z});
         }},
        {"polyline",
         [](double z) {
             return Polyline({2, 2, z}, {8, 8, z});
         }},
        {"spline",
         [](double z) {
             return Spline({2, 2, z}, {8, 8, z});
         }},
        {"circle",
         [](double z) {
             return Circle({5, 5, z}, 2);
         }},
        {"arc",
         [](double z) {
             return Arc({5, 5, z}, 2);
         }},
        {"point",
         [](double z) {
             return new AcDbPoint({5, 5, z});
         }},
    };
    for (const Case& c : cases) {
        for (double z : {-1.0, 1.0}) {
            SCOPED_TRACE(::testing::Message() << c.name << " at z " << z);
            fresh();
            place(Square(false, 10, 0), 3);
            place(c.make(z), 1);
            const Picture shot = picture();
            if (z < 0)
                EXPECT_EQ(shot.count(SomeRed), 0);
            else
                EXPECT_GT(shot.count(SomeRed), 3);
        }
    }
}

TEST_F(PictureTest, ACurveLyingOnAFaceShows) {
    place(Square(false, 10, 0), 3);
    place(Line({2, 2, 0}, {8, 8, 0}), 1);
    EXPECT_GT(picture().count(SomeRed), 60);
}

TEST_F(PictureTest, EveryKindOfEntityIsDrawnInItsColourWhereItProjects) {
    struct Case {
        const char* name;
        std::function<AcDbEntity*()> make;
        int minimumPixels;
    };
    const Case cases[] = {
        {"point",
         [] {
             return new AcDbPoint({3, 4, 5});
         },
         4},
        {"line",
         [] {
             return Line({0, 0, 0}, {10, 10, 0});
         },
         100},
        {"polyline",
         [] {
             return Polyline({0, 0, 0}, {10, 0, 0});
         },
         100},
        {"spline",
         [] {
             return Spline({0, 0, 0}, {10, 0, 0});
         },
         100},
        {"circle",
         [] {
             return Circle({0, 0, 0}, 5);
         },
         300},
        {"arc",
         [] {
             return Arc({0, 0, 0}, 5);
         },
         150},
        {"3D face", [] { return Square(false, 10, 0); }, 5000},
        {"mesh", [] { return Square(true, 10, 0); }, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        place(c.make(), 1);
        const Picture shot = picture();
        EXPECT_GE(shot.count(Picture::Reddish), c.minimumPixels);
        // Nothing else but red (and its blend into the background) is drawn,
        // and all of it lies around the middle of the picture.
        EXPECT_EQ(shot.count([](Pixel p) { return p.g > kBackground.g + 1 || p.b > kBackground.b + 1; }), 0);
        const Box red = BoxOf(shot, Picture::Reddish);
        EXPECT_NEAR(red.centreX(), shot.width / 2.0, 3);
        EXPECT_NEAR(red.centreY(), shot.height / 2.0, 3);
    }
}

TEST_F(PictureTest, APointShowsTheExactColourOfItsIndexItsLayerOrItsRgb) {
    struct Case {
        const char* name;
        int aci;       // 256: ByLayer
        int layerAci;  // the colour of the entity's layer
        bool rgb;      // the entity has the RGB colour 12, 34, 56 instead
        Pixel expected;
    };
    const Case cases[] = {
        {"red", 1, 7, false, {255, 0, 0}},
        {"blue", 5, 7, false, {0, 0, 255}},
        {"white on the dark background", 7, 1, false, {255, 255, 255}},
        {"grey 8", 8, 7, false, {128, 128, 128}},
        {"orange 30", 30, 7, false, {255, 127, 0}},
        {"dark red shade 12", 12, 7, false, {204, 0, 0}},
        {"light red shade 11", 11, 7, false, {255, 127, 127}},
        {"grey ramp 250", 250, 7, false, {51, 51, 51}},
        {"by layer, green layer", 256, 3, false, {0, 255, 0}},
        {"by layer, layer 40", 256, 40, false, {255, 191, 0}},
        {"by block in model space", 0, 1, false, {255, 255, 255}},
        {"rgb", 1, 7, true, {12, 34, 56}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        auto* point = new AcDbPoint({1, 2, 3});
        point->setLayer(addLayer(L"scan", c.layerAci));
        AcCmColor colour;
        if (c.rgb)
            colour.setRGB(12, 34, 56);
        else
            colour.setColorIndex(static_cast<Adesk::UInt16>(c.aci));
        place(point, colour);
        // A lone point lies in the middle of the picture, its dot covering
        // the middle pixel whole.
        const Picture shot = picture(64, 48);
        EXPECT_EQ(shot.at(32, 24), c.expected)
            << shot.at(32, 24).r << "," << shot.at(32, 24).g << "," << shot.at(32, 24).b;
    }
}

TEST_F(PictureTest, EachViewLooksFromItsSideWithZUpOrNorthUpInPlan) {
    // From the red point at the origin, where a blue point 10 along each
    // axis lands: the signs of its offset across (right) and down the picture.
    using cad::picture::ViewDirection;
    struct Axis {
        int dxSign, dySign;  // 0: straight above, below or beside; both 0: seen end on, not drawn apart
    };
    struct Case {
        ViewDirection view;
        Axis x, y, z;
    };
    const Case cases[] = {
        // The eye above +x, -y: x right and down, y right and up, z up.
        {ViewDirection::SouthEastIso, {+1, +1}, {+1, -1}, {0, -1}},
        {ViewDirection::SouthWestIso, {+1, -1}, {-1, -1}, {0, -1}},
        {ViewDirection::NorthEastIso, {-1, +1}, {+1, +1}, {0, -1}},
        {ViewDirection::NorthWestIso, {-1, -1}, {-1, +1}, {0, -1}},
        // The plan: east right, north up.
        {ViewDirection::Top, {+1, 0}, {0, -1}, {0, 0}},
        // From the south: east right, z up; from the east: north right, z up.
        {ViewDirection::Front, {+1, 0}, {0, 0}, {0, -1}},
        {ViewDirection::Right, {0, 0}, {+1, 0}, {0, -1}},
    };
    for (const Case& c : cases) {
        for (const auto& [name, blue, axis] :
             {std::tuple{"x", AcGePoint3d(10, 0, 0), c.x}, std::tuple{"y", AcGePoint3d(0, 10, 0), c.y},
              std::tuple{"z", AcGePoint3d(0, 0, 10), c.z}}) {
            if (axis.dxSign == 0 && axis.dySign == 0) continue;
            SCOPED_TRACE(::testing::Message() << cad::picture::ViewName(c.view) << ", along " << name);
            fresh();
            place(new AcDbPoint({0, 0, 0}), 1);
            place(new AcDbPoint(blue), 5);
            const Picture shot = picture(200, 150, "picture.png", c.view);
            const Box red = BoxOf(shot, Picture::Reddish), blues = BoxOf(shot, Picture::Bluish);
            ASSERT_FALSE(red.empty());
            ASSERT_FALSE(blues.empty());
            const double dx = blues.centreX() - red.centreX(), dy = blues.centreY() - red.centreY();
            for (const auto& [offset, sign] : {std::pair{dx, axis.dxSign}, std::pair{dy, axis.dySign}}) {
                if (sign == 0)
                    EXPECT_NEAR(offset, 0, 1);
                else
                    EXPECT_GT(offset * sign, 20);
            }
        }
    }
}

TEST_F(PictureTest, TheDefaultViewIsSouthEastIsometric) {
    place(new AcDbPoint({0, 0, 0}), 1);
    place(new AcDbPoint({10, 0, 0}), 5);
    place(Square(true, 4, 2), 3);
    const Picture byDefault = picture(), seIso = picture(200, 150, "se.png", cad::picture::ViewDirection::SouthEastIso);
    EXPECT_EQ(byDefault.rgb, seIso.rgb);
}

TEST_F(PictureTest, ThePlanOfATerrainHasNorthUpAndItsCornersWhereTheyLie) {
    // A terrain 40 m east to west and 20 m north to south at georeferenced
    // coordinates, its north-east corner marked red and its south-west blue.
    const double e = 512345.678, n = 5401234.567;
    auto* terrain = new AcDbSubDMesh();
    AcGePoint3dArray vertices;
    AcArray<Adesk::Int32> faces;
    for (int r = 0; r <= 4; ++r)
        for (int c = 0; c <= 4; ++c) vertices.append(AcGePoint3d(e + 10 * c, n + 5 * r, 300 + ((r * 7 + c * 3) % 5)));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (const int i : {4, r * 5 + c, r * 5 + c + 1, r * 5 + c + 6, r * 5 + c + 5}) faces.append(i);
    ASSERT_EQ(terrain->setSubDMesh(vertices, faces, 0), Acad::eOk);
    place(terrain, 3);
    place(new AcDbPoint({e + 40, n + 20, 320}), 1);
    place(new AcDbPoint({e, n, 320}), 5);
    const Picture plan = picture(200, 150, "plan.png", cad::picture::ViewDirection::Top);
    // Twice as wide as high: it fills the width within the margin of 6
    // pixels, 188 pixels for 40 m, and so 94 pixels for 20 m, centred.
    const Box land = BoxOf(plan, NotBackground), red = BoxOf(plan, Picture::Reddish),
              blue = BoxOf(plan, Picture::Bluish);
    ASSERT_FALSE(red.empty());
    ASSERT_FALSE(blue.empty());
    EXPECT_NEAR(land.left, 6, 2);
    EXPECT_NEAR(land.right, 193, 2);
    EXPECT_NEAR(land.top, 28, 2);
    EXPECT_NEAR(land.bottom, 121, 2);
    // The north-east corner at the top right, the south-west at the bottom left.
    EXPECT_NEAR(red.centreX(), land.right, 2);
    EXPECT_NEAR(red.centreY(), land.top, 2);
    EXPECT_NEAR(blue.centreX(), land.left, 2);
    EXPECT_NEAR(blue.centreY(), land.bottom, 2);
}

TEST_F(PictureTest, TheExtentsFillThePictureWithinTheMargin) {
    struct Case {
        const char* name;
        std::function<AcDbEntity*()> make;
        bool fillsAcross;  // true: limited by the width, else by the height
    };
    const Case cases[] = {
        {"a line across the picture",
         [] {
             return Line({0, 0, 0}, {10, 10, 0});
         },
         true},
        {"a line up the picture",
         [] {
             return Line({0, 0, 0}, {0, 0, 10});
         },
         false},
        {"a square seen as a wide rhombus", [] { return Square(false, 10, 0); }, true},
        {"a tall square face",
         [] {
             return Face({0, 0, 0}, {1, 1, 0}, {1, 1, 8}, {0, 0, 8});
         },
         false},
        {"far from the origin",
         [] {
             return Line({1e6, 1e6, 5e3}, {1e6 + 10, 1e6 + 10, 5e3});
         },
         true},
    };
    for (const auto& [width, height] : {std::pair{200, 150}, std::pair{150, 200}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << " in " << width << "x" << height);
            fresh();
            place(c.make(), 1);
            const Picture shot = picture(width, height);
            const Box drawn = BoxOf(shot, NotBackground);
            const int margin = static_cast<int>(0.04 * std::min(width, height));
            ASSERT_FALSE(drawn.empty());
            // Inside the margin everywhere (an anti-aliased edge may spill a pixel)...
            EXPECT_GE(drawn.left, margin - 1);
            EXPECT_GE(drawn.top, margin - 1);
            EXPECT_LE(drawn.right, width - margin);
            EXPECT_LE(drawn.bottom, height - margin);
            // ...reaching it on both sides one way, centred the other way.
            if (c.fillsAcross) {
                EXPECT_LE(drawn.left, margin + 1);
                EXPECT_GE(drawn.right, width - margin - 2);
            } else {
                EXPECT_LE(drawn.top, margin + 1);
                EXPECT_GE(drawn.bottom, height - margin - 2);
            }
            EXPECT_NEAR(drawn.centreX(), width / 2.0 - 0.5, 1.5);
            EXPECT_NEAR(drawn.centreY(), height / 2.0 - 0.5, 1.5);
        }
    }
}

namespace {

// The greys of the pixels of SHOT that are neither the background nor coloured.
std::vector<int> Greys(const Picture& shot) {
    std::vector<int> greys;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const Pixel p = shot.at(x, y);
            if (p == kBackground || p.r != p.g || p.g != p.b) continue;
            if (std::find(greys.begin(), greys.end(), p.r) == greys.end()) greys.push_back(p.r);
        }
    }
    std::sort(greys.begin(), greys.end());
    return greys;
}

// How far grey G lies from the background, in the channel nearest to it.
int FromBackground(int g) {
    return std::min({std::abs(g - kBackground.r), std::abs(g - kBackground.g), std::abs(g - kBackground.b)});
}

}  // namespace

TEST_F(PictureTest, TheSidesOfABoxFacingTheViewerEachReadFromEveryCorner) {
    using cad::picture::ViewDirection;
    for (const ViewDirection view : {ViewDirection::SouthEastIso, ViewDirection::SouthWestIso,
                                     ViewDirection::NorthEastIso, ViewDirection::NorthWestIso}) {
        SCOPED_TRACE(cad::picture::ViewName(view));
        fresh();
        // A closed white box: of its six sides three face the viewer.
        const AcGePoint3d p[8] = {{0, 0, 0},  {10, 0, 0},  {10, 10, 0},  {0, 10, 0},
                                  {0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}};
        for (const auto& [a, b, c, d] : {std::array{0, 1, 2, 3}, std::array{4, 5, 6, 7}, std::array{0, 1, 5, 4},
                                         std::array{1, 2, 6, 5}, std::array{2, 3, 7, 6}, std::array{3, 0, 4, 7}})
            place(Face(p[a], p[b], p[c], p[d]), 7);
        const std::vector<int> greys = Greys(picture(200, 150, "box.png", view));
        ASSERT_EQ(greys.size(), 3u);
        // Apart from each other and from the background.
        EXPECT_GE(greys[1] - greys[0], 20);
        EXPECT_GE(greys[2] - greys[1], 20);
        EXPECT_GE(FromBackground(greys[0]), 30);
    }
}

TEST_F(PictureTest, EitherSideOfAFaceIsLitAlikeAndNoneWashesOutToWhite) {
    using cad::picture::ViewDirection;
    struct Case {
        const char* name;
        ViewDirection view;
        AcGePoint3d a, b, c, d;  // counter-clockwise seen from the viewer
    };
    const Case cases[] = {
        {"level, from above", ViewDirection::Top, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
        {"upright, from the south", ViewDirection::Front, {0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}},
        {"a slope, from the south-east", ViewDirection::SouthEastIso, {0, 0, 0}, {10, 0, 5}, {10, 10, 5}, {0, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> sides;
        for (const bool reversed : {false, true}) {
            fresh();
            place(reversed ? Face(c.d, c.c, c.b, c.a) : Face(c.a, c.b, c.c, c.d), 7);
            const std::vector<int> greys = Greys(picture(200, 150, "face.png", c.view));
            ASSERT_EQ(greys.size(), 1u);
            sides.push_back(greys[0]);
        }
        EXPECT_EQ(sides[0], sides[1]);
        EXPECT_GE(FromBackground(sides[0]), 30);
        EXPECT_LE(sides[0], 235);
    }
    // Of a dome of many facets, the ones facing the light most stay apart
    // from white and from each other.
    fresh();
    AcGePoint3dArray vertices;
    AcArray<Adesk::Int32> faces;
    constexpr int kAround = 32, kUp = 8;
    const double pi = std::acos(-1.0);
    for (int i = 0; i <= kUp; ++i)
        for (int j = 0; j < kAround; ++j) {
            const double polar = pi / 2 * i / kUp, azimuth = 2 * pi * j / kAround;
            vertices.append(
                AcGePoint3d(std::cos(polar) * std::cos(azimuth), std::cos(polar) * std::sin(azimuth), std::sin(polar)));
        }
    for (int i = 0; i < kUp; ++i)
        for (int j = 0; j < kAround; ++j) {
            const int k = (j + 1) % kAround;
            for (const int v : {4, i * kAround + j, i * kAround + k, (i + 1) * kAround + k, (i + 1) * kAround + j})
                faces.append(v);
        }
    auto* dome = new AcDbSubDMesh();
    ASSERT_EQ(dome->setSubDMesh(vertices, faces, 0), Acad::eOk);
    place(dome, 7);
    const Picture shot = picture(400, 300, "dome.png");
    const std::vector<int> greys = Greys(shot);
    ASSERT_GE(greys.size(), 20u);
    EXPECT_LE(greys.back(), 235);
    const int brightest = shot.count([&](Pixel p) { return p.r == greys.back() && p.g == p.r && p.b == p.r; });
    EXPECT_LT(brightest, shot.count(NotBackground) / 20);
}

TEST_F(PictureTest, ALargeMeshIsDrawnPixelForPixelAsTheSameQuadsAsFaces) {
    // A wavy terrain of 300 x 300 vertices, enough for its mesh to be
    // projected once before its faces are drawn, against the same quads as
    // 3D faces, each drawn from its own corners; a small mesh after it, in
    // front of part of it, is drawn after it in both.
    constexpr int kSide = 300;
    auto at = [](int r, int c) {
        return AcGePoint3d(c * 0.1, r * 0.1, 0.6 * std::sin(c * 0.07) * std::cos(r * 0.05) + 0.002 * ((r * c) % 7));
    };
    const cad::picture::ViewDirection views[] = {cad::picture::ViewDirection::SouthEastIso,
                                                 cad::picture::ViewDirection::Front};
    for (const cad::picture::ViewDirection view : views) {
        SCOPED_TRACE(cad::picture::ViewName(view));
        Picture shots[2];
        for (const bool asMesh : {true, false}) {
            fresh();
            if (asMesh) {
                AcGePoint3dArray vertices;
                AcArray<Adesk::Int32> faces;
                for (int r = 0; r < kSide; ++r)
                    for (int c = 0; c < kSide; ++c) vertices.append(at(r, c));
                for (int r = 0; r + 1 < kSide; ++r)
                    for (int c = 0; c + 1 < kSide; ++c)
                        for (const int v :
                             {4, r * kSide + c, r * kSide + c + 1, (r + 1) * kSide + c + 1, (r + 1) * kSide + c})
                            faces.append(v);
                auto* terrain = new AcDbSubDMesh();
                ASSERT_EQ(terrain->setSubDMesh(vertices, faces, 0), Acad::eOk);
                place(terrain, 3);
            } else {
                for (int r = 0; r + 1 < kSide; ++r)
                    for (int c = 0; c + 1 < kSide; ++c)
                        place(Face(at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c)), 3);
            }
            place(Square(true, 12, 0.3), 1);
            shots[asMesh ? 0 : 1] = picture(480, 360, asMesh ? "mesh.png" : "faces.png", view);
        }
        EXPECT_TRUE(shots[0].rgb == shots[1].rgb);
        EXPECT_GT(shots[0].count(NotBackground), 2000);
        // From the south the terrain's near edge hides the square.
        if (view == cad::picture::ViewDirection::SouthEastIso) {
            EXPECT_GT(shots[0].count(Picture::Reddish), 500);
        }
    }
}
