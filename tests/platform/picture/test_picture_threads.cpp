// A picture drawn where the system refuses every thread is drawn all the
// same, on the calling thread, pixel for pixel as with threads.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "cad/picture.h"
#include "picture_fixture.h"
#include "without_threads.h"

namespace {

// Pictures are drawn in halves on two cores while it lives.
class TwoThreads {
public:
    TwoThreads() {
        if (const char* old = std::getenv("MORVANE_THREADS")) m_old = old;
        setenv("MORVANE_THREADS", "2", 1);
    }
    ~TwoThreads() {
        if (m_old) {
            setenv("MORVANE_THREADS", m_old->c_str(), 1);
        } else {
            unsetenv("MORVANE_THREADS");
        }
    }

private:
    std::optional<std::string> m_old;
};

}  // namespace

TEST_F(PictureTest, APictureIsDrawnWholeWhenNoThreadCanBeStarted) {
    // Surfaces, and curves in front of and behind them: every stage that is
    // split between two cores has work on both halves.
    place(Square(false, 10, 0), 3);
    place(Square(true, 6, 1), 5);
    for (int i = 0; i < 6; ++i)
        place(new AcDbLine(AcGePoint3d(-2, i * 2.0, i % 2 ? 2 : -1), AcGePoint3d(12, i * 2.0, 0.5)), 1);
    place(new AcDbPoint(AcGePoint3d(5, 5, 3)), 2);
    TwoThreads two;
    const Picture threaded = picture(160, 120, "threaded.png");
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);

    const std::string alone = (dir / "alone.png").string();
    const int status = testsupport::RunWithoutThreads([&] {
        std::string error;
        return cad::picture::SavePng(*db, alone, 160, 120, cad::picture::ViewDirection::SouthEastIso, error) ==
                       Acad::eOk
                   ? 0
                   : 1;
    });
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status)) << "the drawing process ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == testsupport::kCannotLimitThreads) GTEST_SKIP() << "cannot become the user nobody here";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const Picture single = ReadPicture(alone);
    ASSERT_EQ(single.width, threaded.width);
    ASSERT_EQ(single.height, threaded.height);
    EXPECT_TRUE(single.rgb == threaded.rgb);
    EXPECT_GT(threaded.count(Picture::Reddish), 100);
}
