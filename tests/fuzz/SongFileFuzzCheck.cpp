/*
 * Reads the same bytes once as a stream and once from memory and requires equal songs. The song is
 * then written, read back and written again, and neither the song nor the text may change. The
 * first difference found is returned as text; check just forwards to checkSongFileBytes.
 */
#include "SongFileFuzzCheck.h"

#include "FuzzCheck.h"

#include "songfile/SongFile.h"

#include <sstream>

namespace stochord::fuzz {

std::string checkSongFileBytes(const std::uint8_t* data, std::size_t size)
{
    SongState first;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    // The bytes are arbitrary, yet Ok is required: content that is no proper song must still
    // decode to some state, and that state goes through the writer below.
    if (decodeSong(in, first) != SongReadResult::Ok)
        return "reading from memory reported a stream failure";

    // readSongFile decodes the bytes it read from memory: the same song.
    SongState fromBytes;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (decodeSong(bytes, fromBytes) != SongReadResult::Ok)
        return "reading bytes in memory reported a failure";
    if (fromBytes.mode != first.mode || !(fromBytes.tracks == first.tracks) ||
        !(fromBytes.ScratchTrack == first.ScratchTrack))
        return "reading the bytes in memory gave another song than reading them as a stream";

    const std::string written = encodeSong(first);
    SongState second;
    std::istringstream again(written);
    if (decodeSong(again, second) != SongReadResult::Ok)
        return "reading the written song reported a stream failure";

    if (second.mode != first.mode)
        return "the mode changed on the way through the writer";
    if (second.tracks.count() != first.tracks.count())
        return "the number of tracks changed on the way through the writer";
    if (!(second.tracks == first.tracks))
        return "a track changed on the way through the writer";
    // Comparing the text as well catches differences that equal modes and tracks would not show.
    if (encodeSong(second) != written)
        return "writing the song a second time gave other bytes";
    return {};
}

std::string check(const std::uint8_t* data, std::size_t size)
{
    return checkSongFileBytes(data, size);
}

} // namespace stochord::fuzz
