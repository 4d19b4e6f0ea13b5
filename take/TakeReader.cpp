/*
 * Turns the parsed MIDI file into a Take, leaving out chunk 0 so that file track i becomes take
 * track i - 1. On failure `ok` stays false and `error` says why; the take's number and draws keep
 * their defaults in either case.
 */
#include "take/TakeReader.h"

#include "midi/SmfReader.h"

namespace stochord {

TakeReadResult readTake(std::string_view midiBytes)
{
    TakeReadResult result;
    SmfReadResult read = readSmf(midiBytes);
    if (!read.ok) {
        result.error = read.reason;
        return result;
    }
    const SmfFile& file = read.file;
    if (file.format != 1 || file.tracks.empty()) {
        result.error = "not a format 1 file with a conductor track";
        return result;
    }
    result.take.division = file.division;
    result.take.tracks.reserve(file.tracks.size() - 1);
    for (std::size_t i = 1; i < file.tracks.size(); ++i) {
        TakeTrack track;
        const auto& notes = file.tracks[i].notes;
        track.notes.reserve(notes.size());
        for (const SmfNote& note : notes)
            track.notes.push_back({note.startTick, note.lengthTicks, note.key, note.velocity});
        // The first note's channel stands for the whole track.
        if (!notes.empty())
            track.channel = notes.front().channel;
        result.take.tracks.push_back(std::move(track));
    }
    result.ok = true;
    return result;
}

} // namespace stochord
