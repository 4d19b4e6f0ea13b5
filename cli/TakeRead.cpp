/*
 * Gets a song's take as MIDI bytes or as notes, within a size bound, for commands that need it in
 * memory. The two functions that start from a path read the song, warn of left-out tracks, load
 * the kept ones and only then draw the take. Notes come from parsing the written bytes, so they
 * match what the MIDI writer produced.
 */
#include "cli/TakeRead.h"

#include "cli/CommandSupport.h"
#include "cli/KeepWords.h"
#include "take/TakeReader.h"

namespace stochord::cli {

std::optional<std::string> takeMidiFor(std::string_view command, const std::string& path,
                                       const SongState& song, const TakeChoice& choice, std::size_t maxBytes)
{
    auto midi = boundedTakeMidi(song, choice, maxBytes, command);
    // The bound is shown in whole megabytes: 24u << 20 bytes shifted right by 20 reads as 24.
    if (!midi)
        fail(command, 1,
             (path == kStandardStream ? std::string("standard input") : path) + ": take " +
                 std::to_string(choice.take) + " is too large for " + std::string(command) +
                 ": its MIDI file passes " + std::to_string(maxBytes >> 20) + " MB, the most " +
                 std::string(command) + " holds (generate writes any size)");
    return midi;
}

// `choice` is taken by value so that its kept chunks can be released halfway; a caller that moves
// its own copy in leaves no second one alive.
std::optional<Take> takeFor(std::string_view command, const std::string& path, const SongState& song,
                            TakeChoice choice)
{
    auto midi = takeMidiFor(command, path, song, choice, kMaxTakeBytesRead);
    // The kept chunks are in the bytes now: not held a second time while they are read back.
    choice.kept = {};
    if (!midi)
        return std::nullopt;
    TakeReadResult read = readTake(*midi);
    // The file's bytes are let go once parsed, before the take is passed on.
    midi.reset();
    if (!read.ok) {
        fail(command, 1, "the written take could not be read back: " + read.error);
        return std::nullopt;
    }
    read.take.number = static_cast<unsigned>(choice.take);
    read.take.draws = static_cast<std::uint32_t>(choice.draws);
    return std::move(read.take);
}

std::variant<std::string, int> readSongTakeMidi(std::string_view command, const std::string& path,
                                                const TakeChoice& choice)
{
    const auto read = readSongWithTracks(command, path);
    if (const int* status = std::get_if<int>(&read))
        return *status;
    const SongState& song = std::get<SongState>(read);
    warnLeftOutTracks(command, path, song);
    TakeChoice keeping = choice;
    if (const int status = loadKeptTracks(command, song, keeping))
        return status;
    auto midi = takeMidiFor(command, path, song, keeping, kMaxTakeBytesPlayed);
    // takeMidiFor has already reported the reason, so only the status is left to give.
    if (!midi)
        return 1;
    return std::move(*midi);
}

std::variant<SongAndTake, int> readSongAndTake(std::string_view command, const std::string& path,
                                               const TakeChoice& choice)
{
    auto read = readSongWithTracks(command, path);
    if (const int* status = std::get_if<int>(&read))
        return *status;
    // Not const, since the song is moved into the result; that move comes last because drawing the
    // take still reads it.
    SongState& song = std::get<SongState>(read);
    warnLeftOutTracks(command, path, song);
    TakeChoice keeping = choice;
    if (const int status = loadKeptTracks(command, song, keeping))
        return status;
    auto take = takeFor(command, path, song, std::move(keeping));
    if (!take)
        return 1;
    return SongAndTake{std::move(song), std::move(*take)};
}

} // namespace stochord::cli
