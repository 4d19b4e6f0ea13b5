/*
 * Runs the whole program inside the test process and feeds it a person's answers. The constructor
 * prepares a blank song, a scratch folder and the environment, start() builds the application on
 * top of them, and the destructor takes them down in reverse. Helpers such as open() and
 * generate() queue the answers in the driver first and only then press the key or button that
 * needs them. The free functions read results back: list lines, raw bytes, and a MIDI file as an
 * outside Python reader reports it.
 */
#include "tests/e2e/SessionFixture.h"

#include "platform/TListBox.h"
#include "playback/OfferMidiExport.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <utility>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

// Q_INIT_RESOURCE declares the initialiser in the enclosing namespace, so it
// is called from the global one.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace stochord::test {

namespace fs = std::filesystem;

SessionTest::SessionTest()
{
    // A function-local static is initialised once per process, so the resources are registered
    // once however many tests build this fixture.
    static const bool picturesLoaded = (initResources(), true);
    static_cast<void>(picturesLoaded);

    songState() = SongState{};
    std::string pattern = (fs::temp_directory_path() / "stochord-e2e-XXXXXX").string();
    // mkdtemp writes the unique letters over the six X's in place, so it needs the string's own
    // writable buffer.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a scratch directory");
    }
    scratch_ = pattern;
    for (const char* folder : {"run", "songs", "out"}) {
        fs::create_directory(scratch_ / folder);
    }
    // savedRuntimeDir_ stays without a value when the variable was unset, which is not the same as
    // empty; the destructor then unsets it again.
    if (const char* saved = std::getenv("XDG_RUNTIME_DIR")) {
        savedRuntimeDir_ = saved;
    }
    ::setenv("XDG_RUNTIME_DIR", (scratch_ / "run").c_str(), 1);

    driver.SetHelpAvailable(true);
}

SessionTest::~SessionTest()
{
    // The application goes first, while its runtime folder and the song still exist.
    application_.reset();
    if (savedRuntimeDir_) {
        ::setenv("XDG_RUNTIME_DIR", savedRuntimeDir_->c_str(), 1);
    } else {
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    // With an error_code remove_all reports a failure instead of throwing; an exception leaving a
    // destructor would end the whole test run.
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
    songState() = SongState{};
}

TStochordWindow& SessionTest::start(const std::string& songOnCommandLine)
{
    // The assignment below would construct the new application before destroying the old one,
    // hence the explicit reset.
    application_.reset(); // one application object at a time
    // The program's own services but for the sequencer: through `this`, so a
    // test may put a fresh fake in `sequencer`.
    AppServices services;
    services.sequencers = [this] { return sequencer; };
    // The exchange leaves an empty string behind, so a notice set by a test is handed over once
    // and later calls get nothing.
    services.soundNotices = [this] { return std::exchange(soundNotice, {}); };
    application_ = std::make_unique<TStochordApp>(argc_, argv_, songOnCommandLine, std::move(services));
    application_->InitInstance();
    return window();
}

TStochordWindow& SessionTest::window() const
{
    // Needs an earlier start(): until then application_ is null.
    return *application_->StochordWindow();
}

SongMenu SessionTest::menu() const
{
    return songMenuOf(window());
}

void SessionTest::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window().Widget(), key, modifiers);
}

void SessionTest::closeWindow()
{
    window().Widget()->close();
}

void SessionTest::inTrackView(Qt::Key accelerator, ScriptedDriver::DialogAction inside)
{
    driver.ExpectDialog(DLG_TRACK_VIEW, std::move(inside));
    press(accelerator);
}

void SessionTest::open(DialogProbe& from, int button, int id, ScriptedDriver::DialogAction inside)
{
    driver.ExpectDialog(id, std::move(inside));
    from.Click(button);
}

void SessionTest::generate(DialogProbe& trackView, const std::optional<std::string>& exportName)
{
    driver.ExpectDialog(DLG_PLAY, [this](DialogProbe& play) {
        EXPECT_TRUE(sequencer->isPlaying());
        EXPECT_EQ(temporaryFiles().size(), 1u) << "the piece plays from one temporary file";
        EXPECT_TRUE(sequencer->finishPiece());
        EXPECT_TRUE(play.WaitUntilClosed()) << "the end of the piece closes the dialog";
    });
    // Queued in the order the person meets them: play dialog, export question, then the file
    // dialog, which follows a Yes only.
    if (exportName) {
        driver.ExpectMessageBox(kSaveMidiQuestion, MbResult::Yes);
        driver.ExpectFileDialog(FileDialogKind::SaveAs, exportPath(*exportName).string());
    } else {
        driver.ExpectMessageBox(kSaveMidiQuestion, MbResult::No);
    }
    trackView.Click(ids::kGenerate);
}

std::vector<fs::path> SessionTest::temporaryFiles() const
{
    std::vector<fs::path> files;
    std::error_code error;
    // The constructor makes "run" but not "run/stochord"; with the error_code a missing folder
    // gives an empty list rather than an exception.
    for (const auto& entry : fs::directory_iterator(scratch_ / "run" / "stochord", error)) {
        files.push_back(entry.path());
    }
    return files;
}

std::vector<std::string> trackLines(const DialogProbe& trackView)
{
    std::vector<std::string> texts;
    const TListBox* list = trackView.Control<TListBox>(ids::kTrackList);
    for (int i = 0; i < list->GetCount(); ++i) {
        texts.push_back(list->GetString(i));
    }
    return texts;
}

std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

MidiFileSeen readWithMido(const fs::path& file)
{
    MidiFileSeen seen;
    QProcess reader;
    // Debian's own python holds mido; the one first on PATH may not.
    reader.start("/usr/bin/python3",
                 QStringList{QString::fromUtf8(STOCHORD_SOURCE_DIR "/tests/e2e/read_midi.py"),
                             QString::fromStdString(file.string())});
    // waitForFinished is also false when Python cannot start or needs more than 60 seconds; the
    // exit status catches a crash.
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit) {
        seen.error = "the reader did not run";
        return seen;
    }
    if (reader.exitCode() != 0) {
        seen.error = reader.readAllStandardError().trimmed().toStdString();
        return seen;
    }
    std::istringstream lines(reader.readAllStandardOutput().toStdString());
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "file") {
            fields >> seen.type >> seen.division;
        } else if (kind == "track") {
            std::size_t index = 0;
            std::string channel;
            std::string program;
            fields >> index >> channel >> program;
            MidiTrackSeen track;
            // The name comes last and may hold spaces, so it takes the rest of the line: "track 2
            // 10 0 Drums" gives channel 10, program 0, name "Drums".
            std::getline(fields >> std::ws, track.name);
            track.channel = channel == "-" ? -1 : std::stoi(channel);
            track.program = program == "-" ? -1 : std::stoi(program);
            seen.tracks.push_back(track);
        } else if (kind == "note" && !seen.tracks.empty()) {
            // The index is read only to step over it: a note joins the latest track, so the reader
            // must print a track's notes right after its track line.
            std::size_t index = 0;
            MidiNote note;
            std::string length;
            fields >> index >> note.tick >> note.key >> note.velocity >> length;
            note.length = length == "-" ? -1 : std::stoi(length);
            seen.tracks.back().notes.push_back(note);
        }
    }
    return seen;
}

} // namespace stochord::test
