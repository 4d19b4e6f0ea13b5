#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace stochord {

class TWindow;

enum class HelpCommand {
    SetIndex, // number = the index topic's context
    ShowIndex,
    ShowTopic, // number = the topic's context
    Quit,      // the requesting window no longer needs the file
};

struct HelpRequest {
    TWindow* owner = nullptr;
    std::string file; // "stochord.hlp"
    HelpCommand command = HelpCommand::ShowIndex;
    int number = 0;
};

// Shows help. The application puts its engine in force with its platform
// services; the real interaction driver hands every request to it.
class HelpEngine {
public:
    virtual ~HelpEngine() = default;
    // True when the request was carried out (for Quit: always acceptable).
    virtual bool Handle(const HelpRequest& request) = 0;
};

// The engine in force; without one there is no help file, and every request
// but Quit fails.
HelpEngine& helpEngine();

// What the user is told when a help request fails.
inline constexpr std::string_view kHelpFileNotFound = "Help File Not Found";

// Sends a help request through the interaction driver.
bool RequestHelp(TWindow* owner, std::string_view file, HelpCommand command, int number = 0);

} // namespace stochord
