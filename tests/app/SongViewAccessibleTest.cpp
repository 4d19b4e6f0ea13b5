// The song view and the weights panel as a screen reader reads them, and
// the lanes stepped through with the keyboard.
#include "app/SongViewAccessible.h"
#include "tests/app/SongViewFixture.h"

#include "app/LaneLockButtons.h"
#include "app/TakeNavigator.h"
#include "resources/CommandIds.h"
#include "take/TakeReader.h"
#include "tests/support/DialogProbe.h"
#include "tests/support/core/TrackBuilder.h"

#include <QAccessible>
#include <QImage>
#include <QTest>
#include <QToolButton>

namespace stochord::test {
namespace {

// The interfaces are fetched once and asked again after the take and the playhead are published,
// so their texts must follow the window's present state and not the state at the time of the
// query.
TEST_F(SongViewTest, Lanes_ReadAsListItems_WithTheTakesNotes_AndThePlayheadAsAMeasure)
{
    startWith(SongMode::ModeRandom, false);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    // Lanes come first, in track order, and the playhead follows as the last child, so child(4)
    // below depends on there being four tracks.
    ASSERT_EQ(list->childCount(), 5) << "four lanes and the playhead";
    EXPECT_EQ(list->child(1)->role(), QAccessible::ListItem);
    EXPECT_EQ(list->child(1)->text(QAccessible::Name),
              QStringLiteral("Track 2, channel 2, Electric Bass (finger), Bass, measures 1 to 8"));
    // Child and index must be inverse to each other, as a screen reader goes both ways when it
    // moves through a list.
    EXPECT_EQ(list->indexOfChild(list->child(3)), 3);

    // With a take, each lane tells how many notes it drew.
    TakeReadResult read = readTake(firstGenerateMidi(songState(), 0));
    ASSERT_TRUE(read.ok);
    // Counted before the take is moved into publishTake, since read.take must not be relied on
    // afterwards. A count above zero is required so that the lane's name has real notes to tell
    // of.
    const std::size_t bassNotes = read.take.tracks.at(1).notes.size();
    ASSERT_GT(bassNotes, 0u);
    application.StochordWindow()->Takes().publishTake(std::move(read.take));
    EXPECT_EQ(list->child(1)->text(QAccessible::Name),
              QStringLiteral(
                  "Track 2, channel 2, Electric Bass (finger), Bass, measures 1 to 8, %1 notes in take %2")
                  .arg(bassNotes)
                  .arg(view().CurrentTake()->number));

    QAccessibleInterface* playhead = list->child(4);
    EXPECT_EQ(playhead->role(), QAccessible::ProgressBar);
    EXPECT_EQ(playhead->text(QAccessible::Value), QStringLiteral("stopped"));
    // At 480 ticks a measure, tick 1450 lies 10 ticks into the fourth measure. Measures are
    // counted from 1, so the value read below is 4 and not 3.
    application.StochordWindow()->Takes().publishPlayhead(480 * 3 + 10); // 4/4: measure 4 begins at 1440
    ASSERT_NE(playhead->valueInterface(), nullptr);
    EXPECT_EQ(playhead->valueInterface()->currentValue().toInt(), 4);
    EXPECT_TRUE(playhead->text(QAccessible::Value).startsWith(QStringLiteral("measure 4 of ")));
    application.StochordWindow()->Takes().publishPlayhead(std::nullopt);

    // The weights panel reads the numbers its tooltips give.
    view().SelectTrack(std::size_t{1});
    QAccessibleInterface* numbers = QAccessible::queryAccessibleInterface(&panel());
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->role(), QAccessible::List);
    // The panel's children match the lines of Readout() one for one, so an index into one is valid
    // in the other; the tab stop test below builds on the same match.
    ASSERT_EQ(numbers->childCount(), panel().Readout().size());
    ASSERT_GT(numbers->childCount(), 0);
    // Only the weight is looked for, and the whole name is printed on failure, so the rest of the
    // line may change its wording without breaking this check.
    EXPECT_TRUE(numbers->child(0)->text(QAccessible::Name).contains(QStringLiteral(": weight 40")))
        << numbers->child(0)->text(QAccessible::Name).toStdString();
}

// Focus, lane selection, accessible state and the weights panel must all agree on one track. The
// steps depend on the focus having selected lane 0 first.
TEST_F(SongViewTest, UpAndDown_StepThroughTheLanes_EnterEditsTheSelectedTrack)
{
    startWith(SongMode::ModeRandom);
    SongView& v = view();
    v.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(v.SelectedTrack(), std::optional<std::size_t>(0)) << "the focus arrives on the first lane";

    // The rows run in turn, each from the lane the one before left selected: 0 goes to 1, 2, 3,
    // stays at 3 on the fourth Down because the last lane does not wrap round, then goes back to
    // 2.
    const struct {
        Qt::Key press;
        std::size_t lane;
    } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 3}, {Qt::Key_Down, 3}, {Qt::Key_Up, 2}};
    for (const auto& step : steps) {
        QTest::keyClick(&v, step.press);
        EXPECT_EQ(v.SelectedTrack(), std::optional<std::size_t>(step.lane));
    }
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&v);
    // Lane 2 is where the last Up ended. Lane 1 was selected on the way down, so it shows that the
    // state is dropped when the selection moves on.
    EXPECT_TRUE(list->child(2)->state().selected);
    EXPECT_FALSE(list->child(1)->state().selected);
    EXPECT_EQ(panel().TrackIndex(), std::optional<std::size_t>(2)) << "the charts follow the lane";

    std::string edited;
    // The expectation has to be set before Return is pressed, because the probe reads and closes
    // the dialog that the key opens. The text is copied out to be compared once the dialog is
    // gone.
    driver.ExpectDialog(DLG_RANDOM_TRACK, [&edited](DialogProbe& probe) {
        edited = probe.Text(312);
        probe.Click(2);
    });
    QTest::keyClick(&v, Qt::Key_Return);
    EXPECT_EQ(edited, songState().tracks.at(2).descriptionText()); // the song keeps its tracks by start
}

// Three ways to a button must give one state: its letter on the selected lane, the accessible
// toggle action, and what the lane's name says. Lane 1 stays selected throughout, as the letters
// act on the selected lane.
TEST_F(SongViewTest, LaneButtons_AreNamedToggleButtonsOfTheirLane_SwitchedByTheirLetterOnTheSelectedLane)
{
    startWith(SongMode::ModeRandom);
    SongView& v = view();
    v.setFocus(Qt::TabFocusReason);
    v.SelectTrack(std::size_t{1});
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&v);
    QAccessibleInterface* lane = list->child(1);
    ASSERT_EQ(lane->childCount(), 3) << "Mute, Solo and, with a take, Keep";
    // The names count tracks from 1 while the lanes are indexed from 0, so lane 1 reads as Track
    // 2. The order here is the child order that the numbers 0, 1 and 2 stand for in the rest of
    // the test.
    const QString names[] = {QStringLiteral("Mute Track 2"), QStringLiteral("Solo Track 2"),
                             QStringLiteral("Keep Track 2")};
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* button = lane->child(i);
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->text(QAccessible::Name), names[i]);
        EXPECT_FALSE(button->text(QAccessible::Description).isEmpty()) << i;
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_TRUE(button->state().checkable);
        EXPECT_FALSE(button->state().checked) << i;
        EXPECT_EQ(button->parent(), lane) << i;
        EXPECT_EQ(lane->indexOfChild(button), i);
        // A button belongs to one lane only: another lane must answer -1 even though it has a
        // button of the same kind at the same place.
        EXPECT_EQ(list->child(2)->indexOfChild(button), -1) << "another lane's button";
        // Accessible rectangles are in screen coordinates, so the centre is mapped back into the
        // view before it is compared with the view's own rectangle.
        EXPECT_TRUE(v.rect().contains(v.mapFromGlobal(button->rect().center()))) << i;
    }
    EXPECT_EQ(list->child(0)->child(0)->text(QAccessible::Name), QStringLiteral("Mute Track 1"));

    // Each letter switches its button on the selected lane only; the bus reads the new state.
    QToolButton* keep = application.StochordWindow()->Locks()->Button(1);
    ASSERT_NE(keep, nullptr);
    // Mute and Solo are asked of the view. Keep counts as on only when both the tool button is
    // checked and the navigator holds the track as kept, so a button that changed its look alone
    // would not pass.
    const auto on = [&](int which) {
        switch (which) {
        case 0:
            return v.ButtonOn(1, LaneButton::Mute);
        case 1:
            return v.ButtonOn(1, LaneButton::Solo);
        default:
            return keep->isChecked() && application.StochordWindow()->Navigator().IsKept(1);
        }
    };
    // The lane's own name ends in what its buttons show.
    const QString plain = lane->text(QAccessible::Name);
    // The rows build on each other, and state is the whole ending of the name after that key. The
    // words keep the order muted, soloed, kept whichever key came last: with all three on, a
    // second M leaves ", soloed, kept". The last row is back at the plain name.
    const struct {
        Qt::Key key;
        int which;
        bool after;
        const char* state;
    } presses[] = {{Qt::Key_M, 0, true, ", muted"},
                   {Qt::Key_S, 1, true, ", muted, soloed"},
                   {Qt::Key_K, 2, true, ", muted, soloed, kept"},
                   {Qt::Key_M, 0, false, ", soloed, kept"},
                   {Qt::Key_K, 2, false, ", soloed"},
                   {Qt::Key_S, 1, false, ""}};
    for (const auto& press : presses) {
        QTest::keyClick(&v, press.key);
        EXPECT_EQ(on(press.which), press.after) << press.which;
        EXPECT_EQ(lane->child(press.which)->state().checked, press.after) << press.which;
        EXPECT_EQ(lane->text(QAccessible::Name), plain + QLatin1String(press.state));
        // The neighbours on both sides are watched after each key, so a letter that reached a lane
        // other than the selected one would show here.
        EXPECT_FALSE(v.ButtonOn(0, LaneButton::Mute) || v.ButtonOn(2, LaneButton::Solo));
    }
    EXPECT_FALSE(v.TrackSounds(1) && v.ButtonOn(1, LaneButton::Mute));

    // Ctrl+M is not M; and a screen reader's toggle action does what the key does.
    QTest::keyClick(&v, Qt::Key_M, Qt::ControlModifier);
    EXPECT_FALSE(v.ButtonOn(1, LaneButton::Mute));
    // Solo and Keep are both off after the last row of the table, so one toggle must turn them on.
    // The action must also name a key binding, which lets a screen reader announce the letter.
    for (int which : {1, 2}) {
        QAccessibleActionInterface* action = lane->child(which)->actionInterface();
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        action->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_TRUE(on(which)) << which;
        EXPECT_FALSE(action->keyBindingsForAction(QAccessibleActionInterface::toggleAction()).isEmpty());
    }
}

// Keep exists only where there is a take to keep from, so the child count of a lane depends on
// that and index 2 may be absent.
TEST_F(SongViewTest, LaneButtons_WithoutATake_AreMuteAndSoloOnly)
{
    startWith(SongMode::ModeRandom, false);
    SongView& v = view();
    QAccessibleInterface* lane = QAccessible::queryAccessibleInterface(&v)->child(3);
    ASSERT_EQ(lane->childCount(), 2);
    EXPECT_EQ(lane->child(1)->text(QAccessible::Name), QStringLiteral("Solo Track 4"));
    // Asking past the last child gives null, so code that walks the buttons has to go by
    // childCount or check the pointer.
    EXPECT_EQ(lane->child(2), nullptr);
    v.SelectTrack(std::size_t{3});
    // K is pressed before S so that the second key also proves the view still handles letters
    // after one that had nothing to do.
    QTest::keyClick(&v, Qt::Key_K); // nothing to keep from: nothing happens
    QTest::keyClick(&v, Qt::Key_S);
    EXPECT_TRUE(lane->child(1)->state().checked);
}

// Keyboard focus in the panel has two parts that are checked against each other: the line the
// panel holds as current, and the child a screen reader is told has the focus.
TEST_F(SongViewTest, WeightsPanel_IsATabStop_FramedWithFocus_ArrowsStepThroughItsMarks)
{
    startWith(SongMode::ModeRandom);
    SongView& v = view();
    WeightsPanel& p = panel();
    v.setFocus(Qt::TabFocusReason);
    v.SelectTrack(std::size_t{1});
    QApplication::processEvents();
    ASSERT_TRUE(p.isVisible());
    // Taken while the lanes still have the focus, to show further down that the frame colour comes
    // with the focus and is not there beforehand.
    const QImage before = p.grab().toImage();

    QTest::keyClick(&v, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &p) << "Tab goes from the lanes to the weights";
    QAccessibleInterface* numbers = QAccessible::queryAccessibleInterface(&p);
    ASSERT_EQ(p.CurrentLine(), std::optional<int>(0));
    // The panel is focused, no line yet: the first arrow lands on the first line.
    EXPECT_EQ(numbers->focusChild(), nullptr);
    EXPECT_FALSE(numbers->child(0)->state().focused);

    // The frame round the panel and round its current mark is the focus colour.
    const QImage framed = p.grab().toImage();
    const QColor focus = p.palette().color(QPalette::Highlight);
    EXPECT_EQ(framed.pixelColor(1, framed.height() / 2), focus);
    EXPECT_NE(before.pixelColor(1, before.height() / 2), focus);
    const QRect mark = p.CurrentMarkRect();
    ASSERT_FALSE(mark.isEmpty());
    EXPECT_EQ(mark, p.MarkRect(true, 0));
    // The mark's frame runs three pixels outside the mark with white between them, so the pixel at
    // left - 3 has the focus colour while the one at left - 1 is still background.
    EXPECT_EQ(framed.pixelColor(mark.left() - 3, mark.center().y()), focus);
    EXPECT_EQ(framed.pixelColor(mark.left() - 1, mark.center().y()), QColor(Qt::white));
    test::screenshot(p, "weights-panel-focus");

    // Readout() lists the keys first and the lengths after them, so the number of keys is also the
    // line of the first length. With a single key that line would be 1, and PageDown could not be
    // told from a plain Down.
    const int keys = static_cast<int>(p.Stats().keys.size());
    const int last = static_cast<int>(p.Readout().size()) - 1;
    ASSERT_GT(keys, 1);
    const struct {
        Qt::Key key;
        int line;
    } steps[] = {{Qt::Key_Down, 0}, {Qt::Key_Right, 1},       {Qt::Key_Down, 2},   {Qt::Key_Left, 1},
                 {Qt::Key_Up, 0},   {Qt::Key_Up, 0},          {Qt::Key_End, last}, {Qt::Key_Right, last},
                 {Qt::Key_Home, 0}, {Qt::Key_PageDown, keys}, {Qt::Key_PageUp, 0}};
    for (const auto& step : steps) {
        QTest::keyClick(&p, step.key);
        ASSERT_EQ(p.CurrentLine(), std::optional<int>(step.line)) << step.key;
        EXPECT_TRUE(numbers->child(step.line)->state().selected);
        EXPECT_EQ(numbers->focusChild(), numbers->child(step.line));
    }
    QTest::keyClick(&p, Qt::Key_PageDown);
    EXPECT_EQ(p.CurrentMarkRect(), p.MarkRect(false, 0)) << "the lengths' first mark";
    EXPECT_EQ(numbers->focusChild()->text(QAccessible::Name), p.Readout()[keys]);

    // Another track starts at its first mark; Tab goes on.
    view().SelectTrack(std::size_t{2});
    // The panel stood on a length of the track before, so 0 here shows that the line is reset and
    // not carried over to a track whose readout may be shorter.
    EXPECT_EQ(p.CurrentLine(), std::optional<int>(0));
    QTest::keyClick(&p, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), &p);
}

// A take of one whole note a measure: the status line, the weights panel and
// the lane's name count its notes as words ("1 note", not "1 notes").
TEST_F(SongViewTest, NoteCounts_ReadAsWords_OneNoteAndMore)
{
    // One key and one length carry weight, so the draw has no choice and the number of notes
    // equals the number of measures. The two cases stand on either side of the step from singular
    // to plural.
    const struct {
        std::uint16_t measures;
        const char* notes;
    } cases[] = {{1, "1 note"}, {2, "2 notes"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notes);
        startWith(SongMode::ModeRandom, false);
        songState() = makeSong(SongMode::ModeRandom, {{.description = "Whole",
                                                       .startMeasure = 1,
                                                       .endMeasure = c.measures,
                                                       .notes = {{WeightEntry::kFromNone, 24, 50}},
                                                       .rhythms = {{WeightEntry::kFromNone, 0, 99}}}});
        // Assigning songState() alone does not tell the view, so this call has to come before the
        // take is published and anything is read from the view.
        view().SongReplaced();
        TakeReadResult read = readTake(firstGenerateMidi(songState(), 0));
        ASSERT_TRUE(read.ok);
        ASSERT_EQ(read.take.noteCount(), c.measures);
        application.StochordWindow()->Takes().publishTake(std::move(read.take));
        QApplication::processEvents();
        ASSERT_NE(view().CurrentTake(), nullptr);
        // The take's number is read back from the view, so the texts are compared with whatever
        // number this take was given and not with a fixed one.
        const unsigned number = view().CurrentTake()->number;

        // The comma after the count matters: "1 notes" also contains "1 note", so the words that
        // follow are matched too. The two checks below use the end of the text and the words after
        // the count in the same way.
        EXPECT_TRUE(view().TakeText().contains(QStringLiteral(": %1, --draws ").arg(c.notes)))
            << view().TakeText().toStdString();
        EXPECT_TRUE(panel().Title().endsWith(QStringLiteral(", %1 in take %2").arg(c.notes).arg(number)))
            << panel().Title().toStdString();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view());
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->child(0)
                        ->text(QAccessible::Name)
                        .endsWith(QStringLiteral(", %1 in take %2").arg(c.notes).arg(number)))
            << list->child(0)->text(QAccessible::Name).toStdString();
    }
}

// At the window's first size a long name would run under the lane's Keep
// button; it stops short of it, and a picture of the view (no buttons on it)
// still has the whole width.
TEST_F(SongViewTest, LaneNames_StopShortOfTheKeepButton)
{
    startWith(SongMode::ModeRandom, false);
    songState() =
        makeSong(SongMode::ModeRandom, {{.description = "A description long enough to reach the end",
                                         .startMeasure = 1,
                                         .endMeasure = 8,
                                         .notes = {{WeightEntry::kFromNone, 24, 50}},
                                         .rhythms = {{WeightEntry::kFromNone, 2, 99}}}});
    view().SongReplaced();
    // Taken before there is a take. The second argument false leaves the button out of the
    // reckoning, so the two rectangles must be equal now and differ once Keep is shown.
    const QRect before = view().LabelTextRect(0);
    EXPECT_EQ(before, view().LabelTextRect(0, false)) << "no take, no button: the whole strip";

    TakeReadResult read = readTake(firstGenerateMidi(songState(), 0));
    ASSERT_TRUE(read.ok);
    application.StochordWindow()->Takes().publishTake(std::move(read.take));
    for (const int width : {500, 760}) {
        SCOPED_TRACE(width);
        application.StochordWindow()->Widget()->resize(width, 460);
        QApplication::processEvents();
        view().repaint();
        const QToolButton* keep = application.StochordWindow()->Locks()->Button(0);
        ASSERT_NE(keep, nullptr);
        ASSERT_FALSE(keep->isHidden());
        const QRect text = view().LabelTextRect(0);
        EXPECT_FALSE(text.intersects(keep->geometry()))
            << text.right() << " runs under the button from " << keep->geometry().left();
        // An empty rectangle would also miss the button, so a usable width is asked for as well.
        // The line after shows that the strip without the button does reach past the button's left
        // edge, so it is the button that shortens the name.
        EXPECT_GT(text.width(), 100);
        EXPECT_GT(view().LabelTextRect(0, false).right(), keep->geometry().left());
    }
}

// The header's two halves never run into each other or past the view: the
// take is whole while it fits and ends in "…" only when it cannot, and the
// song's half takes what is left, down to nothing.
TEST_F(SongViewTest, HeaderLine_TakeWholeWhileItFits_SongShortenedFirst)
{
    startWith(SongMode::ModeRandom, false);
    songState() = makeSong(SongMode::ModeRandom, {{.startMeasure = 1,
                                                   .endMeasure = 4,
                                                   .notes = {{WeightEntry::kFromNone, 24, 50}},
                                                   .rhythms = {{WeightEntry::kFromNone, 2, 99}}}});
    view().SongReplaced();
    TakeReadResult read = readTake(firstGenerateMidi(songState(), 0));
    ASSERT_TRUE(read.ok);
    application.StochordWindow()->Takes().publishTake(std::move(read.take));
    QApplication::processEvents();
    const QString take = view().TakeText();
    ASSERT_FALSE(take.isEmpty());
    const QFontMetrics metrics(view().font());
    const int takeAdvance = metrics.horizontalAdvance(take);
    // The widths go from too narrow for most texts to wide enough for both halves. takeAdvance +
    // 40 lies near the point where the take just fits, whatever font the machine uses.
    for (const int width : {120, 200, takeAdvance + 40, 500, 900}) {
        SCOPED_TRACE(width);
        view().resize(width, view().height());
        const SongView::HeaderLine line = view().HeaderLineAtWidth();
        // The room is the view's width less one margin on each side. A take exactly as wide as the
        // room still counts as fitting and must be shown whole.
        const int room = view().width() - 2 * SongView::kSideMargin;
        EXPECT_LE(metrics.horizontalAdvance(line.take), room);
        EXPECT_LE(line.takeWidth + metrics.horizontalAdvance(line.song), room + 12);
        if (takeAdvance <= room) {
            EXPECT_EQ(line.take, take);
        } else {
            // 0x2026 is the ellipsis. Once the take itself has to be cut there is no room left
            // over, so the song's half must be empty and not squeezed in beside it.
            EXPECT_TRUE(line.take.isEmpty() || line.take.endsWith(QChar(0x2026))) << line.take.toStdString();
            EXPECT_TRUE(line.song.isEmpty()) << line.song.toStdString();
        }
        // At the widest size neither half is shortened, so the two joined by three spaces must
        // give the full header text.
        if (width == 900) {
            EXPECT_EQ(line.song + QStringLiteral("   ") + line.take, view().HeaderText());
        }
    }
}

// A song of 200 measures fitted to the window: the ruler numbers every
// sixteenth measure or so, and a number that would be cut at the plot's
// right edge ("193" showing as "19") is left out rather than cut.
TEST_F(SongViewTest, RulerNumbers_AreWholeOrNotAtAll)
{
    startWith(SongMode::ModeRandom, false);
    songState() = makeSong(SongMode::ModeRandom, {{.startMeasure = 1,
                                                   .endMeasure = 200,
                                                   .notes = {{WeightEntry::kFromNone, 24, 50}},
                                                   .rhythms = {{WeightEntry::kFromNone, 0, 99}}}});
    view().SongReplaced();
    for (const int width : {420, 500, 530, 560, 760, 1000}) {
        SCOPED_TRACE(width);
        application.StochordWindow()->Widget()->resize(width, 460);
        QApplication::processEvents();
        const auto numbers = view().RulerNumbers();
        // Numbers may be left out but not all of them: at least three must remain, and the first
        // measure's number must be among them at each width tried.
        ASSERT_GE(numbers.size(), 3u);
        EXPECT_EQ(numbers.front().measure, 1u);
        const QRect plot = view().LaneRect(0);
        for (const auto& number : numbers) {
            // One pixel of slack is given on both sides. QRect::right() is left + width - 1, so
            // edges that touch can differ by one without anything being cut.
            EXPECT_GE(number.text.left(), plot.left() - 1) << number.measure;
            EXPECT_LE(number.text.right(), plot.right() + 1) << number.measure << " is cut at the right edge";
        }
    }
}

// The key axis names its Cs (and on channel 10 its drums) only where a name
// fits whole: none hangs half under the lane's label strip or off its
// lower edge, at the window's first size and larger, in every lane.
TEST_F(SongViewTest, KeyAxisNames_AreWholeOrNotAtAll)
{
    startWith(SongMode::ModeRandom);
    // The heights matter most here: the lower the window, the less room an axis has between its
    // label strip and its lower edge for whole names.
    const struct {
        int width, height;
    } sizes[] = {{500, 300}, {640, 420}, {760, 460}, {1000, 800}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.width);
        application.StochordWindow()->Widget()->resize(size.width, size.height);
        QApplication::processEvents();
        std::size_t named = 0;
        for (std::size_t track = 0; track < songState().tracks.count(); ++track) {
            const QRect axis = view().KeyAxisRect(track);
            for (const auto& label : view().KeyLabels(track)) {
                // The upper edge gets no slack, since a name even one pixel higher would lie under
                // the label strip, while the lower edge allows one pixel.
                EXPECT_GE(label.place.top(), axis.top())
                    << "track " << track << " " << label.text.toStdString();
                EXPECT_LE(label.place.bottom(), axis.bottom() + 1)
                    << "track " << track << " " << label.text.toStdString();
                ++named;
            }
        }
        // Counted over all lanes together, so a lane too low for a name may go without, but a size
        // at which no lane names a key fails. Without this the loop above would pass with no
        // labels at all.
        EXPECT_GT(named, 0u) << "the axes still name their keys";
    }
}

} // namespace
} // namespace stochord::test
