/*
 * Each request other than Quit is checked against the help file before any state changes: Handle
 * picks the case, load reads the file and show displays the topic. Successful requests add their
 * owner to users_, and Quit takes owners out until the set is empty.
 */
#include "app/StochordHelpEngine.h"

#include "app/HelpNames.h"

#include <algorithm>
#include <cctype>

namespace stochord {

namespace {

bool sameName(std::string_view a, std::string_view b)
{
    // Sizes are compared first so that std::equal cannot run past the end of b. The casts are
    // needed because std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

StochordHelpEngine::StochordHelpEngine(Finder finder) : finder_(std::move(finder)) {}

StochordHelpEngine::~StochordHelpEngine() = default;

std::optional<HelpFile> StochordHelpEngine::load() const
{
    const auto path = finder_ ? finder_() : std::nullopt;
    if (!path) {
        return std::nullopt;
    }
    return HelpFile::Load(*path);
}

bool StochordHelpEngine::Handle(const HelpRequest& request)
{
    // Quit comes before the name check, so it succeeds whatever file it names; erasing an unknown
    // owner changes nothing.
    if (request.command == HelpCommand::Quit) {
        users_.erase(request.owner);
        if (users_.empty()) {
            window_.Close();
        }
        return true;
    }
    if (!sameName(request.file, kHelpFileName)) {
        return false;
    }
    switch (request.command) {
    case HelpCommand::SetIndex: {
        const auto file = load();
        if (!file || file->Find(request.number) == nullptr) {
            return false;
        }
        // Stored only once the topic is found, so a failed SetIndex keeps the earlier index.
        indexTopic_ = request.number;
        users_.insert(request.owner);
        return true;
    }
    case HelpCommand::ShowIndex:
        return show(request, indexTopic_.value_or(kHelpIndexTopic));
    case HelpCommand::ShowTopic:
        return show(request, request.number);
    case HelpCommand::Quit:
        break;
    }
    return false;
}

bool StochordHelpEngine::show(const HelpRequest& request, int number)
{
    auto file = load();
    if (!file || file->Find(number) == nullptr) {
        return false;
    }
    users_.insert(request.owner);
    window_.Show(std::move(*file), number, indexTopic_.value_or(kHelpIndexTopic));
    return true;
}

} // namespace stochord
