/*
 * Cuts the bytes of a MIDI file into views of its track chunks. The header is read first, its end
 * gives the offset of the first chunk, and the loop then goes from chunk to chunk. Any fault gives
 * up the tracks found so far, so the caller gets either all the counted tracks or an error text.
 */
#include "midi/TrackChunks.h"

#include "midi/MidiFileReader.h"
#include "midi/SmfInput.h"

namespace stochord {

namespace {

TrackChunks failure(std::string error)
{
    TrackChunks result;
    result.error = std::move(error);
    return result;
}

} // namespace

// Only the chunks are looked at: the header's fields and the events are the
// readers' to judge.
TrackChunks splitTrackChunks(std::string_view midi)
{
    using namespace midi_file;
    SmfInput in(midi);
    Header header;
    const HeaderFault fault =
        midi.size() < kChunkHead + 6 ? HeaderFault::NoMThd : readHeaderChunk(in, header);
    switch (fault) {
    case HeaderFault::None:
        break;
    case HeaderFault::NoMThd:
    case HeaderFault::NoLength:
        return failure("not a Standard MIDI File (no MThd header)");
    case HeaderFault::PastEnd:
    case HeaderFault::TooShort:
    case HeaderFault::Unreadable:
        return failure("the MThd header is cut short");
    }

    TrackChunks result;
    std::uint64_t at = header.end();
    // Counts the tracks kept, not the chunks passed, so a chunk of another type does not use up a
    // track. A count of 0 gives an ok result with no chunks.
    while (result.chunks.size() < header.trackCount) {
        Chunk chunk;
        switch (readChunk(in, at, chunk)) {
        case ChunkFault::None:
            break;
        case ChunkFault::Truncated:
        case ChunkFault::Unreadable:
            return failure("the file ends before its track " + std::to_string(result.chunks.size() + 1));
        case ChunkFault::PastEnd:
            return failure("track chunk " + std::to_string(result.chunks.size() + 1) + " runs past the end");
        }
        if (chunk.isTrack())
            result.chunks.push_back(midi.substr(at, chunk.end - at));
        at = chunk.end;
    }
    result.ok = true;
    return result;
}

} // namespace stochord
