// The start-up's own X connection: when it is made, and that it keeps trying
// for a while before it gives up.
#include "platform/DisplayHold.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace stochord;

namespace {

// Sets an environment variable for one scope (nullopt: unset).
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name)
    {
        if (const char* old = std::getenv(name); old != nullptr) {
            old_ = old;
        }
        set(value);
    }
    ~ScopedEnv() { set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const std::optional<std::string>& value)
    {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace

TEST(DisplayHold, IsWantedOnlyWhereQtWillTalkToAnXServer)
{
    const struct {
        std::optional<std::string> display;
        std::optional<std::string> platform;
        bool wanted;
    } cases[] = {
        {":0", std::nullopt, true},   {":0", "", true},           {":0", "xcb", true},
        {":0", "xcb:foo=1", true},    {":0", "offscreen", false}, {":0", "wayland", false},
        {std::nullopt, "xcb", false}, {"", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display.value_or("(unset)") + " / " + c.platform.value_or("(unset)"));
        const ScopedEnv display("DISPLAY", c.display);
        const ScopedEnv platform("QT_QPA_PLATFORM", c.platform);
        EXPECT_EQ(DisplayHold::wanted(), c.wanted);
        if (!c.wanted) {
            const DisplayHold hold(std::chrono::milliseconds(0));
            EXPECT_EQ(hold.attempts(), 0);
            EXPECT_FALSE(hold.connected());
        }
    }
}

#ifdef STOCHORD_HAVE_XCB
// A display that never answers: tried again and again until the patience is
// used up, then given up without a connection (Qt then says why itself).
TEST(DisplayHold, RetriesAnUnreachableDisplayUntilItsPatienceIsUsedUp)
{
    const ScopedEnv display("DISPLAY", ":4711");
    const ScopedEnv platform("QT_QPA_PLATFORM", "xcb");
    const DisplayHold hold(std::chrono::milliseconds(200));
    EXPECT_FALSE(hold.connected());
    EXPECT_GT(hold.attempts(), 1);
}
#endif
