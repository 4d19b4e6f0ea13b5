// Files dropped onto the main window from other programs: which drops it
// takes, a song file opened as Open opens it, a MIDI file offered to Learn
// from MIDI File. The drag events are sent as Qt delivers them; the real
// window under an X server is tests/app/real_drop.sh.
#include "tests/app/files/FileCommandsFixture.h"

#include "app/FileCommandMessages.h"
#include "tests/midi/SmfBytes.h"
#include "tests/support/core/FileBytes.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

using namespace stochord;
using stochord::test::FileCommandsTest;
using stochord::test::InteractionKind;

namespace {

const std::string kQuestion(kQuerySaveText);

std::unique_ptr<QMimeData> filesData(std::initializer_list<QUrl> urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(QList<QUrl>(urls));
    return data;
}

// Gives a file: URL, which is what makes the drop local, unlike the https one in the cursor test.
QUrl local(const std::string& path)
{
    return QUrl::fromLocalFile(QString::fromStdString(path));
}

std::string tuneFile()
{
    using test::bytes;
    // The meta event FF 03 is the track name, four bytes long. The learning test expects "Tune" as
    // the description of the learned track.
    std::string events = bytes({0, 0xFF, 0x03, 4}) + "Tune";
    // Three notes, 60, 62 and 64, each 120 ticks long. The status byte 0x90 is given once and then
    // runs on, so "120, 60, 0" means 120 ticks later, key 60 with velocity 0, which ends the note.
    // A delta of 120 still fits in one byte, whose limit is 127.
    events += bytes({0, 0x90, 60, 90, 120, 60, 0, 0, 62, 90, 120, 62, 0, 0, 64, 90, 120, 64, 0});
    return test::smfHeader(1, 1, 120) + test::trackChunk(events + test::endOfTrack());
}

} // namespace

class DropTest : public FileCommandsTest {
protected:
    QWidget& frame() { return *window().Widget(); }

    // Whether the frame takes the drag as it enters; it then shows the copy cursor.
    bool entering(const QMimeData& data)
    {
        const QPoint centre = frame().rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, Qt::NoModifier);
        // Cleared before sending, so that an accepted event can only mean that the frame accepted
        // it.
        enter.ignore();
        QApplication::sendEvent(&frame(), &enter);
        QDragMoveEvent move(centre, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, Qt::NoModifier);
        move.ignore();
        QApplication::sendEvent(&frame(), &move);
        // Enter and move must agree, since Qt asks again on each move and the cursor would
        // otherwise change while over the window.
        EXPECT_EQ(enter.isAccepted(), move.isAccepted());
        // Both copy and move are offered, but only copy passes: a move would tell the source
        // program that it may delete its file.
        return enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
    }

    // Drops `data` and lets what the drop started run, as the event loop would.
    bool drop(const QMimeData& data)
    {
        // A drop follows an accepted enter, so each drop also checks that the frame would have
        // taken the drag.
        EXPECT_TRUE(entering(data));
        QDropEvent dropped(QPointF(frame().rect().center()), Qt::CopyAction, &data, Qt::NoButton,
                           Qt::NoModifier);
        dropped.ignore();
        QApplication::sendEvent(&frame(), &dropped);
        // Callers look at the song and the message boxes as soon as this returns, so posted work
        // must have run by then. Their answers must therefore be given to the driver before the
        // drop.
        QApplication::processEvents();
        return dropped.isAccepted();
    }
};

TEST_F(DropTest, OnlyOneLocalSongOrMidiFile_GetsTheDropCursor)
{
    // The text is a song's path, but without a URL it is no file.
    auto textOnly = std::make_unique<QMimeData>();
    textOnly->setText("/tmp/song.skd");
    struct Case {
        const char* what;
        std::unique_ptr<QMimeData> data;
        bool taken;
    };
    // The test makes none of these files, so the answer has to come from the URLs alone: exactly
    // one, local, with a known extension in either case.
    Case cases[] = {
        {"a song", filesData({local("/tmp/a.skd")}), true},
        {"a song of old, in capitals", filesData({local("/tmp/A.SKD")}), true},
        {"a MIDI file", filesData({local("/tmp/a.mid")}), true},
        {"a MIDI file named .midi", filesData({local("/tmp/a.MIDI")}), true},
        {"a text file", filesData({local("/tmp/a.txt")}), false},
        {"a folder", filesData({local("/tmp/")}), false},
        {"two songs", filesData({local("/tmp/a.skd"), local("/tmp/b.skd")}), false},
        {"a song on the web", filesData({QUrl("https://example.org/a.skd")}), false},
        {"a name as text", std::move(textOnly), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(entering(*c.data), c.taken) << c.what;

    // Nothing was asked or changed by entering.
    EXPECT_TRUE(driver.Record().empty());
    // Qt offers drags from other programs only to widgets that have this set.
    EXPECT_TRUE(frame().acceptDrops());
}

TEST_F(DropTest, Song_OpensAfterTheModifiedSongQuestion_AsOpenDoes)
{
    givenSongFile(pathOf("dropped.skd"), SongMode::ModeConditional, {"Dropped"});
    struct Case {
        const char* name;
        MbResult answer;
        bool opens;
    };
    const Case cases[] = {
        {"Cancel keeps the song", MbResult::Cancel, false},
        {"No drops the changes", MbResult::No, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made afresh for each row, because a row that opens the file replaces the song and clears
        // its modified flag.
        givenSong(SongMode::ModeRandom, {"Mine"}, /*modified=*/true);
        driver.ExpectMessageBox(kQuestion, c.answer);

        // The drop is accepted even when the answer is Cancel; the answer decides only whether the
        // song is replaced.
        EXPECT_TRUE(drop(*filesData({local(pathOf("dropped.skd"))})));

        driver.Verify();
        EXPECT_EQ(descriptionsInSong(), (std::vector<std::string>{c.opens ? "Dropped" : "Mine"}));
        EXPECT_EQ(song().modified, !c.opens);
        EXPECT_EQ(window().GetCaption(), c.opens ? "Stochord - [" + song().fileName + "]" : "Stochord");
        EXPECT_TRUE(driver.Recorded(InteractionKind::FileDialog).empty()) << "the drop names the file";
        driver.ForgetRecord();
    }
    // An unmodified song is replaced without a question, and Open then starts in the dropped song's folder.
    givenSongFile(pathOf("other.skd"), SongMode::ModeRandom, {"Other"});
    // The last row of the table left the dropped song open and unmodified, so no answer is
    // prepared here. A row that keeps "Mine" must not be put last.
    EXPECT_TRUE(drop(*filesData({local(pathOf("other.skd"))})));
    EXPECT_EQ(descriptionsInSong(), (std::vector<std::string>{"Other"}));
    EXPECT_EQ(window().SongFolder(), folderOf(pathOf("other.skd")));
}

TEST_F(DropTest, UnreadableSong_IsReportedAsOpenReportsIt)
{
    driver.AnswerMessageBox(MbResult::Ok);
    // Whether the file exists is found out only on opening, so the drop itself is still accepted
    // and the failure comes as a message box.
    EXPECT_TRUE(drop(*filesData({local(pathOf("missing.skd"))})));
    const auto boxes = driver.Recorded(InteractionKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error!");
    EXPECT_NE(boxes[0].text.find("missing.skd"), std::string::npos) << boxes[0].text;
}

TEST_F(DropTest, MidiFile_IsOfferedToLearnFromMidiFile_ThenTheModifiedSongQuestion)
{
    const std::string tune = pathOf("tune.mid");
    test::writeBytes(tune, tuneFile());
    struct Case {
        const char* name;
        MbResult offer;
        // Empty when the modified-song question must not come up at all, as after No to the offer.
        std::optional<MbResult> question;
        bool learns;
    };
    const Case cases[] = {
        {"No to the offer asks nothing more", MbResult::No, std::nullopt, false},
        {"Cancel to the question keeps the song", MbResult::Yes, MbResult::Cancel, false},
        {"Yes, then No to the question, learns", MbResult::Yes, MbResult::No, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        givenSong(SongMode::ModeRandom, {"Mine"}, /*modified=*/true);
        // Expected in the order the boxes appear: first the offer, then the question about the
        // modified song.
        driver.ExpectMessageBox(learnOfferText(tune), c.offer);
        if (c.question)
            driver.ExpectMessageBox(kQuestion, *c.question);

        EXPECT_TRUE(drop(*filesData({local(tune)})));

        driver.Verify();
        EXPECT_EQ(descriptionsInSong(), (std::vector<std::string>{c.learns ? "Tune" : "Mine"}));
        // The mode changes together with the description: learning turns the Random song into a
        // Conditional one, while a refusal leaves both alone.
        EXPECT_EQ(song().mode, c.learns ? SongMode::ModeConditional : SongMode::ModeRandom);
        EXPECT_EQ(song().fileName, "") << "a learned song is untitled";
        const auto boxes = driver.Recorded(InteractionKind::MessageBox);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].caption, "Learn from MIDI File");
        EXPECT_EQ(boxes[0].buttons, MbButtons::YesNo);
        // Without this the next row would find this row's offer at boxes[0].
        driver.ForgetRecord();
    }
}
