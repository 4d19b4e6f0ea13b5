#pragma once

#include "app/HelpWindow.h"
#include "platform/HelpEngine.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <set>

namespace stochord {

// Our help engine for "stochord.hlp": finds the file anew for every request
// (so help installed later works at once) and shows topics in a HelpWindow.
// Every request but Quit fails when the file is missing or lacks the topic.
// The window closes when the last window that used help sends Quit.
class StochordHelpEngine : public HelpEngine {
public:
    using Finder = std::function<std::optional<std::filesystem::path>()>;

    explicit StochordHelpEngine(Finder finder);
    ~StochordHelpEngine() override;

    bool Handle(const HelpRequest& request) override;

    HelpWindow& Window() { return window_; }
    std::optional<int> IndexTopic() const { return indexTopic_; }

private:
    std::optional<HelpFile> load() const;
    bool show(const HelpRequest& request, int number);

    Finder finder_;
    std::optional<int> indexTopic_;
    std::set<const TWindow*> users_; // compared only, never used: they may be gone
    HelpWindow window_;
};

} // namespace stochord
