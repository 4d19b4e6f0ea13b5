#include "songfile/SongFileName.h"

#include "io/ReplaceExtension.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace stochord {

namespace {

constexpr std::string_view kSongExtension = ".skd";

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string SongFileNameFor(std::string_view chosenPath)
{
    namespace fs = std::filesystem;
    std::string exact = ReplaceExtension(chosenPath, kSongExtension);

    const fs::path exactPath(exact);
    std::error_code statusError;
    const fs::file_status exactStatus = fs::status(exactPath, statusError);
    if (!fs::status_known(exactStatus) || (fs::exists(exactStatus) && !fs::is_directory(exactStatus))) {
        return exact;
    }

    // The name up to the extension must match as it stands: only the case of
    // the extension is forgiven.
    const std::string wanted = exactPath.filename().string();
    const std::string_view stem = std::string_view(wanted).substr(0, wanted.size() - kSongExtension.size());
    const fs::path chosen(chosenPath);
    const std::string chosenName = chosen.filename().string();
    fs::path directory = exactPath.parent_path();
    if (directory.empty()) {
        directory = ".";
    }

    // A file the dialog listed is meant as it is spelled, even when others
    // differ from it only in the case of the extension.
    if (chosenName.size() == wanted.size() && std::string_view(chosenName).substr(0, stem.size()) == stem &&
        equalsIgnoringCase(std::string_view(chosenName).substr(stem.size()), kSongExtension) &&
        fs::is_regular_file(chosen, statusError)) {
        return std::string(chosenPath);
    }

    std::string best;
    std::error_code error;
    fs::directory_iterator entries(directory, error);
    for (const fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        std::error_code typeError;
        // Only a file (or a link to one) can be the song meant; a directory is not.
        if (name.size() == wanted.size() && std::string_view(name).substr(0, stem.size()) == stem &&
            equalsIgnoringCase(std::string_view(name).substr(stem.size()), kSongExtension) &&
            (best.empty() || name < best) && entries->is_regular_file(typeError)) {
            best = name;
        }
    }
    if (best.empty()) {
        return exact;
    }
    return exact.substr(0, exact.size() - wanted.size()) + best;
}

} // namespace stochord
