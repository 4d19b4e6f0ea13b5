// Pictures of the song view with a four-track take in both modes, at the
// screen's scale and at twice it, in <build>/screenshots/.
#include "tests/app/SongViewFixture.h"

#include "tests/support/DialogProbe.h"

#include <QImage>
#include <QPainter>
#include <QScreen>

#include <cstdlib>

namespace stochord::test {
namespace {

TEST_F(SongViewTest, Screenshots_FourTrackTakeInBothModesAtOneAndTwiceTheScale)
{
    for (const auto& [mode, modeName] :
         {std::pair{SongMode::ModeRandom, "random"}, std::pair{SongMode::ModeConditional, "conditional"}}) {
        TStochordWindow& window = startWith(mode);
        QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, view().LaneRect(0).center());
        QApplication::processEvents();
        const double screenScale = window.Widget()->devicePixelRatioF();
        const auto file =
            screenshot(*window.Widget(), std::string("song-view-") + modeName + "-" +
                                             std::to_string(static_cast<int>(screenScale)) + "x");
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(QImage(QString::fromStdString(file.string())).width(),
                  static_cast<int>(window.Widget()->width() * screenScale));

        // Twice the screen's scale, drawn as a display of that density would.
        const double ratio = 2 * screenScale;
        QImage image(view().size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        {
            QPainter painter(&image);
            view().Render(painter, ratio);
        }
        const auto twice = std::filesystem::path(STOCHORD_BINARY_DIR) / "screenshots" /
                           (std::string("song-view-") + modeName + "-" +
                            std::to_string(static_cast<int>(ratio)) + "x-view.png");
        EXPECT_TRUE(image.save(QString::fromStdString(twice.string())));
        songState() = SongState{};
        window.View()->SongReplaced();
    }
}

// The main window over the whole of a screen of a given size, as ctest runs
// it (1920 x 1200 and 1366 x 768, at 1x and 2x): a take of four tracks, drums
// among them, in the conditional mode so the panel shows its heat maps.
TEST_F(SongViewTest, ScreenSized_FourTrackTakeWithDrums)
{
    const char* suffix = std::getenv("STOCHORD_SCREENSHOT_SUFFIX");
    if (suffix == nullptr)
        GTEST_SKIP() << "run by ctest on a screen of a given size";
    TStochordWindow& window = startWith(SongMode::ModeConditional);
    const QRect available = window.Widget()->screen()->availableGeometry();
    window.Widget()->setGeometry(available);
    QApplication::processEvents();
    ASSERT_TRUE(panel().isVisible());
    EXPECT_GE(view().height(), panel().height()) << "the lanes keep most of the height";
    // Every lane can be brought into sight, its keyboard beside it.
    for (std::size_t t = 0; t < 4; ++t) {
        view().ShowLane(t);
        EXPECT_TRUE(view().rect().contains(view().LabelStripRect(t).topLeft())) << t;
        EXPECT_GE(view().KeyAxisRect(t).height(), int(roll::kLeastRows * view().SemitoneHeight()) - 1);
    }
    view().ShowLane(0);
    QTest::mouseMove(&view(), view().LaneRect(0).center());
    QApplication::processEvents();
    EXPECT_FALSE(screenshot(*window.Widget(), std::string("song-view-screen") + suffix).empty());
}

} // namespace
} // namespace stochord::test
