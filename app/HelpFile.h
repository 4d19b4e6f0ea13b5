#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stochord {

struct HelpTopic {
    int number = 0;
    std::string title;
    std::string body; // rich text (a small subset of HTML)
};

// The help document, UTF-8 text. A line "@topic NUMBER TITLE" starts a topic;
// the lines after it, up to the next topic, are its body. Lines before the
// first topic are remarks for whoever edits the file. A number seen twice
// keeps its first topic.
class HelpFile {
public:
    static HelpFile Parse(std::string_view text);
    // std::nullopt when the file cannot be read.
    static std::optional<HelpFile> Load(const std::filesystem::path& path);

    const HelpTopic* Find(int number) const;
    const std::vector<HelpTopic>& Topics() const { return topics_; }

private:
    std::vector<HelpTopic> topics_;
};

} // namespace stochord
