// The main window's song view on its own: what follows the song, scrolling
// and zooming, the weights panel's numbers, and saving the picture.
#include "tests/app/SongViewFixture.h"

#include "app/LaneLockButtons.h"
#include "app/TakeNavigator.h"
#include "model/MusicVocabulary.h"
#include "resources/CommandIds.h"
#include "songfile/SongFile.h"
#include "tests/support/core/ScratchDirectory.h"

#include <QFontMetrics>
#include <QImageReader>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <fstream>
#include <map>
#include <set>

namespace stochord::test {
namespace {

// Sends one wheel event straight to the widget and returns once it has been handled, so a test can
// read the new state on the next line. Qt counts 120 units of angle to a notch: steps 2 gives 240,
// away from the user, and steps -1 gives -120, which the tests use to scroll on.
void wheel(QWidget& widget, QPoint at, int steps, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(QPointF(at), QPointF(widget.mapToGlobal(at)), QPoint(), QPoint(0, 120 * steps),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

TEST_F(SongViewTest, LanesFollowTheSong_OneLanePerTrackInSongOrder)
{
    // No take is published here, so the lanes and the header must come from the song alone.
    TStochordWindow& window = startWith(SongMode::ModeRandom, false);
    EXPECT_TRUE(view().HeaderText().startsWith("Random mode, 4 tracks")) << view().HeaderText().toStdString();
    for (std::size_t t = 0; t < 4; ++t) {
        view().ShowLane(t);
        // The lane's centre is hit-tested in the view's own coordinates, so the lane has to be
        // scrolled into sight first.
        EXPECT_EQ(view().TrackAt(view().LaneRect(t).center()), std::optional<std::size_t>(t));
    }
    EXPECT_FALSE(view().TrackAt(view().LaneRect(4).center())) << "no fifth lane";
    // The span bar starts at the track's start measure: Chords (the 4th) starts at measure 3.
    const double measure = 1920.0; // 4/4: 480 ticks a measure, measures 1 and 2 before it
    EXPECT_NEAR(view().XOfTick(measure), view().LaneRect(0).left() + measure * view().PixelsPerTick(), 0.5);

    // File New empties the view; its mode goes with the song.
    press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(view().HeaderText().startsWith("No mode chosen, 0 tracks"));
    // The same spot that hit the first track before must now hit nothing, which shows that the
    // lanes went with the song and not just the header text.
    EXPECT_FALSE(view().TrackAt(view().LaneRect(0).center()));

    // A song opened from a file brings its lanes; no take comes with it.
    const ScratchDirectory dir;
    // The song is built apart from songState() and reaches the window through the file, so the
    // lanes seen afterwards were read back from disk.
    SongState saved = fourTrackSong(SongMode::ModeConditional);
    saved.fileName = (dir.path() / "four.skd").string();
    ASSERT_EQ(writeSongFile(saved.fileName, saved), SongWriteResult::Ok);
    window.OpenSongFile(saved.fileName);
    EXPECT_TRUE(view().HeaderText().startsWith("Conditional mode, 4 tracks"));
    EXPECT_EQ(view().CurrentTake(), nullptr);
    view().ShowLane(3);
    EXPECT_TRUE(view().TrackAt(view().LaneRect(3).center()));
}

TEST_F(SongViewTest, WheelAndKeys_ScrollAndZoom_KeepingTheTickUnderTheMouse)
{
    // The steps below build on one another: each scroll or zoom starts from where the last one
    // left the view, so moving or dropping one changes what the later checks mean.
    TStochordWindow& window = startWith(SongMode::ModeRandom);
    window.Widget()->resize(620, 300); // room for about two of the four lanes
    QApplication::processEvents();
    SongView& v = view();
    const int plotWidth = v.PlotRect().width();
    // The time axis covers at least 480 * 8 = 3840 ticks and grows with the take: one ending at
    // tick 3900 makes the end 3900.
    const double end = std::max(480.0 * 8, double(v.CurrentTake()->endTick())); // a last note may run over
    // The scale before any zooming is kept as the baseline; the 0 key and zooming far out must
    // both come back to it.
    const double fit = v.PixelsPerTick();
    EXPECT_NEAR(fit * end, plotWidth, 1e-6) << "the whole song fills the width";

    // Ctrl+wheel zooms in around the mouse: the tick under it stays put.
    const QPoint mouse(300, 60);
    // Read before the zoom, as the same x stands for another tick once the scale has changed.
    const double tickUnderMouse = v.TickOfX(mouse.x());
    wheel(v, mouse, 2, Qt::ControlModifier);
    EXPECT_GT(v.PixelsPerTick(), fit * 1.5);
    EXPECT_NEAR(v.XOfTick(tickUnderMouse), mouse.x(), 0.5);

    // Plain wheel scrolls the lanes, Shift+wheel scrolls time.
    wheel(v, mouse, -1, Qt::NoModifier);
    // One notch moves the lanes by exactly the wheel step. That needs more lanes than fit in the
    // window, hence the small height set above; with all lanes in sight there would be nothing to
    // scroll.
    EXPECT_EQ(v.FirstVisibleLanePixel(), SongView::kWheelLanePixels);
    // Time can scroll here because the view is still zoomed in; at the whole-song scale the plot
    // already holds every tick.
    const double before = v.FirstVisibleTick();
    wheel(v, mouse, -1, Qt::ShiftModifier);
    EXPECT_GT(v.FirstVisibleTick(), before);

    // Keys: Home, End, + and -, 0 for the whole song, arrows.
    QTest::keyClick(&v, Qt::Key_Home);
    EXPECT_EQ(v.FirstVisibleTick(), 0.0);
    QTest::keyClick(&v, Qt::Key_End);
    // The first visible tick plus the ticks the plot is wide gives the tick at its right edge,
    // which End must put at the end of the song.
    EXPECT_NEAR(v.FirstVisibleTick() + plotWidth / v.PixelsPerTick(), end, 1e-6);
    QTest::keyClick(&v, Qt::Key_Left);
    // Left steps back from the end, so the end of the song must now lie beyond the view's right
    // edge.
    EXPECT_GT(v.XOfTick(end), v.width());
    const double zoomed = v.PixelsPerTick();
    QTest::keyClick(&v, Qt::Key_Plus);
    EXPECT_GT(v.PixelsPerTick(), zoomed);
    QTest::keyClick(&v, Qt::Key_Minus);
    // Minus must undo Plus exactly, or repeated zooming in and out would drift.
    EXPECT_NEAR(v.PixelsPerTick(), zoomed, 1e-9);
    QTest::keyClick(&v, Qt::Key_Up);
    // The lanes were moved down by one wheel notch so far, so a single Up has to cover at least
    // that much and stop at 0.
    EXPECT_EQ(v.FirstVisibleLanePixel(), 0);
    QTest::keyClick(&v, Qt::Key_PageDown);
    EXPECT_GT(v.FirstVisibleLanePixel(), 0);
    QTest::keyClick(&v, Qt::Key_0);
    EXPECT_DOUBLE_EQ(v.PixelsPerTick(), fit);
    EXPECT_EQ(v.FirstVisibleTick(), 0.0);
    // Zooming out stops at the whole song.
    wheel(v, mouse, -5, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(v.PixelsPerTick(), fit);
}

// The key axes name every C in sight and, from a semitone of 4 px on, the
// top and bottom rows in sight, at any zoom and lane size; names never
// overlap nor stand half outside the axis in sight.
TEST_F(SongViewTest, KeyAxes_NameEveryCAndTheEdgeRows_AtEveryZoomAndLaneSize)
{
    // Semitone heights run from 4 to 24 px, with lanes from 3 rows to 30, so names are tried both
    // where they crowd each other and where a lane is larger than the space in sight.
    const struct {
        double semitone;
        int rows; // 0: as the lane comes
    } cases[] = {{4, 0}, {4, 3}, {6, 0}, {6, 5}, {9, 13}, {12, 0}, {12, 4}, {24, 0}, {24, 3}, {24, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "semitone " << c.semitone << ", rows " << c.rows);
        startWith(SongMode::ModeRandom);
        application.StochordWindow()->Widget()->resize(760, 560);
        QApplication::processEvents();
        SongView& v = view();
        // The zoom takes a factor, not a height, so the wanted height is divided by the present
        // one: from 6 px to 24 px the factor is 4. The assertion after it catches a height the
        // view would have clamped.
        v.ZoomKeysBy(c.semitone / v.SemitoneHeight());
        ASSERT_NEAR(v.SemitoneHeight(), c.semitone, 1e-9);
        for (std::size_t track = 0; track < songState().tracks.count(); ++track) {
            if (c.rows > 0)
                v.SetLaneRows(track, c.rows);
            v.ShowLane(track);
            SCOPED_TRACE(testing::Message() << "track " << track);
            const QRect axis = v.KeyAxisRect(track);
            // The part of the axis in sight is cut by the ruler above and the horizontal scroll
            // bar below. QRect::bottom() is the last pixel inside, so 1 is added to get the edge
            // after it.
            const double top = std::max(axis.top(), v.RulerRect().bottom() + 1);
            const double bottom = std::min(axis.bottom() + 1, v.HorizontalBar()->geometry().top());
            const KeyRange keys = v.LaneKeys(track);
            const auto labels = v.KeyLabels(track);
            std::map<int, QRectF> named;
            for (const auto& label : labels) {
                EXPECT_GE(label.place.top(), top - 1e-9) << label.text.toStdString();
                EXPECT_LE(label.place.bottom(), bottom + 1e-9) << label.text.toStdString();
                // Each label is compared with those already accepted, so every pair is checked
                // once. Both boxes are trimmed by 1 px above and below, which lets names touch:
                // one ending at 20 and the next starting at 18.5 become 19 and 19.5 and pass.
                for (const auto& [key, place] : named)
                    EXPECT_FALSE(place.adjusted(0, 1, 0, -1).intersects(label.place.adjusted(0, 1, 0, -1)))
                        << key << " and " << label.key;
                named[label.key] = label.place;
            }
            // YOfKey gives the top edge of a row, so a row counts as in sight when the whole
            // semitone from there down fits, with half a pixel to spare for rounding.
            const auto inSight = [&](int key) {
                const double y = v.YOfKey(track, key);
                return y >= top - 0.5 && y + c.semitone <= bottom + 0.5;
            };
            // Walks down from the highest key to the first row wholly in sight, then up from the
            // lowest. With none in sight in keys 48 to 60, high ends at 47 and low stays at 48,
            // which is the case skipped below.
            int high = keys.high;
            while (high >= keys.low && !inSight(high))
                --high;
            int low = keys.low;
            while (low <= high && !inSight(low))
                ++low;
            if (high < low)
                continue; // the lane is out of sight
            // Two edge names need two text heights. With a 15 px font and 20 px in sight they
            // cannot both stand without overlapping, so nothing is demanded then.
            const double height = QFontMetrics(v.font()).height();
            if (bottom - top >= 2 * height) {
                EXPECT_EQ(named.count(high), 1u) << "top row " << high;
                EXPECT_EQ(named.count(low), 1u) << "bottom row " << low;
            }
            const bool drums = songState().tracks.at(track).channel == 10;
            // For a drum track the condition fails at once and no C is looked for, since its rows
            // carry drum names.
            for (int key = low; key <= high && !drums; ++key) {
                const double middle = v.YOfKey(track, key) + c.semitone / 2;
                // A C must be named only where its name has room: its middle more than 1.5 text
                // heights from the top of either edge row, and the whole text inside the axis.
                // With a 15 px font that is 22.5 px; nearer ones may give way to the edge names.
                const bool clear = std::abs(middle - v.YOfKey(track, high)) > 1.5 * height &&
                                   std::abs(middle - v.YOfKey(track, low)) > 1.5 * height &&
                                   middle - height / 2 >= top && middle + height / 2 <= bottom;
                if (key % 12 == 0 && clear) {
                    EXPECT_EQ(named.count(key), 1u) << "C at " << key;
                }
            }
        }
        if (c.semitone == 24 && c.rows == 3)
            screenshot(*application.StochordWindow()->Widget(), "key-names-zoomed-small-lanes");
    }
}

// A right-click chooses the lane it is on, as its menu works on that lane;
// focus coming back from the menu chooses none of its own.
TEST_F(SongViewTest, RightClick_ChoosesTheLaneUnderIt_AndFocusBackFromAMenuChoosesNone)
{
    startWith(SongMode::ModeRandom);
    SongView& v = view();
    // Starting with nothing selected makes a selection caused by the focus event visible.
    v.SelectTrack(std::nullopt);
    QFocusEvent back(QEvent::FocusIn, Qt::PopupFocusReason);
    QApplication::sendEvent(&v, &back);
    EXPECT_EQ(v.SelectedTrack(), std::nullopt);
    // Neither lane is the first, so a view that fell back to lane 0 would be noticed, and going
    // from 2 to 1 shows that a later right-click replaces the earlier choice.
    for (const std::size_t lane : {std::size_t{2}, std::size_t{1}}) {
        v.ShowLane(lane);
        QTest::mousePress(&v, Qt::RightButton, Qt::NoModifier, v.LaneRect(lane).center());
        QTest::mouseRelease(&v, Qt::RightButton, Qt::NoModifier, v.LaneRect(lane).center());
        EXPECT_EQ(v.SelectedTrack(), std::optional<std::size_t>(lane));
        QApplication::sendEvent(&v, &back);
        EXPECT_EQ(v.SelectedTrack(), std::optional<std::size_t>(lane)) << "still the lane right-clicked";
    }
}

// Edit, "Middle C Named C4" and the others: the axes name every C by the
// choice at once, one item is checked, and the choice holds for the program.
TEST_F(SongViewTest, MiddleCNamed_RenamesTheAxesAtOnce_WithOneItemChecked)
{
    startWith(SongMode::ModeRandom);
    TStochordWindow& window = *application.StochordWindow();
    EXPECT_TRUE(window.IsMenuItemChecked(CM_KEY_NAMES_C5)) << "C5 until chosen otherwise";
    // C5 comes last on purpose: the choice holds for the whole program, so the loop ends with the
    // naming it began with and later tests in the same process still see it.
    const struct {
        int command;
        int shift; // octave number of MIDI key 60 less 5
    } cases[] = {{CM_KEY_NAMES_C4, -1}, {CM_KEY_NAMES_C3, -2}, {CM_KEY_NAMES_C5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(window.ChooseMenuItem(c.command));
        for (const int item : {CM_KEY_NAMES_C5, CM_KEY_NAMES_C4, CM_KEY_NAMES_C3})
            EXPECT_EQ(window.IsMenuItemChecked(item), item == c.command) << item;
        // Counts the names checked, since a view without any C label would otherwise pass the loop
        // untested.
        std::size_t named = 0;
        for (std::size_t track = 0; track < songState().tracks.count(); ++track) {
            if (songState().tracks.at(track).channel == 10)
                continue; // drums go by their names
            view().ShowLane(track);
            for (const auto& label : view().KeyLabels(track)) {
                if (label.key % 12 != 0)
                    continue;
                // MIDI key 60 gives 60 / 12 = 5, so the shifts 0, -1 and -2 make it C5, C4 and C3.
                EXPECT_EQ(label.text.toStdString(), "C" + std::to_string(label.key / 12 + c.shift));
                ++named;
            }
        }
        EXPECT_GT(named, 0u);
        // Note 0 in octave 4 is the same key 60, by 12 * 4 + 12, so this name must match the one
        // on the axes.
        EXPECT_EQ(noteName(0, 4), "C" + std::to_string(5 + c.shift)) << "the dialogs' names too";
    }
}

// The frame round the selected lane lies in the gaps about it: its top and
// bottom rows, and the notes on them, are drawn whole.
TEST_F(SongViewTest, SelectedLanesFrame_LeavesItsTopAndBottomRowsWhole)
{
    startWith(SongMode::ModeRandom);
    SongView& v = view();
    for (const std::size_t lane : {std::size_t{0}, std::size_t{1}}) {
        SCOPED_TRACE(lane);
        v.ShowLane(lane);
        // Both pictures are taken at the same scroll position and differ in the selection alone,
        // so any changed pixel comes from the frame.
        v.SelectTrack(std::nullopt);
        const QImage plain = v.grab().toImage();
        v.SelectTrack(lane);
        const QImage framed = v.grab().toImage();
        const double ratio = framed.devicePixelRatio();
        // The label strip at the lane's top is left out; what has to stay unchanged is the rows
        // beneath it.
        const QRect rows = v.LaneRect(lane).adjusted(0, SongView::kLabelHeight, 0, 0);
        // Samples every 7th column on each line, 2 px in from the sides. Positions are in the
        // view's units and are multiplied by the ratio to reach the image's own pixels: x 100 at
        // ratio 2 is pixel 200.
        std::size_t changed = 0;
        for (int y = rows.top(); y <= rows.bottom(); ++y)
            for (int x = rows.left() + 2; x < rows.right() - 2; x += 7)
                changed += plain.pixel(QPoint(int(x * ratio), int(y * ratio))) !=
                           framed.pixel(QPoint(int(x * ratio), int(y * ratio)));
        EXPECT_EQ(changed, 0u) << "the frame covers the lane's rows";
        // Two units under the last row lies in the gap after the lane. Without this check the test
        // would also pass if no frame were drawn at all.
        const int below = int((rows.bottom() + 2) * ratio);
        EXPECT_NE(plain.pixel(QPoint(int(rows.center().x() * ratio), below)),
                  framed.pixel(QPoint(int(rows.center().x() * ratio), below)))
            << "the frame is drawn under the lane";
    }
}

// The panel's numbers, as drawn and as its tooltips give them, against
// counts made here from the take's notes.
TEST_F(SongViewTest, WeightsPanel_ShowsTheHoveredTracksWeightsAgainstItsDrawsInBothModes)
{
    for (const SongMode mode : {SongMode::ModeRandom, SongMode::ModeConditional}) {
        const bool conditional = mode == SongMode::ModeConditional;
        startWith(mode);
        ASSERT_TRUE(panel().isVisible()) << "a take brings the panel";
        EXPECT_EQ(panel().TrackIndex(), std::optional<std::size_t>(0))
            << "the first track until one is pointed at";
        const auto take = view().CurrentTake();
        ASSERT_NE(take, nullptr);
        for (const std::size_t track : {std::size_t{0}, std::size_t{3}}) {
            view().ShowLane(track);
            QTest::mouseMove(&view(), view().LaneRect(track).center());
            ASSERT_EQ(panel().TrackIndex(), std::optional<std::size_t>(track));
            const Track& settings = songState().tracks.at(track);
            // Takes hold MIDI keys while the note table counts from the track's octave. Octave 4
            // gives an offset of 60, so key 64 is note 4.
            const int offset = 12 * settings.octave + 12;
            const auto& notes = take->tracks[track].notes;

            std::map<std::pair<int, int>, std::uint64_t> keys; // (from, to), from 255 in random mode
            std::map<int, std::uint64_t> rowTotals;
            // In conditional mode a draw depends on the note before it, so the first note is not
            // counted. Notes 0, 2, 0 count as 0 to 2 and 2 to 0 there, but as two 0s and one 2 in
            // random mode.
            for (std::size_t n = conditional ? 1 : 0; n < notes.size(); ++n) {
                const int from = conditional ? notes[n - 1].key - offset : 255;
                ++keys[{from, notes[n].key - offset}];
                ++rowTotals[from];
            }
            std::map<std::pair<int, int>, std::uint64_t> weights;
            std::map<int, std::uint64_t> weightTotals;
            // Random mode puts all entries in the one row 255 whatever their own from, and entries
            // for the same pair add up.
            for (const WeightEntry& entry : settings.noteTable.entries()) {
                const int from = conditional ? entry.from : 255;
                weights[{from, entry.to}] += entry.weight;
                weightTotals[from] += entry.weight;
            }

            const auto& rows = panel().Stats().keys;
            ASSERT_FALSE(rows.empty());
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const auto& row = rows[r];
                const std::pair<int, int> pair{row.from, row.to};
                // Looking up a pair that was never drawn yields 0, which is what the panel must
                // show for a note with a weight but no draw.
                EXPECT_EQ(row.drawn, keys[pair]);
                EXPECT_EQ(row.weight, weights[pair]);
                // A row can have weights yet no draws when its from note never came before
                // another; its share is then 0 rather than a division by zero.
                const double drawnShare =
                    rowTotals[row.from] ? double(keys[pair]) / double(rowTotals[row.from]) : 0.0;
                // Shares are taken within a row: weights 3 and 1 from the same note are 75.0% and
                // 25.0%.
                const double weightShare = double(weights[pair]) / double(weightTotals[row.from]);
                const QString tip = panel().ToolTipAt(panel().MarkRect(true, r).center());
                const QString expected =
                    QStringLiteral("weight %1 (%2%").arg(weights[pair]).arg(weightShare * 100, 0, 'f', 1);
                EXPECT_TRUE(tip.contains(expected)) << tip.toStdString() << " / " << expected.toStdString();
                EXPECT_TRUE(tip.contains(
                    QStringLiteral("drawn %1 (%2%").arg(keys[pair]).arg(drawnShare * 100, 0, 'f', 1)))
                    << tip.toStdString();
                if (conditional) {
                    EXPECT_EQ(panel().ToolTipAt(panel().DrawnCellRect(true, r).center()), tip)
                        << "the drawn map's cell tells the same numbers";
                }
            }
            if (conditional) {
                // Every cell speaks, those without a weight too, and the scale has its legend.
                const auto& stats = panel().Stats().keys;
                // The map is a grid of every from against every to, so it has cells for pairs that
                // the statistics do not list.
                std::set<int> froms, tos;
                for (const auto& row : stats) {
                    froms.insert(row.from);
                    tos.insert(row.to);
                }
                int empty = 0;
                for (const int from : froms) {
                    for (const int to : tos) {
                        const QRect cell =
                            panel().CellRect(true, false, std::uint8_t(from), std::uint8_t(to));
                        ASSERT_FALSE(cell.isEmpty()) << from << " " << to;
                        const QString tip = panel().ToolTipAt(cell.center());
                        EXPECT_FALSE(tip.isEmpty()) << from << " " << to;
                        if (tip.contains(QStringLiteral("no weight")))
                            ++empty;
                    }
                }
                // With 3 froms, 4 tos and 9 listed pairs, 12 - 9 = 3 cells must say they have no
                // weight.
                EXPECT_EQ(empty, int(froms.size() * tos.size() - stats.size())) << "each empty cell says so";
                EXPECT_FALSE(panel().LegendRect().isEmpty());
                EXPECT_TRUE(
                    panel().ToolTipAt(panel().LegendRect().center()).contains(QStringLiteral("share")));
            }
            const auto& lengths = panel().Stats().lengths;
            ASSERT_FALSE(lengths.empty());
            EXPECT_FALSE(panel().ToolTipAt(panel().MarkRect(false, 0).center()).isEmpty());
            std::uint64_t drawnLengths = 0;
            for (const auto& row : lengths)
                drawnLengths += row.drawn;
            // Lengths are counted like keys: one for each note, less the first in conditional
            // mode.
            EXPECT_EQ(drawnLengths, conditional ? notes.size() - 1 : notes.size());
        }
        // The empty song must take the panel's track away, and the next mode then starts without
        // anything left from this one.
        songState() = SongState{};
        application.StochordWindow()->View()->SongReplaced();
        EXPECT_FALSE(panel().HasTrack());
    }
}

TEST_F(SongViewTest, SavePicture_WritesPngOrSvgByTheNamesExtension)
{
    TStochordWindow& window = startWith(SongMode::ModeConditional);
    const ScratchDirectory dir;
    // The capital letters check that the extension is matched without regard to case.
    const auto png = dir.path() / "roll.PNG";
    // The answer has to be queued before SavePicture opens the dialog. Forgetting the record
    // afterwards makes the count of one below cover this save alone.
    driver.ExpectFileDialog(FileDialogKind::SaveAs, png.string());
    driver.ForgetRecord();
    window.SavePicture();
    ASSERT_EQ(driver.Recorded(InteractionKind::FileDialog).size(), 1u);
    EXPECT_EQ(driver.Recorded(InteractionKind::FileDialog)[0].caption, "Save Picture")
        << "named after what it does, not \"File Save As\"";
    QImageReader reader(QString::fromStdString(png.string()));
    EXPECT_EQ(reader.format(), "png");
    // The picture has the screen's real pixels: a view of 700 x 400 at ratio 2 is saved as 1400 x
    // 800.
    EXPECT_EQ(reader.size(), view().size() * view().devicePixelRatioF());

    const auto svg = dir.path() / "roll.svg";
    driver.ExpectFileDialog(FileDialogKind::SaveAs, svg.string());
    window.SavePicture();
    std::ifstream in(svg);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("Take 1"), std::string::npos) << "the header is text in the picture";
    EXPECT_EQ(text.find("<image"), std::string::npos) << "notes and lanes are shapes, not one bitmap";

    // A name without either extension becomes a PNG.
    driver.ExpectFileDialog(FileDialogKind::SaveAs, (dir.path() / "plain").string());
    window.SavePicture();
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "plain.png"));

    // The folder does not exist, so writing fails, and the message must name the full path and the
    // system's reason.
    driver.ExpectFileDialog(FileDialogKind::SaveAs, (dir.path() / "missing" / "x.png").string());
    driver.ExpectMessageBox("Cannot write the picture " + (dir.path() / "missing" / "x.png").string() +
                            ".\nNo such file or directory");
    window.SavePicture();
}

// Kept tracks belong to the takes, not to the song file: keeping is an undo
// step that leaves an opened song saved, however it is undone and redone.
TEST_F(SongViewTest, KeepAndRelease_AreUndoSteps_ThatLeaveTheSongSaved)
{
    // The song is opened through the dialog instead of being put into songState(), as the test
    // needs a song that has a file and counts as unmodified.
    TStochordWindow& window = start();
    window.Widget()->resize(760, 460);
    const ScratchDirectory dir;
    const auto path = dir.path() / "four.skd";
    ASSERT_EQ(writeSongFile(path, fourTrackSong(SongMode::ModeRandom)), SongWriteResult::Ok);
    driver.ExpectFileDialog(FileDialogKind::Open, path.string());
    window.CmOpen();
    ASSERT_EQ(songState().tracks.count(), 4u);
    ASSERT_FALSE(songState().modified);
    TakeReadResult read = readTake(firstGenerateMidi(songState(), 0));
    ASSERT_TRUE(read.ok);
    window.Takes().publishTake(std::move(read.take));
    QApplication::processEvents();
    // Taken after the take is published, so a caption that changes later can only come from the
    // steps below.
    const std::string caption = window.GetCaption();

    SongView& v = view();
    // The K key is sent to the view and acts on its selected track, so both are set first. Index 1
    // appears as Track 2 in the menu texts.
    v.setFocus(Qt::TabFocusReason);
    v.SelectTrack(std::size_t{1});
    QToolButton* keep = window.Locks()->Button(1);
    ASSERT_NE(keep, nullptr);
    // One run of steps, each starting from the state the last one left: keep, undo, redo, release,
    // undo. The last undo takes back the release alone, so the track is kept again and the earlier
    // keep is the next step to undo.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool kept;
        const char* undo;
        const char* redo;
    } presses[] = {
        {Qt::Key_K, Qt::NoModifier, true, "&Undo Keep Track 2\tCtrl+Z", "Re&do\tCtrl+Y"},
        {Qt::Key_Z, Qt::ControlModifier, false, "&Undo\tCtrl+Z", "Re&do Keep Track 2\tCtrl+Y"},
        {Qt::Key_Y, Qt::ControlModifier, true, "&Undo Keep Track 2\tCtrl+Z", "Re&do\tCtrl+Y"},
        {Qt::Key_K, Qt::NoModifier, false, "&Undo Release Track 2\tCtrl+Z", "Re&do\tCtrl+Y"},
        {Qt::Key_Z, Qt::ControlModifier, true, "&Undo Keep Track 2\tCtrl+Z", "Re&do Release Track 2\tCtrl+Y"},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.undo);
        // Plain keys go straight to the view, those with Ctrl through the fixture's press. That
        // call needs this-> because the loop variable has the same name.
        if (press.modifiers == Qt::NoModifier)
            QTest::keyClick(&v, press.key);
        else
            this->press(press.key, press.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(window.Navigator().IsKept(1), press.kept);
        EXPECT_EQ(keep->isChecked(), press.kept) << "the lane's button follows";
        EXPECT_EQ(window.MenuItemText(CM_UNDO), press.undo);
        EXPECT_EQ(window.MenuItemText(CM_REDO), press.redo);
        // Checked after every step, undo and redo included, since any of them could mark the song
        // as changed.
        EXPECT_FALSE(songState().modified);
        EXPECT_EQ(window.GetCaption(), caption);
        EXPECT_EQ(songState().tracks.count(), 4u) << "the song stays as opened";
        EXPECT_NE(v.CurrentTake(), nullptr) << "the take stays in view";
    }
}

} // namespace
} // namespace stochord::test
