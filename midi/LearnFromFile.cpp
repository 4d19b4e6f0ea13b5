#include "midi/LearnFromFile.h"

#include "songfile/SongFileMessages.h"

#include <array>
#include <fstream>

namespace stochord {
namespace {

LearnedSong refuse(std::string_view reason)
{
    LearnedSong song;
    song.reason = std::string(reason);
    return song;
}

} // namespace

LearnedSong learnSongFromStream(std::istream& in)
{
    std::string bytes;
    std::array<char, 64 * 1024> chunk{};
    while (bytes.size() <= kMaxSmfBytes &&
           (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0))
        bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        return refuse(kReadProblemMessage);
    return learnSongFromMidi(bytes);
}

std::string learnReport(const std::vector<std::string>& dropped)
{
    std::string text;
    const std::size_t shown = dropped.size() > kLearnReportLines ? kLearnReportLines - 1 : dropped.size();
    for (std::size_t i = 0; i < shown; ++i)
        text += (i ? "\n" : "") + dropped[i];
    if (shown < dropped.size())
        text += "\n... and " + std::to_string(dropped.size() - shown) + " more";
    return text;
}

LearnedSong learnSongFromFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return refuse(kCannotOpenMessage);
    return learnSongFromStream(in);
}

} // namespace stochord
