#include "playback/SoundFont.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace stochord {
namespace {

// Sets STOCHORD_SOUNDFONT for one test and puts the old value back.
class SoundFontVariable {
public:
    explicit SoundFontVariable(const char* value)
    {
        if (const char* old = std::getenv(kSoundFontVariable))
            old_ = old;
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

TEST(SoundFont, Problem_SaysWhenTheFileIsMissing)
{
    EXPECT_EQ(soundFontProblem("/nonexistent/x.sf2"), "SoundFont /nonexistent/x.sf2 not found.");
    EXPECT_EQ(soundFontProblem("/tmp"), "SoundFont /tmp not found.");
    EXPECT_EQ(soundFontProblem(kDefaultSoundFont), "");
}

} // namespace
} // namespace stochord
