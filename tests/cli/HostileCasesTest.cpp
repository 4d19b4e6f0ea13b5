// Every command pointed at what could hurt: devices, FIFOs, its own input,
// files it may not replace, planted links, signals. Each case says the exit
// status, a part of the message, the peak memory the child took and what is
// left on disk. Devices and FIFOs are made in the test's own folder, never
// used from /dev: a fault must not replace the machine's /dev/null.
#include "tests/cli/ChildRun.h"

#include "model/Track.h"
#include "songfile/SongFile.h"
#include "tests/generator/SongFixtures.h"
#include "tests/support/core/FileBytes.h"
#include "tests/support/core/ScratchDirectory.h"
#include "tests/support/core/TrackBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <pwd.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace stochord {
namespace {

namespace fs = std::filesystem;
using namespace test;

// A two-measure song with one track of quarter notes. It is built afresh on each call, and the
// tests rely on two calls giving the same bytes: one compares song.skd on disk with a second
// encoding to show that the input was left alone.
std::string smallSong()
{
    return encodeSong(makeSong(SongMode::ModeRandom, {{.description = "Tune",
                                                       .startMeasure = 1,
                                                       .endMeasure = 2,
                                                       .notes = weights({{0, 1}, {4, 1}, {7, 1}}),
                                                       .rhythms = weights({{2, 1}})}}));
}

// Many tracks of sixteenth notes over every measure: a take of some hundred
// megabytes, long enough to be stopped while it is written.
std::string longSong(int count = 400)
{
    // With 999 measures of sixteenths a track holds 999 * 16 = 15,984 notes, so the default 400
    // tracks hold about 6.4 million and longSong(100) about 1.6 million. Channels run 1 to 16 and
    // start over: track index 16 gets channel 1 again.
    std::vector<TrackSpec> tracks;
    for (int i = 0; i < count; ++i)
        tracks.push_back({.description = "Busy",
                          .startMeasure = 1,
                          .endMeasure = 999,
                          .channel = static_cast<std::uint8_t>(1 + i % 16),
                          .notes = weights({{0, 1}, {4, 1}, {7, 1}}),
                          .rhythms = weights({{4, 1}})});
    return encodeSong(makeSong(SongMode::ModeRandom, tracks));
}

// A few hundred bytes that ask for a take of some 240 MB: ten tracks of
// thirty-seconds in 127/1 over every measure (its first `count` tracks).
std::string hugeSong(int count = 10)
{
    // A 127/1 measure holds 127 * 32 = 4,064 thirty-seconds, so a track over 999 measures has
    // about 4.06 million notes. The track at index t depends on t alone and not on `count`; that
    // is why the take of hugeSong(1) can be kept as track 1 of the ten-track song. `count` must
    // stay within 16, as the channel is t + 1.
    std::vector<TrackSpec> tracks;
    for (int t = 0; t < count; ++t)
        tracks.push_back({.description = "Huge",
                          .startMeasure = 1,
                          .endMeasure = 999,
                          .channel = static_cast<std::uint8_t>(t + 1),
                          .timeSigNumerator = 127,
                          .timeSigDenominator = 1,
                          .notes = weights({{t, 1}}),
                          .rhythms = weights({{5, 1}})});
    return encodeSong(makeSong(SongMode::ModeRandom, tracks));
}

// Many tracks, each with a few notes: a small file, a tall picture.
std::string tallSong(int count)
{
    // The height of the picture comes from the number of tracks; one measure with two possible
    // notes far apart keeps the file small while giving the tracks some range.
    std::vector<TrackSpec> tracks;
    for (int t = 0; t < count; ++t)
        tracks.push_back({.description = "Lane",
                          .startMeasure = 1,
                          .endMeasure = 1,
                          .notes = weights({{0, 1}, {48, 1}}),
                          .rhythms = weights({{2, 1}})});
    return encodeSong(makeSong(SongMode::ModeRandom, tracks));
}

// Gives the low `width` bytes of `value`, highest byte first, as MIDI files store their numbers:
// bigEndian(6, 4) gives 00 00 00 06 and bigEndian(96, 2) gives 00 60. Bytes above `width` are
// dropped, and `width` must not pass 4, since a 32-bit value cannot be shifted by 32 or more.
std::string bigEndian(std::uint32_t value, unsigned width)
{
    std::string out;
    // The test looks at i before the decrement and the body sees it after, so for width 2 the body
    // runs with i = 1 and then 0, and the unsigned counter is not used after it wraps.
    for (unsigned i = width; i-- > 0;)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

// A MIDI file written piece by piece, so that the test's own memory (which a
// child inherits in its peak until it starts the command) stays small.
class MidiFileWriter {
public:
    // The header goes out at once and is not revisited, so `tracks` must equal the number of
    // track() calls that follow.
    MidiFileWriter(const fs::path& path, std::uint16_t format, std::uint16_t tracks)
        : out_(path, std::ios::binary)
    {
        // The 6 is the length of the header's data: format, track count and ticks per quarter note
        // (96), two bytes apiece.
        out_ << "MThd" << bigEndian(6, 4) << bigEndian(format, 2) << bigEndian(tracks, 2) << bigEndian(96, 2);
    }

    // `events` is emptied for the next track; the end of track is added here.
    void track(std::string& events)
    {
        // A delta of 0 and the end-of-track event FF 2F 00. The bytes are given as a list of
        // characters because a string literal would end at its leading zero byte.
        events += {'\0', '\xFF', '\x2F', '\0'};
        // The length stands before the events, so a track has to be complete in memory before it
        // is written; it counts the four end-of-track bytes just added.
        out_ << "MTrk" << bigEndian(static_cast<std::uint32_t>(events.size()), 4) << events;
        events.clear();
    }

private:
    // Closed by the destructor, so the file is complete on disk once the writer has gone out of
    // scope.
    std::ofstream out_;
};

// One track of `count` notes, one a tick in running status, none of them
// ever ended: every note is still sounding when the track ends.
void writeHeldNotesMidi(const fs::path& path, std::uint32_t count)
{
    // Format 0 with its single track, so exactly one track() call follows.
    MidiFileWriter file(path, 0, 1);
    // The first note carries the status byte 90 (note-on, channel 1) that the later notes reuse:
    // delta 0, key 36, velocity 64.
    std::string events{'\0', '\x90', '\x24', '\x40'};
    // The first note takes 4 bytes, later ones 3 and the end of track 4, so the total is 3 * count
    // + 5, which fits the reserve. For six million notes that is 18,000,005 bytes in one
    // allocation, with no second copy made while the string grows.
    events.reserve(3 * std::size_t{count} + 8);
    // Starts at 1 because the first note is already there. Keys run from 36 to 84 and come round
    // again while still sounding. Velocities run from 1 to 127; a 0 would count as a note-off and
    // end a note.
    for (std::uint32_t i = 1; i < count; ++i)
        events += {'\x01', static_cast<char>(36 + i % 49), static_cast<char>(1 + i % 127)};
    file.track(events);
}

// Many tracks of short notes, each ended by a note-on of velocity 0.
void writeManyTracksMidi(const fs::path& path, int trackCount, int notesEach)
{
    // `trackCount` must fit the header's 16 bits, and `notesEach` must be at least 1: with no
    // notes, the pop_back below would take the note-on status byte instead of a spare delta.
    MidiFileWriter file(path, 1, static_cast<std::uint16_t>(trackCount));
    std::string events;
    for (int t = 0; t < trackCount; ++t) {
        // Each track opens with a program change and then the delta and status byte of its first
        // note-on; the notes that follow use running status. Channels repeat after 16 tracks and
        // programs after 128.
        events += {'\0', static_cast<char>(0xC0 | t % 16), static_cast<char>(t % 128), '\0',
                   static_cast<char>(0x90 | t % 16)};
        for (int n = 0; n < notesEach; ++n) {
            // Keys stay within 40 to 79. For track 1, note 1 this is 40 + (7 + 1) % 40 = 48.
            const char key = static_cast<char>(40 + (n * 7 + t) % 40);
            // Key and velocity, a delta of 24 ticks (a sixteenth at 96 per quarter), the same key
            // with velocity 0 to end it, and a delta of 0 to the next note: six bytes a note.
            events += {key, '\x50', '\x18', key, '\0', '\0'};
        }
        events.pop_back(); // the last delta is the end of track's
        file.track(events);
    }
}

// Makes a character device of major number 1, where Linux keeps its memory devices: minor 3
// discards what is written, minor 7 answers a write with "No space left on device". Making one
// needs privileges, so false is an expected result for an ordinary user.
bool makeDevice(const fs::path& path, unsigned minor)
{
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

// Gives the file type bits, or 0 when nothing is there. It uses lstat, so a link is reported as a
// link (S_IFLNK) and not as what it points to; the tests use that to show that a link was left
// standing.
mode_t kindOf(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// Each test gets its own scratch folder holding song.skd and a private runtime folder, and its own
// memory baseline. Commands are built by cli() and run inside that folder, so the relative names
// in the tests and in the expected messages refer to it.
class HostileCases : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to be written before the baseline run, which reads it.
        writeBytes(dir / "song.skd", smallSong());
        // Handed to the commands as XDG_RUNTIME_DIR, so their temporary files land in
        // run/stochord, where expectNoDebris() and the signal tests look for them.
        fs::create_directory(dir / "run");
        ::chmod((dir / "run").c_str(), 0700);
        // Measured through cli() like the runs it is compared with, so the same environment and
        // sanitizer settings count on both sides. boundKb() means nothing before this has run.
        baselineKb = cli({"show", "song.skd"}).run().peakKb;
    }

    // What the command may take above a command that does nothing much, in
    // the same build (sanitizers inflate both alike).
    long boundKb(long outputKb = 0) const { return baselineKb + 64 * 1024 + outputKb; }

    // Gives the run back unstarted, so that a test can still add variables, input, an output file
    // or an action before calling run().
    ChildRun cli(std::vector<std::string> words)
    {
        ChildRun run(dir.path(), std::move(words));
        run.environment("XDG_RUNTIME_DIR", (dir / "run").string());
        run.environment("ASAN_OPTIONS", sanitizerOptions());
        return run;
    }

    // In the sanitizer build, freed memory is held back (256 MB by default)
    // to catch late uses, and would count as the command's own; the
    // sanitizers' other checks stay on.
    static std::string sanitizerOptions()
    {
        // May be null when the variable is unset, and a std::string must not be built from a null
        // pointer; that is why it is tested first below.
        const char* given = std::getenv("ASAN_OPTIONS");
        // Adds the setting to what the caller already has instead of replacing it: "a=1" becomes
        // "a=1:quarantine_size_mb=0", while an unset or empty variable gives the setting without a
        // leading colon.
        return std::string(given != nullptr ? given : "") + (given != nullptr && *given ? ":" : "") +
               "quarantine_size_mb=0";
    }

    // Nothing of the command's own is left: no hidden new file beside the
    // outputs, nothing in its temporary folder.
    void expectNoDebris(const std::string& what)
    {
        // Visits subfolders too, so it covers run/stochord as well as the outputs' folders. The
        // folder named stochord may itself stay behind; an entry directly inside it is a failure.
        for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_FALSE(name.starts_with(".")) << what << ": left " << entry.path();
            EXPECT_FALSE(entry.path().parent_path().filename() == "stochord")
                << what << ": left " << entry.path();
        }
    }

    // Holds what the tests and their commands write.
    ScratchDirectory dir;
    long baselineKb = 0;
};

// Runs each case against a fresh path OUT: setup puts something there, the command tries to write
// to it, and the checks compare status, message, memory, the kind of file left and its content.
// Two cases name song.skd itself as the output and leave OUT missing, which the checks below take
// into account.
TEST_F(HostileCases, OutputsThatMustNotBeReplacedOrThatCannotBe)
{
    struct Case {
        const char* what;
        // A null function means that there is nothing to set up.
        std::function<bool(const fs::path& out)> setup; // false: cannot be made here (devices need root)
        std::vector<std::string> words;                 // OUT stands for the output
        int status;
        const char* message;
        // The type bits expected from kindOf() afterwards; 0 means not checked.
        mode_t kindAfter;
        std::string contentAfter; // "*": not checked
    };
    const std::string song = smallSong();
    // Returns a setup function that holds `minor` by value, since it is called long after this
    // lambda has returned.
    const auto device = [](unsigned minor) {
        return [minor](const fs::path& out) { return makeDevice(out, minor); };
    };
    // The mode is set after the bytes are written, because a file of mode 0444 could not then be
    // opened for writing by an ordinary user. The case using it has no exception for root, whom
    // the mode bits alone would not stop.
    const auto file = [](const std::string& bytes, mode_t mode) {
        return [bytes, mode](const fs::path& out) {
            writeBytes(out, bytes);
            return ::chmod(out.c_str(), mode) == 0;
        };
    };
    const auto nothing = [](const fs::path&) { return true; };
    // A status of 0 goes with an empty message. Finding an empty string succeeds in whatever was
    // printed, so for those cases it is the line count of 0 that proves the command stayed silent.
    const Case cases[] = {
        {"generate onto its own song",
         nullptr,
         {"generate", "song.skd", "-o", "song.skd"},
         1,
         "'song.skd' and 'song.skd' are the same file",
         S_IFREG,
         song},
        {"generate onto its own song through a link",
         [](const fs::path& out) { return ::symlink("song.skd", out.c_str()) == 0; },
         {"generate", "song.skd", "-o", "OUT"},
         1,
         "are the same file",
         S_IFLNK,
         "*"},
        {"export onto its own song",
         nullptr,
         {"export", "song.skd", "-o", "song.skd"},
         1,
         "are the same file",
         S_IFREG,
         song},
        {"generate onto a file nobody may write",
         file("kept", 0444),
         {"generate", "song.skd", "-o", "OUT"},
         1,
         "cannot create 'OUT': Permission denied",
         S_IFREG,
         "kept"},
        {"generate onto a folder",
         [](const fs::path& out) { return fs::create_directory(out); },
         {"generate", "song.skd", "-o", "OUT"},
         1,
         "cannot create 'OUT': is a folder",
         S_IFDIR,
         "*"},
        {"generate into a null device",
         device(3),
         {"generate", "song.skd", "-o", "OUT"},
         0,
         "",
         S_IFCHR,
         "*"},
        {"export into a null device", device(3), {"export", "song.skd", "-o", "OUT"}, 0, "", S_IFCHR, "*"},
        {"roll into a null device", device(3), {"roll", "song.skd", "-o", "OUT"}, 0, "", S_IFCHR, "*"},
        {"render into a null device", device(3), {"render", "song.skd", "-o", "OUT"}, 0, "", S_IFCHR, "*"},
        {"generate into a full device",
         device(7),
         {"generate", "song.skd", "-o", "OUT"},
         1,
         "could not write 'OUT': No space left on device",
         S_IFCHR,
         "*"},
        {"render into a full device",
         device(7),
         {"render", "song.skd", "-o", "OUT"},
         1,
         "Cannot write WAV file 'OUT': No space left on device",
         S_IFCHR,
         "*"},
        {"generate onto an empty name",
         nothing,
         {"generate", "song.skd", "-o", ""},
         1,
         "cannot create '': no file name was given",
         0,
         "*"},
        {"import onto a file in a missing folder",
         nothing,
         {"import", "song.json", "-o", "missing/OUT"},
         1,
         "cannot create 'missing/OUT': No such file or directory",
         0,
         "*"},
    };
    // Input for the import case, which must fail on its output's folder and not on a missing
    // input.
    ASSERT_EQ(cli({"export", "song.skd", "-o", "song.json"}).run().status, 0);
    for (const Case& c : cases) {
        const fs::path out = dir / "OUT";
        std::error_code ignored;
        fs::remove_all(out, ignored); // whatever a case before left, skipped or not
        // A null setup is false here and is not called.
        if (c.setup && !c.setup(out)) {
            // Failing to set a case up is excused for an ordinary user, who cannot make devices;
            // for root it fails the test, so cases cannot drop out unnoticed where they ought to
            // run.
            ASSERT_NE(::geteuid(), 0u) << c.what << ": could not be set up";
            continue;
        }
        const ChildResult result = cli(c.words).run();
        // A command that lacks sound or PNG support says so with these words, and its case then
        // proves nothing.
        if (result.errors.find("this build") != std::string::npos) // no sound or no PNG here
            continue;
        EXPECT_EQ(result.status, c.status) << c.what << ": " << result.errors;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << c.what << ": " << result.errors;
        // Counts line ends: a refusal must be exactly one line, a success none.
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), c.status == 0 ? 0 : 1)
            << c.what << ": one line: " << result.errors;
        EXPECT_LT(result.peakKb, boundKb()) << c.what;
        if (c.kindAfter != 0) {
            // When OUT does not exist, song.skd was the output, so its kind is checked instead. In
            // the first case kindOf(out) is 0 and song.skd must still be a regular file.
            EXPECT_EQ(kindOf(out) == 0 ? kindOf(dir / "song.skd") : kindOf(out), c.kindAfter) << c.what;
        }
        if (c.contentAfter != "*") {
            // The same fallback as for the kind: OUT if it is there, else the song.
            EXPECT_EQ(readBytes(fs::exists(out) ? out : dir / "song.skd"), c.contentAfter) << c.what;
        }
        // Checked in each case that ran, also where the output was something else.
        EXPECT_EQ(readBytes(dir / "song.skd"), song) << c.what << ": the input is untouched";
        expectNoDebris(c.what);
        fs::remove_all(out, ignored);
    }
}

// Writes one take into a FIFO and the same take into a named file and compares them, which relies
// on two runs of generate on the same song giving the same bytes.
TEST_F(HostileCases, AFifoGetsTheTakeAndStaysAFifo)
{
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::string received;
    // The reader has to run beside the command, since opening a FIFO for writing waits until
    // someone opens it for reading. It reads until the command closes its end.
    std::thread reader([&] { received = readBytes(dir / "pipe"); });
    const ChildResult generated = cli({"generate", "song.skd", "-o", "pipe"}).run();
    // Joined before `received` is looked at, as the thread writes to it until then.
    reader.join();
    EXPECT_EQ(generated.status, 0) << generated.errors;
    const ChildResult named = cli({"generate", "song.skd", "-o", "take.mid"}).run();
    EXPECT_EQ(received, readBytes(dir / "take.mid"));
    // The command must write into the pipe, not put a regular file in its place.
    EXPECT_EQ(kindOf(dir / "pipe"), static_cast<mode_t>(S_IFIFO));
}

// Root writing where another user may plant links, or over another user's
// file: a link in a shared sticky folder that its owner did not make is not
// followed, wherever it stands in the path, and a replaced file stays its owner's.
TEST_F(HostileCases, LinksPlantedByAnotherUserAndFilesOfAnotherUser)
{
    // Points to storage the C library owns and may reuse at the next such lookup, so no other user
    // is looked up while it is in use.
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "needs root and user nobody to plant the links";
    ::chmod(dir.path().c_str(), 0755);
    // Plays the part of /tmp: writable by everyone, with the sticky bit. The mode is set by a
    // separate chmod because the process's umask would trim one given at creation.
    fs::create_directory(dir / "tmp");
    ASSERT_EQ(::chmod((dir / "tmp").c_str(), 01777), 0);
    // What the planted link points to. If the command followed the link, this content would
    // change.
    writeBytes(dir / "secret", "root's own");
    ::chmod((dir / "secret").c_str(), 0600);
    fs::create_directory(dir / "private");
    ::chmod((dir / "private").c_str(), 0700);
    // lchown changes the owner of the link itself. chown would follow it and hand root's file or
    // folder to nobody instead, leaving the link owned by root.
    const auto plant = [&](const fs::path& target, const fs::path& link) {
        return ::symlink(target.c_str(), link.c_str()) == 0 &&
               ::lchown(link.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
    };
    ASSERT_TRUE(plant(dir / "secret", dir / "tmp" / "take.mid"));
    ASSERT_TRUE(plant(dir / "private", dir / "tmp" / "dlink"));
    // A relative target, resolved inside tmp: dlink2 leads to dlink, which leads to private. It
    // shows that a chain of links is refused at its first link.
    ASSERT_TRUE(plant("dlink", dir / "tmp" / "dlink2"));
    // This folder is root's own and not sticky, and its take is a regular file of another user, so
    // replacing it is allowed; the end of the test checks owner, group and mode.
    fs::create_directory(dir / "theirs");
    writeBytes(dir / "theirs" / "take.mid", "nobody's take");
    ASSERT_EQ(::chown((dir / "theirs" / "take.mid").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chmod((dir / "theirs" / "take.mid").c_str(), 0640), 0);

    struct Case {
        const char* what;
        std::vector<std::string> words;
        int status;
        const char* message;
        fs::path untouched; // must hold what it held, or not exist: nothing was written there
    };
    const Case cases[] = {
        {"a link as the output's name",
         {"generate", "song.skd", "-o", "tmp/take.mid"},
         1,
         "cannot create 'tmp/take.mid': is a link in a shared sticky folder that belongs to someone else; it "
         "is not followed",
         dir / "secret"},
        {"a link to a folder on the output's way",
         {"generate", "song.skd", "-o", "tmp/dlink/planted.mid"},
         1,
         "cannot create 'tmp/dlink/planted.mid': its folder 'tmp/dlink' is a link in a shared sticky folder",
         dir / "private" / "planted.mid"},
        {"a link to that link",
         {"export", "song.skd", "-o", "tmp/dlink2/planted.json"},
         1,
         "its folder 'tmp/dlink2' is a link in a shared sticky folder",
         dir / "private" / "planted.json"},
        {"a link on the way, reached through '..'",
         {"generate", "song.skd", "-o", "private/../tmp/dlink/planted.mid"},
         1,
         "its folder 'tmp/dlink' is a link",
         dir / "private" / "planted.mid"},
    };
    for (const Case& c : cases) {
        // A missing file counts as an empty string both here and after the run. For `secret` both
        // sides are "root's own"; for a planted name both are empty, and a take written there
        // would make them differ.
        const std::string before = fs::exists(c.untouched) ? readBytes(c.untouched) : std::string();
        const ChildResult result = cli(c.words).run();
        EXPECT_EQ(result.status, c.status) << c.what << ": " << result.errors;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << c.what << ": " << result.errors;
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << c.what;
        EXPECT_EQ(fs::exists(c.untouched) ? readBytes(c.untouched) : std::string(), before) << c.what;
        // The link must have been neither followed nor replaced by a take.
        EXPECT_EQ(kindOf(dir / "tmp" / "take.mid"), static_cast<mode_t>(S_IFLNK)) << c.what;
        expectNoDebris(c.what);
    }

    // The allowed counterpart to the refusals above: root replaces another user's file where no
    // link is involved.
    const ChildResult replaced = cli({"generate", "song.skd", "-o", "theirs/take.mid"}).run();
    EXPECT_EQ(replaced.status, 0) << replaced.errors;
    struct stat after {};
    ASSERT_EQ(::stat((dir / "theirs" / "take.mid").c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, nobody->pw_uid) << "the take stays its owner's";
    EXPECT_EQ(after.st_gid, nobody->pw_gid);
    // The mask drops the file type and keeps the permission and special bits, so the mode must be
    // exactly the 0640 set above.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    // Without this, the owner and mode checks would also pass if the old file had simply been left
    // as it was.
    EXPECT_NE(readBytes(dir / "theirs" / "take.mid"), "nobody's take");
}

// Stops the command while its new file is half written, sends it one signal, and checks that the
// old take is intact and the new file gone. The whole is repeated for eight signals whose default
// action ends a process.
TEST_F(HostileCases, EveryTerminatingSignalTakesTheHalfWrittenFileWithIt)
{
    writeBytes(dir / "long.skd", longSong());
    // The new file is written beside the old one under a hidden name that begins with ".take.mid";
    // this is also how the test knows that writing has begun.
    const auto newFileExists = [&] {
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            if (entry.path().filename().string().starts_with(".take.mid"))
                return true;
        }
        return false;
    };
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM}) {
        // Held still once the new file beside the old one exists, so it
        // cannot finish before the signal however loaded the machine; a run
        // that finished between the look and the stop is run again.
        ChildResult result;
        for (int attempt = 0; attempt < 5; ++attempt) {
            // Written again for each attempt, because a run that finished before the signal has
            // replaced it.
            writeBytes(dir / "take.mid", "older take");
            ChildRun run = cli({"generate", "long.skd", "-o", "take.mid"});
            run.whileRunning([&](pid_t child) {
                // Looks about once a millisecond, for at least 12 seconds in all, and then goes
                // on, so a command that makes no such file cannot hold the test here.
                for (int i = 0; i < 12000 && !newFileExists(); ++i)
                    ::usleep(1000);
                ::kill(child, SIGSTOP);
                // Looks again now that the child has been told to stop. If the file is still there
                // the signal is sent and waits until SIGCONT lets the child go on; if it is gone
                // the run ends by itself and another attempt follows.
                if (newFileExists())
                    ::kill(child, signal);
                ::kill(child, SIGCONT);
            });
            result = run.run();
            if (result.signalled)
                break;
        }
        EXPECT_TRUE(result.signalled) << strsignal(signal) << ": status " << result.status;
        // For SIGTERM, which is 15 on Linux, this is 143. It also shows that the command ended by
        // the signal it was sent and not by another.
        EXPECT_EQ(result.status, 128 + signal) << strsignal(signal);
        EXPECT_EQ(readBytes(dir / "take.mid"), "older take") << strsignal(signal);
        expectNoDebris(strsignal(signal));
    }
}

// The same stop, signal and continue as above, for the sound that render keeps in its temporary
// folder while its output goes elsewhere.
TEST_F(HostileCases, ASignalDuringRenderToAPipeLeavesNoScratchSound)
{
    const fs::path scratch = dir / "run" / "stochord";
    // Something is there only when the folder exists and has an entry. The calls take an error
    // code, so the folder vanishing between the two looks does not throw inside the test.
    const auto scratchExists = [&] {
        std::error_code error;
        return fs::exists(scratch, error) && !fs::is_empty(scratch, error);
    };
    ChildResult result;
    // A render that finishes before the signal is tried again, up to five times.
    for (int attempt = 0; attempt < 5 && !result.signalled; ++attempt) {
        ChildRun run = cli({"render", "song.skd", "-o", "-"});
        // Standard output goes to a file, so the sound is not collected in the test's memory.
        run.outputTo(dir / "sound.wav");
        run.whileRunning([&](pid_t child) {
            // 60,000 looks 200 microseconds apart, again at least 12 seconds in all. The shorter
            // step suits a small song, whose scratch file is there only briefly.
            for (int i = 0; i < 60000 && !scratchExists(); ++i)
                ::usleep(200);
            ::kill(child, SIGSTOP);
            if (scratchExists())
                ::kill(child, SIGHUP);
            ::kill(child, SIGCONT);
        });
        result = run.run();
        if (result.errors.find("this build") != std::string::npos) // no sound or no PNG here
            GTEST_SKIP() << "no sound in this build";
    }
    EXPECT_TRUE(result.signalled) << result.errors;
    EXPECT_EQ(result.status, 128 + SIGHUP);
    // The folder itself may remain, as long as it is empty.
    EXPECT_FALSE(scratchExists()) << "the scratch sound was left";
}

// render -o - makes the sound in a scratch file of the temporary folder and
// copies it out: when that folder is full, the message says so, naming the
// scratch file (a sound's, so not a .mid), and not standard output.
TEST_F(HostileCases, RenderToStandardOutputWithAFullTemporaryFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small private folder";
    // A mount namespace of this test's own: the small folder is seen by this
    // process and its children only.
    // A container may withhold the right to mount even from root.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of its own here: " << std::strerror(errno);
    const fs::path full = dir / "full";
    fs::create_directory(full);
    // 64 KB has to be too little for the song's sound, which is what makes the write fail; mode
    // 0700 keeps the folder private like the usual runtime folder.
    if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
        GTEST_SKIP() << "no small folder can be mounted here: " << std::strerror(errno);
    ChildRun run = cli({"render", "song.skd", "-o", "-"});
    // cli() has already set this variable to the ordinary runtime folder; the value given here has
    // to be the one that counts, and the path in the expected message shows that it did.
    run.environment("XDG_RUNTIME_DIR", full.string());
    run.outputTo(dir / "sound.wav");
    const ChildResult result = run.run();
    // A build without sound refuses before it makes the scratch folder.
    std::error_code missing;
    // Looked at before the unmount, since the folder's content disappears with it.
    const bool emptied = !fs::exists(full / "stochord", missing) || fs::is_empty(full / "stochord");
    ::umount2(full.c_str(), MNT_DETACH);
    // The skip and the checks come after the unmount, so leaving the test early does not leave a
    // mounted folder inside the scratch directory.
    if (result.errors.find("this build") != std::string::npos)
        GTEST_SKIP() << "no sound in this build";
    EXPECT_EQ(result.status, 1) << result.errors;
    // The scratch file's full path must be in the message, so that the user learns which folder is
    // full.
    EXPECT_NE(
        result.errors.find("Cannot write WAV file '" + (full / "stochord" / "0.wav").string() +
                           "' (the sound's scratch file, in the temporary folder): No space left on device"),
        std::string::npos)
        << result.errors;
    // Standard output had room; blaming it would send the user to the wrong place.
    EXPECT_EQ(result.errors.find("standard output"), std::string::npos) << result.errors;
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    EXPECT_TRUE(emptied) << "the scratch sound was left";
}

// Each case expects exactly one line on standard error that names the real reason, including the
// first, which succeeds with a warning.
TEST_F(HostileCases, WhatCannotBeDoneIsSaidAsWhatItIs)
{
    {
        // The inner block frees the song and its 65,540 tracks before the commands are started and
        // measured.
        SongState crowded;
        crowded.mode = SongMode::ModeRandom;
        // A MIDI header counts tracks in 16 bits, at most 65,535, and the conductor track takes
        // one, which leaves 65,534 for the song. Of 65,540 tracks the last 6 are therefore left
        // out, 65,535 to 65,540.
        std::vector<Track> tracks(65'540, makeTrack({.description = "One",
                                                     .startMeasure = 1,
                                                     .endMeasure = 1,
                                                     .notes = weights({{0, 1}}),
                                                     .rhythms = weights({{2, 1}})}));
        crowded.tracks.insertAll(std::move(tracks));
        writeBytes(dir / "crowded.skd", encodeSong(crowded));
    }
    // A folder and, next, a FIFO, both named like SoundFonts. Nothing writes to the FIFO, so a
    // command that simply opened it to read would wait instead of answering.
    fs::create_directory(dir / "folder.sf2");
    ::mkfifo((dir / "pipe.sf2").c_str(), 0600);
    // One command with the variables it is run under. A relative path in a variable is resolved in
    // the scratch folder, where the command runs.
    struct Case {
        const char* what;
        std::vector<std::string> words;
        std::vector<std::pair<std::string, std::string>> environment;
        int status;
        const char* message;
        const char* absent; // a file that must not be made, or nullptr
    };
    const Case cases[] = {
        {"generate of more tracks than a MIDI file holds",
         {"generate", "crowded.skd", "-o", "take.mid"},
         {},
         0,
         "crowded.skd has 65540 tracks, more than the 65534 a MIDI file can hold: tracks 65535 to 65540 are "
         "left out of the take",
         nullptr},
        {"play through the file driver",
         {"play", "song.skd"},
         {{"STOCHORD_AUDIO_DRIVER", "file"}},
         1,
         "STOCHORD_AUDIO_DRIVER=file makes no sound (it writes a file)",
         "fluidsynth.wav"},
        {"render with a folder for a SoundFont",
         {"render", "song.skd", "-o", "take.wav"},
         {{"STOCHORD_SOUNDFONT", "folder.sf2"}},
         1,
         "SoundFont folder.sf2 is a folder, not a file.",
         "take.wav"},
        {"render with a FIFO for a SoundFont",
         {"render", "song.skd", "-o", "take.wav"},
         {{"STOCHORD_SOUNDFONT", "pipe.sf2"}},
         1,
         "SoundFont pipe.sf2 is a FIFO, not a file.",
         "take.wav"},
    };
    for (const Case& c : cases) {
        ChildRun run = cli(c.words);
        for (const auto& [name, value] : c.environment)
            run.environment(name, value);
        const ChildResult result = run.run();
        if (result.errors.find("this build") != std::string::npos) // no sound or no PNG here
            continue;
        EXPECT_EQ(result.status, c.status) << c.what << ": " << result.errors;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << c.what << ": " << result.errors;
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1)
            << c.what << ": " << result.errors;
        // The file must not exist after a refusal: neither the requested output nor a file that
        // the sound library would make by itself.
        if (c.absent != nullptr) {
            EXPECT_FALSE(fs::exists(dir / c.absent)) << c.what;
        }
        EXPECT_LT(result.peakKb, boundKb()) << c.what;
        expectNoDebris(c.what);
    }
}

// A kept file is an input like any other, and its kept chunk is copied into
// the take (and sent to a port by play): it holds what a take of the track
// holds, or it is refused naming what else it holds.
TEST_F(HostileCases, AKeptFileHoldsOnlyWhatATakesTrackHolds)
{
    // The unaltered take. The altered files below are copies of it with one thing changed, and the
    // end of the test shows that it is itself accepted.
    ASSERT_EQ(cli({"generate", "song.skd", "-o", "old.mid"}).run().status, 0);
    const std::string take = readBytes(dir / "old.mid");
    // Track 1's chunk follows the header and the conductor track; its program
    // change follows its name.
    const auto byteAt = [&take](std::size_t at) { return std::size_t{static_cast<unsigned char>(take[at])}; };
    // The file header takes 14 bytes, so the conductor's chunk starts at 14 with its length in
    // bytes 18 to 21. Skipping its 8-byte head and its data gives the start of track 1: a
    // conductor of 25 bytes would put it at 14 + 8 + 25 = 47.
    const std::size_t chunk = 14 + 8 + (byteAt(18) << 24 | byteAt(19) << 16 | byteAt(20) << 8 | byteAt(21));
    // Past the chunk's head and the three bytes delta, FF and event type, this is the offset of
    // the name's length byte, not of its text. One byte holds the length only for names under 128
    // bytes.
    const std::size_t name = chunk + 8 + 3;
    // Skips the length byte, the text and the delta, and so lands on the status byte: for a name
    // of four characters that is name + 6.
    const std::size_t program = name + 1 + byteAt(name) + 1;
    // Confirms the offsets worked out above; if the layout of a take changes, the test stops here
    // and does not insert events in the wrong place.
    ASSERT_EQ(byteAt(program) & 0xF0, 0xC0u) << "the program change";
    // The take with `events` (each with its delta) just after the program change.
    const auto withEvents = [&](const std::string& events, const std::string& after = {}) {
        std::string bytes = take;
        // Just past the program change's two bytes, status and program number. The events bring
        // their own deltas, so the timing of what follows is unchanged as long as those are 0.
        bytes.insert(program + 2, events);
        // Lands behind the end-of-track event, which is the last thing in the file.
        bytes.insert(bytes.size(), after);
        // Track 1 is the last chunk, so its data runs to the end of the file. The length is worked
        // out anew so that the chunk stays well formed and the refusal is about the events, not a
        // wrong length.
        const std::uint32_t length = static_cast<std::uint32_t>(bytes.size() - chunk - 8);
        bytes.replace(chunk + 4, 4, bigEndian(length, 4));
        return bytes;
    };
    // The byte count is given because the data starts with a zero byte, where a string made from
    // the literal alone would end. The events here have delta 0, so the messages speak of tick 0.
    writeBytes(dir / "sysex.mid", withEvents(std::string("\0\xF0\x02\x7E\xF7", 5)));
    writeBytes(dir / "volume.mid", withEvents(std::string("\0\xB0\x07\0", 4)));
    // Data bytes 00 40 are the centre position, a bend that changes nothing to the ear; it is
    // refused all the same.
    writeBytes(dir / "bend.mid", withEvents(std::string("\0\xE0\0\x40", 4)));
    // 07 A1 20 is 500,000 microseconds a quarter note, or 120 beats a minute. In a take, tempo
    // belongs to the conductor track.
    writeBytes(dir / "tempo.mid", withEvents(std::string("\0\xFF\x51\x03\x07\xA1\x20", 7)));
    // The low half of status 95 is 5, which is channel 6 counted from 1. The second event ends the
    // note with velocity 0, so the channel is the one thing wrong with it.
    writeBytes(dir / "channel.mid", withEvents(std::string("\0\x95\x30\x40\0\x95\x30\0", 8)));
    writeBytes(dir / "program.mid", withEvents(std::string("\0\xC0\x05", 3)));
    // No inserted events; a note-on is put after the end of track and counted in the chunk's
    // length.
    writeBytes(dir / "trailing.mid", withEvents({}, std::string("\0\x90\x30\x40", 4)));
    // Three measures where the song has two. At 480 ticks a measure the song's track ends at 960,
    // and the last quarter note of the third measure starts at 960 + 3 * 120 = 1320, the tick the
    // message names.
    writeBytes(dir / "longer.skd",
               encodeSong(makeSong(SongMode::ModeRandom, {{.description = "Tune",
                                                           .startMeasure = 1,
                                                           .endMeasure = 3,
                                                           .notes = weights({{0, 1}}),
                                                           .rhythms = weights({{2, 1}})}})));
    ASSERT_EQ(cli({"generate", "longer.skd", "-o", "longer.mid"}).run().status, 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.mid").c_str(), 0600), 0);
    const bool device = makeDevice(dir / "null.mid", 3);
    {
        std::ofstream big(dir / "big.mid", std::ios::binary);
        big << take;
    }
    // 70 MB is past the limit of 64 MB. The stream had to be closed first so that the take's bytes
    // were on disk, and since the file begins with a real take, its size is what must be refused.
    fs::resize_file(dir / "big.mid", 70u << 20); // sparse: costs the disk nothing

    struct Case {
        const char* what;
        // Null when the file could not be made, which happens with the device when the test lacks
        // the privileges.
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"a SysEx message", "sysex.mid",
         "it holds a SysEx message at tick 0, which a take's track never holds"},
        {"a controller", "volume.mid",
         "it holds controller 7 = 0 at tick 0, which a take's track never holds"},
        {"a pitch bend", "bend.mid", "it holds a pitch bend at tick 0"},
        {"a tempo event in the track", "tempo.mid", "it holds a tempo event at tick 0"},
        {"a note on another channel", "channel.mid",
         "it holds a note on channel 6 at tick 0, though its program change is on channel 1"},
        {"a second program change", "program.mid", "it holds a second program change at tick 0"},
        {"bytes after the end of track", "trailing.mid", "does not end with its end-of-track event"},
        {"a longer track", "longer.mid",
         "its measures differ (a note starts at tick 1320, where the song's track has ended, at 960)"},
        {"a FIFO", "pipe.mid", "cannot keep track 1 from 'pipe.mid': it is not a regular file"},
        {"a device", device ? "null.mid" : nullptr,
         "cannot keep track 1 from 'null.mid': it is not a regular file"},
        {"a file past the MIDI size limit", "big.mid",
         "cannot keep track 1 from 'big.mid': it is larger than 64 MB, the most a MIDI file may be"},
    };
    for (const Case& c : cases) {
        if (c.file == nullptr) {
            ASSERT_NE(::geteuid(), 0u) << c.what << ": could not be set up";
            continue;
        }
        // Both commands read kept files and must refuse alike; stats differs in writing no file,
        // so just generate is given an output.
        for (const char* command : {"generate", "stats"}) {
            std::vector<std::string> words{command, "song.skd", "--keep", std::string("1=") + c.file};
            if (std::string_view(command) == "generate")
                words.insert(words.end(), {"-o", "kept.mid"});
            const ChildResult result = cli(words).run();
            EXPECT_EQ(result.status, 1) << c.what << ": " << result.errors;
            EXPECT_NE(result.errors.find(c.message), std::string::npos) << c.what << ": " << result.errors;
            EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1)
                << c.what << ": " << result.errors;
            // stats prints to standard output, so this shows that it did not begin a report before
            // refusing.
            EXPECT_TRUE(result.output.empty()) << c.what;
            EXPECT_LT(result.peakKb, boundKb()) << c.what;
            EXPECT_FALSE(fs::exists(dir / "kept.mid")) << c.what;
            expectNoDebris(c.what);
        }
    }
    EXPECT_EQ(kindOf(dir / "pipe.mid"), static_cast<mode_t>(S_IFIFO));
    ASSERT_EQ(cli({"generate", "song.skd", "--keep", "1=old.mid", "-o", "kept.mid"}).run().status, 0);
    // The counterpart to the refusals: keeping the unaltered track gives back the take byte for
    // byte, so it was the alterations that were refused.
    EXPECT_EQ(readBytes(dir / "kept.mid"), take) << "the take itself is kept as it is";
}

// import quotes what it read from the file short and printable, so that a
// refusal is one short line whatever the file holds, and takes no memory
// for the length of what it quotes.
TEST_F(HostileCases, ImportRefusalsAreShortPrintableLines)
{
    // The start of a song that is still open; each file below adds its own fields and the closing
    // brace.
    const std::string head = R"({"format": 1, "mode": "random", )";
    // Adds a single track with the given field as its last one and closes the song, so the field
    // is the one unusual thing in the file.
    const auto track = [](const std::string& fields) {
        return R"("tracks": [{"description": "x", "startMeasure": 1, "endMeasure": 2, )" + fields + "}]}";
    };
    {
        std::ofstream huge(dir / "key.json", std::ios::binary);
        // 20 << 20 is 20,971,520 bytes, the length the message must report while it quotes just a
        // short piece of the key.
        huge << head << R"("tracks": [], ")" << std::string(20u << 20, 'k') << R"(": 1})";
    }
    // Built from the inside out: the value 1 is wrapped 30 times, so the key ending in 0, with 70
    // letters, is the innermost and the one ending in 29 the outermost.
    std::string deep = "1";
    for (int level = 0; level < 30; ++level)
        deep = "{\"" + std::string(level == 0 ? 70 : 50, 'd') + std::to_string(level) + "\": " + deep + "}";
    writeBytes(dir / "control.json", head + R"("tracks": [], "\u001b[2J\u0007\u009b": 1})");
    writeBytes(dir / "deep.json", head + R"("tracks": [], "x": )" + deep + "}");
    // The explicit length of 8 takes in the leading zero byte, which stands after a song that is
    // already complete.
    writeBytes(dir / "nul.json", head + R"("tracks": []})" + std::string("\0garbage", 8));
    // 1.2e2 equals 120, a patch within range, but it is written as a decimal number. This and the
    // next two files test three different refusals of the same field.
    writeBytes(dir / "exponent.json", head + track(R"("patch": 1.2e2)"));
    writeBytes(dir / "far.json", head + track(R"("patch": 1.2e29)"));
    writeBytes(dir / "fraction.json", head + track(R"("patch": 1.5)"));
    struct Case {
        const char* what;
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"an unknown key of 20 MB", "key.json",
         R"(: a field name of 20971520 bytes ("kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"…), longer than any a song holds)"},
        {"a key of control characters", "control.json",
         R"(: "\u001b[2J\u0007\u009b": is not a field of a song)"},
        {"a deep path of long keys", "deep.json", R"(dddd"….)"},
        {"a song followed by a zero byte and garbage", "nul.json", "a zero byte at byte "},
        {"a whole number written with an exponent", "exponent.json",
         "tracks[0].patch: 120.0 is written as a decimal number: write the whole number 120 (0..255)"},
        {"a number past the range", "far.json", "tracks[0].patch: 1.2e+29 is out of range 0..255"},
        {"a fraction", "fraction.json", "tracks[0].patch: 1.5 is not a whole number 0..255"},
    };
    for (const Case& c : cases) {
        const ChildResult result = cli({"import", c.file, "-o", "song.out.skd"}).run();
        EXPECT_EQ(result.status, 2) << c.what << ": " << result.errors;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << c.what << ": " << result.errors;
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << c.what;
        // Holds also for the 20 MB key and for the path through 30 nested objects, so what is
        // quoted must have been cut.
        EXPECT_LT(result.errors.size(), 400u) << c.what << ": " << result.errors;
        // Leaves out the last character, the line end, which is a control character itself. Bytes
        // of 0x80 and above are allowed, as the ellipsis in the messages is made of such bytes in
        // UTF-8.
        EXPECT_TRUE(std::none_of(result.errors.begin(), result.errors.end() - 1,
                                 [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F; }))
            << c.what << ": a control character reached the terminal";
        // The importer may hold its input in memory, so the file's size is added to the bound:
        // 20,480 KB and a little for key.json, next to nothing for the others.
        EXPECT_LT(result.peakKb, boundKb(static_cast<long>(fs::file_size(dir / c.file) / 1024))) << c.what;
        EXPECT_FALSE(fs::exists(dir / "song.out.skd")) << c.what;
        expectNoDebris(c.what);
    }
}

TEST_F(HostileCases, AFarTakeIsBoundedAndShowsItsProgress)
{
    // One past the largest take number; it must be refused as a wrong use of the command (status
    // 2) before an output is made.
    const ChildResult beyond = cli({"generate", "song.skd", "--take", "10001", "-o", "take.mid"}).run();
    EXPECT_EQ(beyond.status, 2);
    EXPECT_NE(beyond.errors.find("needs a count 1..10000"), std::string::npos) << beyond.errors;
    EXPECT_FALSE(fs::exists(dir / "take.mid"));

    writeBytes(dir / "long.skd", longSong());
    const auto start = std::chrono::steady_clock::now();
    // Take 12 comes after 11 earlier ones, which have to be drawn first; that is the 11 in the
    // progress text below.
    const ChildResult far = cli({"generate", "long.skd", "--take", "12", "-o", "take.mid"}).run();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(far.status, 0) << far.errors;
    // Only a skip that took more than a second says how far it is; a fast
    // machine may have been quicker.
    if (took > std::chrono::seconds(2)) {
        EXPECT_NE(far.errors.find("stochord-cli generate: going to take 12: "), std::string::npos)
            << far.errors;
        EXPECT_NE(far.errors.find(" of 11 earlier takes drawn"), std::string::npos) << far.errors;
    }
    // Drawing twelve large takes in a row must not add up in memory.
    EXPECT_LT(far.peakKb, boundKb());
}

// Runs the commands on songs whose files are small and whose takes or pictures are large. A
// command either finishes within the bound or refuses in one line and leaves no output behind.
TEST_F(HostileCases, SmallSongsWithLargeTakesStayWithinMemoryOrSaySo)
{
    writeBytes(dir / "huge.skd", hugeSong());
    writeBytes(dir / "long.skd", longSong());
    writeBytes(dir / "tall.skd", tallSong(2000));
    // The huge song's first track alone: a take of 24 MB whose track 1 is the huge take's.
    writeBytes(dir / "one.skd", hugeSong(1));
    // Made once here, then used as the kept first track of the huge take by three of the cases.
    ASSERT_EQ(cli({"generate", "one.skd", "-o", "one.mid"}).run().status, 0);
    // The benchmark's size: 1.6 million notes, a take of some 10 MB.
    writeBytes(dir / "bench.skd", longSong(100));
    struct Case {
        const char* what;
        std::vector<std::string> words;
        int status;
        const char* message; // "": none
        // Added to the bound by boundKb(). It is 0 except for generate to standard output, which
        // gets 24 MB, the size of one huge track: a chunk's length stands before its events, and a
        // pipe does not let one go back to fill it in.
        long outputKb;       // what the output itself must hold in memory
    };
    const Case cases[] = {
        {"stats of the huge take, counted as it is drawn", {"stats", "huge.skd"}, 0, "", 0},
        {"stats of the same as JSON", {"stats", "huge.skd", "--json"}, 0, "", 0},
        {"stats of the huge take keeping its first track",
         {"stats", "huge.skd", "--keep", "1=one.mid"},
         0,
         "",
         0},
        {"generate of the huge take keeping its first track",
         {"generate", "huge.skd", "--keep", "1=one.mid", "-o", "kept.mid"},
         0,
         "",
         0},
        {"generate of the huge take keeping a track from a missing file",
         {"generate", "huge.skd", "--keep", "1=missing.mid", "-o", "missing-kept.mid"},
         1,
         "cannot keep track 1 from 'missing.mid': No such file or directory",
         0},
        {"roll of the huge take keeping its first track",
         {"roll", "huge.skd", "--keep", "1=one.mid", "-o", "huge.svg"},
         1,
         "huge.skd: take 1 is too large for roll",
         0},
        {"roll of a take past what roll holds",
         {"roll", "huge.skd", "-o", "huge.svg"},
         1,
         "huge.skd: take 1 is too large for roll",
         0},
        {"play of a take past what the synthesizer should hold",
         {"play", "long.skd"},
         1,
         "long.skd: take 1 is too large for play: its MIDI file passes 3 MB",
         0},
        {"render of the same", {"render", "long.skd", "-o", "long.wav"}, 1, "too large for render", 0},
        {"generate of the huge take, written as it is drawn",
         {"generate", "huge.skd", "-o", "huge.mid"},
         0,
         "",
         0},
        {"generate of the huge take to standard output",
         {"generate", "huge.skd", "-o", "-"},
         0,
         "",
         24 * 1024},
        {"roll of a tall song as PNG, refused before drawing",
         {"roll", "tall.skd", "-o", "tall.png"},
         1,
         "'tall.png': the picture would be ",
         0},
        {"roll of the same as SVG, streamed", {"roll", "tall.skd", "-o", "tall.svg"}, 0, "", 0},
        {"stats of the benchmark's take", {"stats", "bench.skd"}, 0, "", 0},
    };
    for (const Case& c : cases) {
        ChildRun run = cli(c.words);
        // The take goes to a file, so the test does not have to hold some 240 MB itself.
        if (c.words.back() == "-")
            run.outputTo(dir / "stdout.mid");
        const ChildResult result = run.run();
        if (result.errors.find("this build") != std::string::npos) // no sound or no PNG here
            continue;
        EXPECT_EQ(result.status, c.status) << c.what << ": " << result.errors;
        // Cases without a message do not look at standard error, so a long run may report its
        // progress there.
        if (*c.message != '\0') {
            EXPECT_NE(result.errors.find(c.message), std::string::npos) << c.what << ": " << result.errors;
            EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << c.what;
        }
        // Running out of memory has to be foreseen and put in the command's own words, not surface
        // as the exception's name.
        EXPECT_EQ(result.errors.find("bad_alloc"), std::string::npos) << c.what;
        EXPECT_LT(result.peakKb, boundKb(c.outputKb)) << c.what << " (baseline " << baselineKb << " KB)";
        // The last word is the output's name, except for play, whose words are just the command
        // and the song. The size test leaves play out, or the existing long.skd would be taken for
        // a leftover.
        if (c.status != 0) {
            const fs::path out = dir / c.words.back();
            EXPECT_FALSE(c.words.size() > 2 && fs::exists(out)) << c.what << ": left " << out;
        }
        expectNoDebris(c.what);
    }
}

// The learned song is small whatever the MIDI file holds, so learn must stay
// within the bound however many notes, tracks or sounding notes it reads.
TEST_F(HostileCases, LearnHoldsNeitherTheMidiFileNorItsNotes)
{
    // About 18 MB, with all six million notes open at the end of the track.
    writeHeldNotesMidi(dir / "held.mid", 6'000'000);
    // Five million notes in about 30 MB; a track has 5 + 6 * 5000 - 1 + 4 = 30,008 bytes of
    // events.
    writeManyTracksMidi(dir / "tracks.mid", 1000, 5000);
    // `input` is a file to use as standard input for the case that names "-" as its source; null
    // keeps the default.
    struct Case {
        const char* what;
        std::vector<std::string> words;
        const char* input; // standard input, or nullptr
        const char* message;
    };
    // Two cases expect an empty message, which is found in whatever was printed. The third has
    // 1,000 tracks, of which 100 are learned and 900 reported as left out.
    const Case cases[] = {
        {"learn of one track of six million notes all sounding to its end",
         {"learn", "held.mid", "-o", "held.skd"},
         nullptr,
         ""},
        {"learn of the same from standard input", {"learn", "-", "-o", "held.skd"}, "held.mid", ""},
        {"learn of a thousand tracks of five thousand notes",
         {"learn", "tracks.mid", "-o", "tracks.skd"},
         nullptr,
         "stochord-cli learn: 900 tracks after the first 100 left out"},
    };
    for (const Case& c : cases) {
        ChildRun run = cli(c.words);
        if (c.input != nullptr)
            run.input(dir / c.input);
        const ChildResult result = run.run();
        EXPECT_EQ(result.status, 0) << c.what << ": " << result.errors;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << c.what << ": " << result.errors;
        EXPECT_LT(result.peakKb, boundKb()) << c.what << " (baseline " << baselineKb << " KB)";
        // The output's name is the last word in each of these cases.
        const std::string song = readBytes(dir / c.words.back());
        EXPECT_GT(song.size(), 0u) << c.what;
        expectNoDebris(c.what);
        // The first two cases write the same name, so without this the second could pass on the
        // first one's file.
        fs::remove(dir / c.words.back());
    }
}

} // namespace
} // namespace stochord
