/*
 * Checks which SoundFont path wins among the caller's choice, an environment variable and the
 * default, and which one-line problem a path gets when it cannot be used. Each test runs a table
 * of cases through one function; the second first builds its bad files in a scratch directory. An
 * empty problem means the path is usable, so the row for the default SoundFont passes only where
 * that file is installed.
 */
#include "playback/SoundFont.h"

#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace stochord {
namespace {

// Sets STOCHORD_SOUNDFONT for one test and puts the old value back.
class SoundFontVariable {
public:
    explicit SoundFontVariable(const char* value)
    {
        // Copied into a string at once, since the pointer from getenv may stop being valid when
        // setenv changes the variable.
        if (const char* old = std::getenv(kSoundFontVariable))
            old_ = old;
        // Null unsets the variable, while "" sets it to nothing; the table below has a row for
        // each.
        if (value)
            ::setenv(kSoundFontVariable, value, 1);
        else
            ::unsetenv(kSoundFontVariable);
    }
    ~SoundFontVariable()
    {
        if (old_)
            ::setenv(kSoundFontVariable, old_->c_str(), 1);
        else
            ::unsetenv(kSoundFontVariable);
    }

private:
    std::optional<std::string> old_;
};

TEST(SoundFont, Choice_PrefersTheCallerThenTheVariableThenDebiansDefault)
{
    struct ChoiceCase {
        const char* variable;
        const char* chosen;
        const char* expected;
    };
    const ChoiceCase cases[] = {
        {nullptr, "", "/usr/share/sounds/sf2/default-GM.sf2"},
        {"", "", "/usr/share/sounds/sf2/default-GM.sf2"},
        {"/opt/big.sf2", "", "/opt/big.sf2"},
        {"/opt/big.sf2", "/home/me/mine.sf2", "/home/me/mine.sf2"},
    };
    for (const auto& c : cases) {
        SoundFontVariable variable(c.variable);
        EXPECT_EQ(chooseSoundFont(c.chosen), c.expected) << (c.variable ? c.variable : "(unset)");
    }
}

TEST(SoundFont, Problem_IsOneLineForAFileThatIsMissingUnreadableOrNoSoundFont)
{
    test::ScratchDirectory dir;
    const auto text = dir / "notes.sf2";
    test::writeBytes(text, "hello, not a SoundFont\n");
    const auto wave = dir / "sound.sf2";
    // The length is given because the literal holds zero bytes: without it the string would end
    // after RIFF and \x04, at 5 bytes instead of 16.
    test::writeBytes(wave, std::string("RIFF\x04\x00\x00\x00WAVEfmt ", 16));
    const auto shortFile = dir / "short.sf2";
    test::writeBytes(shortFile, "RIFF");
    const auto locked = dir / "locked.sf2";
    test::writeBytes(locked, std::string("RIFF\x04\x00\x00\x00sfbk", 12));
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // Permissions do not stop root from reading.
    const bool lockedReadable = ::access(locked.c_str(), R_OK) == 0;
    const auto fifo = dir / "pipe.sf2";
    // Opening a FIFO for reading normally blocks until a writer comes, so its type has to be found
    // out before any such open.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Made here, never used from /dev; only root may make one.
    const auto device = dir / "device.sf2";
    // If this fails, the device row below repeats the FIFO case.
    const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;

    struct ProblemCase {
        std::filesystem::path file;
        std::string problem;
    };
    const ProblemCase cases[] = {
        {"/nonexistent/x.sf2", "SoundFont /nonexistent/x.sf2 not found."},
        {dir.path(), "SoundFont " + dir.path().string() + " is a folder, not a file."},
        {fifo, "SoundFont " + fifo.string() + " is a FIFO, not a file."},
        {haveDevice ? device : fifo,
         "SoundFont " + (haveDevice ? device.string() + " is a device" : fifo.string() + " is a FIFO") +
             ", not a file."},
        {text, text.string() + " is not a SoundFont."},
        {wave, wave.string() + " is not a SoundFont."},
        {shortFile, shortFile.string() + " is not a SoundFont."},
        {locked,
         lockedReadable ? "" : "SoundFont " + locked.string() + " cannot be read: Permission denied."},
        {kDefaultSoundFont, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(soundFontProblem(c.file), c.problem) << c.file;
}

} // namespace
} // namespace stochord
