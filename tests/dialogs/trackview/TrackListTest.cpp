#include "tests/dialogs/trackview/TrackViewFixture.h"

#include "platform/TabListDelegate.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QListWidget>
#include <QtGlobal>

#include <algorithm>
#include <vector>

// The pictures live in the window layer's static library, whose resource
// initialiser nothing else pulls into this binary.
static void loadPictures()
{
    Q_INIT_RESOURCE(resources);
}

namespace stochord::test {
namespace {

std::string spaces(std::size_t n)
{
    return std::string(n, ' ');
}

TEST_F(TrackViewTest, CaptionNamesTheModeAndAnyOtherModeCountsAsRandom)
{
    const struct {
        SongMode mode;
        const char* caption;
    } cases[] = {
        {SongMode::ModeRandom, "Track View for Random Probabilities"},
        {SongMode::ModeConditional, "Track View for Conditional Probabilities"},
        {SongMode::ModeNone, "Track View for Random Probabilities"},
    };
    for (const auto& c : cases) {
        songState().mode = c.mode;
        const ScriptedTrackView dialog(&mainWindow, {});
        EXPECT_EQ(dialog.GetCaption(), c.caption) << "mode " << static_cast<int>(c.mode);
    }
}

TEST_F(TrackViewTest, FormatTrackLinePadsTheColumnsAndCutsPatchAndDescription)
{
    const std::string fortyFive = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrs";
    const struct {
        Track track;
        std::string line;
    } cases[] = {
        {keyedTrack(1, 12, 3, 58, "Bass line"), // "Tuba" ends in 12 blanks of its own
         " 001    012    03    Tuba" + spaces(16) + "\t Bass line" + spaces(31)},
        {keyedTrack(7, 9, 10, 5, "Kit"), // channel 10 is the drums whatever the patch
         " 007    009    10    Drums" + spaces(15) + "\t Kit" + spaces(37)},
        {keyedTrack(1, 2, 1, 27, fortyFive), // a 19-character name shows whole; 45 characters show 39
         " 001    002    01    Elec Guitar (clean) \t " + fortyFive.substr(0, 39) + " "},
        {keyedTrack(1, 2, 1, 200, ""), // past the patch list: no name
         " 001    002    01    " + spaces(20) + "\t " + spaces(40)},
        {keyedTrack(999, 999, 16, 128, "Caf\xE9"), // a Windows-1252 byte becomes one character
         " 999    999    16    Drums" + spaces(15) + "\t Caf\u00e9" + spaces(36)},
    };
    const ScriptedTrackView dialog(&mainWindow, {});
    for (const auto& c : cases) {
        EXPECT_EQ(dialog.FormatTrackLine(c.track), c.line);
    }
}

TEST_F(TrackViewTest, LinesAreSpokenAsSentencesWithWholePatchNames)
{
    const struct {
        Track track;
        std::string spoken;
    } cases[] = {
        {keyedTrack(1, 4, 1, 0, "Piano Melody"),
         "measures 1 to 4, channel 1, Acoustic Grand Piano, Piano Melody"},
        {keyedTrack(7, 9, 10, 5, "Kit"), "measures 7 to 9, channel 10, Drums, Kit"},
        {keyedTrack(1, 12, 3, 58, "  Bass line  "), "measures 1 to 12, channel 3, Tuba, Bass line"},
        {keyedTrack(2, 3, 4, 33, "   "), "measures 2 to 3, channel 4, Electric Bass (finger)"},
        {keyedTrack(1, 2, 1, 0, "Caf\xE9"), "measures 1 to 2, channel 1, Acoustic Grand Piano, Caf\u00e9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TTrackViewDialog::SpokenTrackLine(c.track), c.spoken);
    }
    // The list's lines carry it as their accessible text.
    givenSong({keyedTrack(1, 4, 1, 0, "Piano Melody")});
    run([](DialogProbe& probe) {
        auto* list = qobject_cast<QListWidget*>(probe.Control<TListBox>(kList)->Widget());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->item(0)->data(Qt::AccessibleTextRole).toString().toStdString(),
                  "measures 1 to 4, channel 1, Acoustic Grand Piano, Piano Melody");
        probe.Click(kOk);
    });
}

TEST_F(TrackViewTest, ListsTheTracksInTrackOrderWithNothingSelected)
{
    // given: two tracks that differ only in description, and an earlier one
    givenSong({keyedTrack(5, 8, 1, 0, "apple"), keyedTrack(5, 8, 1, 0, "Banana"), keyedTrack(1, 4)});

    run([](DialogProbe& probe) {
        const auto texts = lines(probe);
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0].substr(0, 11), " 001    004");
        EXPECT_NE(texts[1].find("Banana"), std::string::npos) << "capital B sorts before small a";
        EXPECT_NE(texts[2].find("apple"), std::string::npos);
        EXPECT_EQ(probe.Selected(kList), -1);
        probe.Click(kOk);
    });
}

TEST_F(TrackViewTest, TrackWithStartMeasureZeroFromAFileHidesEveryTrackButStaysInTheSong)
{
    // given: a song file brought a track that starts at measure 0; it sorts first
    givenSong({keyedTrack(2, 4, 1, 0, "Melody"), keyedTrack(0, 3, 1, 0, "Broken")});

    run(
        [](DialogProbe& probe) {
            EXPECT_TRUE(lines(probe).empty());
            probe.Click(kEdit); // the table is not empty, but nothing can be selected
            probe.Click(kOk);
        },
        {{"You Must Select a Track First."}});

    EXPECT_EQ(songState().tracks.count(), 2u);
    EXPECT_EQ(songState().mode, SongMode::ModeRandom);
}

// The list reads in the dialog's font (or larger), and every field is drawn
// from the left edge of its heading: found in the rendered pixels of the line.
TEST_F(TrackViewTest, HeadingsStandOverTheirColumnsInAReadableFont)
{
    givenSong({keyedTrack(999, 999, 16, 58, "Bass line")});

    run([](DialogProbe& probe) {
        auto* list = static_cast<QListWidget*>(probe.Control<TListBox>(kList)->Widget());
        QWidget* dialog = probe.Dialog().DialogWidget();
        EXPECT_GE(QFontInfo(list->font()).pixelSize(), QFontInfo(dialog->font()).pixelSize());
        EXPECT_GE(list->font().pointSizeF(), dialog->font().pointSizeF());

        const QString line = list->item(0)->text();
        const std::vector<ListColumn> columns = probe.Control<TListBox>(kList)->Columns();
        const std::vector<QString> fields = TabListDelegate::fields(line, columns);
        ASSERT_EQ(fields.size(), 5u);
        EXPECT_EQ(fields[0], QStringLiteral("999"));
        EXPECT_EQ(fields[1], QStringLiteral("999"));
        EXPECT_EQ(fields[2], QStringLiteral("16"));
        EXPECT_EQ(fields[4], QStringLiteral("Bass line"));

        list->setCurrentRow(-1);
        const QImage row = list->viewport()->grab(list->visualItemRect(list->item(0))).toImage();
        const int viewportLeft = list->viewport()->mapTo(dialog, QPoint(0, 0)).x();
        const char* headings[] = {"Start", "End", "Ch", "Patch", "Description"};
        for (std::size_t i = 0; i < columns.size(); ++i) {
            double headingX = -1000;
            for (TControl* control : probe.Dialog().FindControls(206)) {
                if (control->GetText() == headings[i]) {
                    headingX = control->Widget()->geometry().x();
                }
            }
            // The first dark pixel at or right of the column's start.
            int ink = -1;
            for (int x = std::max(0, columns[i].x - 2); x < row.width() && ink < 0; ++x) {
                for (int y = 0; y < row.height() && ink < 0; ++y) {
                    if (qGray(row.pixel(x, y)) < 100) {
                        ink = x;
                    }
                }
            }
            EXPECT_NEAR(viewportLeft + ink, headingX, 3) << headings[i];
        }
        probe.Click(kOk);
    });
}

TEST_F(TrackViewTest, ScreenshotOfAFewTracks)
{
    loadPictures();
    givenSong({keyedTrack(1, 8, 1, 0, "Piano melody"), keyedTrack(1, 8, 10, 128, "Drum kit"),
               keyedTrack(5, 12, 2, 33, "Walking bass"),
               keyedTrack(9, 16, 3, 48, "Strings come in at the bridge"),
               keyedTrack(17, 24, 4, 73, "Flute solo with a description longer than the column")});

    run([](DialogProbe& probe) {
        probe.Select(kList, 2);
        EXPECT_FALSE(probe.Screenshot("track-view-dialog-401").empty());
        probe.Click(kOk);
    });
}

} // namespace
} // namespace stochord::test
