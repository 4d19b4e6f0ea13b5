// Pictures of the song view with a four-track take in both modes, at the
// screen's scale and at twice it, in <build>/screenshots/.
#include "tests/app/SongViewFixture.h"

#include "tests/support/DialogProbe.h"

#include <QImage>
#include <QPainter>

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

} // namespace
} // namespace stochord::test
