#pragma once

#include "app/SongView.h"
#include "app/WeightsPanel.h"
#include "generator/SongWriter.h"
#include "take/TakeReader.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/core/FourTrackSong.h"

#include <QApplication>

namespace stochord::test {

// The main window with the four-track song in `mode` and, when asked, the
// take its first Generate would write handed to the window as Generate does.
class SongViewTest : public MainWindowTest {
protected:
    TStochordWindow& startWith(SongMode mode, bool withTake = true)
    {
        TStochordWindow& window = start();
        window.Widget()->resize(760, 460);
        songState() = fourTrackSong(mode);
        window.View()->SongReplaced();
        if (withTake) {
            TakeReadResult read = readTake(firstGenerateMidi(songState(), 0));
            EXPECT_TRUE(read.ok);
            window.Takes().publishTake(std::move(read.take));
        }
        QApplication::processEvents();
        return window;
    }

    SongView& view() { return *application.StochordWindow()->View(); }
    WeightsPanel& panel() { return *application.StochordWindow()->Panel(); }
};

} // namespace stochord::test
