// Small scenes drawn and read back: what hides what, colours, the view and
// its zoom.
#include <algorithm>
#include <functional>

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
        polyline->appendVertex(new AcDb3dPolylineVertex(AcGePoint3d(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z)));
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
        {"line", [](double z) { return Line({2, 2, z}, {8, 8, z}); }},
        {"polyline", [](double z) { return Polyline({2, 2, z}, {8, 8, z}); }},
        {"spline", [](double z) { return Spline({2, 2, z}, {8, 8, z}); }},
        {"circle", [](double z) { return Circle({5, 5, z}, 2); }},
        {"arc", [](double z) { return Arc({5, 5, z}, 2); }},
        {"point", [](double z) { return new AcDbPoint({5, 5, z}); }},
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
        {"point", [] { return new AcDbPoint({3, 4, 5}); }, 4},
        {"line", [] { return Line({0, 0, 0}, {10, 10, 0}); }, 100},
        {"polyline", [] { return Polyline({0, 0, 0}, {10, 0, 0}); }, 100},
        {"spline", [] { return Spline({0, 0, 0}, {10, 0, 0}); }, 100},
        {"circle", [] { return Circle({0, 0, 0}, 5); }, 300},
        {"arc", [] { return Arc({0, 0, 0}, 5); }, 150},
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
        int aci;         // 256: ByLayer
        int layerAci;    // the colour of the entity's layer
        bool rgb;        // the entity has the RGB colour 12, 34, 56 instead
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
        EXPECT_EQ(shot.at(32, 24), c.expected) << shot.at(32, 24).r << "," << shot.at(32, 24).g << ","
                                               << shot.at(32, 24).b;
    }
}

TEST_F(PictureTest, TheViewIsSouthEastIsometricWithZUp) {
    // From the red point at the origin, where a blue point one step along
    // each axis lands: x right and down, y right and up, z straight up.
    struct Case {
        const char* axis;
        AcGePoint3d blue;
        int dxSign, dySign;  // of blue minus red in the picture (y down)
    };
    const Case cases[] = {
        {"x", {10, 0, 0}, +1, +1},
        {"y", {0, 10, 0}, +1, -1},
        {"z", {0, 0, 10}, 0, -1},
        {"-x", {-10, 0, 0}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        fresh();
        place(new AcDbPoint({0, 0, 0}), 1);
        place(new AcDbPoint(c.blue), 5);
        const Picture shot = picture();
        const Box red = BoxOf(shot, Picture::Reddish), blue = BoxOf(shot, Picture::Bluish);
        ASSERT_FALSE(red.empty());
        ASSERT_FALSE(blue.empty());
        const double dx = blue.centreX() - red.centreX(), dy = blue.centreY() - red.centreY();
        if (c.dxSign == 0)
            EXPECT_NEAR(dx, 0, 1);
        else
            EXPECT_GT(dx * c.dxSign, 20);
        EXPECT_GT(dy * c.dySign, 20);
    }
}

TEST_F(PictureTest, TheExtentsFillThePictureWithinTheMargin) {
    struct Case {
        const char* name;
        std::function<AcDbEntity*()> make;
        bool fillsAcross;  // true: limited by the width, else by the height
    };
    const Case cases[] = {
        {"a line across the picture", [] { return Line({0, 0, 0}, {10, 10, 0}); }, true},
        {"a line up the picture", [] { return Line({0, 0, 0}, {0, 0, 10}); }, false},
        {"a square seen as a wide rhombus", [] { return Square(false, 10, 0); }, true},
        {"a tall square face", [] { return Face({0, 0, 0}, {1, 1, 0}, {1, 1, 8}, {0, 0, 8}); }, false},
        {"far from the origin", [] { return Line({1e6, 1e6, 5e3}, {1e6 + 10, 1e6 + 10, 5e3}); }, true},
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

TEST_F(PictureTest, ShadingShowsTheSlopeOfEachFace) {
    // The three visible sides of a box each get a shade of their own.
    place(Face({0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}), 7);  // top
    place(Face({0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}), 7);      // south
    place(Face({10, 0, 0}, {10, 10, 0}, {10, 10, 10}, {10, 0, 10}), 7);  // east
    const Picture shot = picture();
    std::vector<int> greys;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const Pixel p = shot.at(x, y);
            if (p == kBackground || p.r != p.g || p.g != p.b) continue;
            if (std::find(greys.begin(), greys.end(), p.r) == greys.end()) greys.push_back(p.r);
        }
    }
    EXPECT_EQ(greys.size(), 3u);
    for (int g : greys) EXPECT_GT(g, 40);
}
