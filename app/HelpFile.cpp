/*
 * Turns the text of a help document into a list of numbered topics and looks topics up in it. Load
 * reads the whole file and hands it to Parse, which walks the text line by line, lets topicHeader
 * decide whether a line opens a topic, and adds other lines to the topic opened last. Find is a
 * linear search that returns a pointer into the HelpFile, good only while that object lives
 * unchanged.
 */
#include "app/HelpFile.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace stochord {

namespace {

constexpr std::string_view kTopicMark = "@topic ";

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// "@topic 850 Title" -> the topic without its body; nothing for other lines.
std::optional<HelpTopic> topicHeader(std::string_view line)
{
    if (line.substr(0, kTopicMark.size()) != kTopicMark) {
        return std::nullopt;
    }
    const std::string_view rest = trimmed(line.substr(kTopicMark.size()));
    HelpTopic topic;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), topic.number);
    // Without a number that fits an int the line is no header: Parse then treats "@topic abc" as
    // an ordinary line of the running body.
    if (error != std::errc() || end == rest.data()) {
        return std::nullopt;
    }
    topic.title = std::string(
        trimmed(std::string_view(end, static_cast<std::size_t>(rest.data() + rest.size() - end))));
    return topic;
}

} // namespace

HelpFile HelpFile::Parse(std::string_view text)
{
    HelpFile file;
    std::vector<HelpTopic> topics;
    HelpTopic* current = nullptr;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        if (auto header = topicHeader(line)) {
            topics.push_back(std::move(*header));
            // Taken anew after each push_back, since growing the vector may move the topics and
            // leave the old pointer dangling.
            current = &topics.back();
        } else if (current != nullptr) {
            current->body.append(line);
            current->body.push_back('\n');
        }
    }
    for (auto& topic : topics) {
        // Repeats are dropped only here, after reading, so that a repeated topic's lines go away
        // with it instead of running on into the topic before.
        if (file.Find(topic.number) == nullptr) {
            file.topics_.push_back(std::move(topic));
        }
    }
    return file;
}

std::optional<HelpFile> HelpFile::Load(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return Parse(text.str());
}

const HelpTopic* HelpFile::Find(int number) const
{
    for (const auto& topic : topics_) {
        if (topic.number == number) {
            return &topic;
        }
    }
    return nullptr;
}

} // namespace stochord
