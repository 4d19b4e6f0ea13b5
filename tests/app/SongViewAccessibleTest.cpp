// The song view and the weights panel as a screen reader reads them, and
// the lanes stepped through with the keyboard.
#include "app/SongViewAccessible.h"
#include "tests/app/SongViewFixture.h"

#include "resources/CommandIds.h"

#include <QAccessible>
#include <QTest>

namespace stochord::test {
namespace {

TEST_F(SongViewTest, Lanes_ReadAsListItems_WithTheTakesNotes_AndThePlayheadAsAMeasure)
{
    startWith(SongMode::ModeRandom, false);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 5) << "four lanes and the playhead";
    EXPECT_EQ(list->child(1)->role(), QAccessible::ListItem);
    EXPECT_EQ(list->child(1)->text(QAccessible::Name),
              QStringLiteral("Track 2, channel 2, Elec Bass (finger), Bass, measures 1 to 8"));
    EXPECT_EQ(list->indexOfChild(list->child(3)), 3);

    // With a take, each lane tells how many notes it drew.
    TakeReadResult read = readTake(firstGenerateMidi(songState(), 0));
    ASSERT_TRUE(read.ok);
    const std::size_t bassNotes = read.take.tracks.at(1).notes.size();
    ASSERT_GT(bassNotes, 0u);
    application.StochordWindow()->Takes().publishTake(std::move(read.take));
    EXPECT_EQ(
        list->child(1)->text(QAccessible::Name),
        QStringLiteral("Track 2, channel 2, Elec Bass (finger), Bass, measures 1 to 8, %1 notes in take %2")
            .arg(bassNotes)
            .arg(view().CurrentTake()->number));

    QAccessibleInterface* playhead = list->child(4);
    EXPECT_EQ(playhead->role(), QAccessible::ProgressBar);
    EXPECT_EQ(playhead->text(QAccessible::Value), QStringLiteral("stopped"));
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
    ASSERT_EQ(numbers->childCount(), panel().Readout().size());
    ASSERT_GT(numbers->childCount(), 0);
    EXPECT_TRUE(numbers->child(0)->text(QAccessible::Name).contains(QStringLiteral(": weight 40")))
        << numbers->child(0)->text(QAccessible::Name).toStdString();
}

TEST_F(SongViewTest, UpAndDown_StepThroughTheLanes_EnterEditsTheSelectedTrack)
{
    startWith(SongMode::ModeRandom);
    SongView& v = view();
    v.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(v.SelectedTrack(), std::optional<std::size_t>(0)) << "the focus arrives on the first lane";

    const struct {
        Qt::Key press;
        std::size_t lane;
    } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 3}, {Qt::Key_Down, 3}, {Qt::Key_Up, 2}};
    for (const auto& step : steps) {
        QTest::keyClick(&v, step.press);
        EXPECT_EQ(v.SelectedTrack(), std::optional<std::size_t>(step.lane));
    }
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&v);
    EXPECT_TRUE(list->child(2)->state().selected);
    EXPECT_FALSE(list->child(1)->state().selected);
    EXPECT_EQ(panel().TrackIndex(), std::optional<std::size_t>(2)) << "the charts follow the lane";

    std::string edited;
    driver.ExpectDialog(DLG_RANDOM_TRACK, [&edited](DialogProbe& probe) {
        edited = probe.Text(312);
        probe.Click(2);
    });
    QTest::keyClick(&v, Qt::Key_Return);
    EXPECT_EQ(edited, songState().tracks.at(2).descriptionText()); // the song keeps its tracks by start
}

} // namespace
} // namespace stochord::test
