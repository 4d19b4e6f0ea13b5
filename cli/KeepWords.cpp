/*
 * Puts tracks from earlier MIDI files into a new take, provided they still fit the song.
 * loadKeptTracks first draws the take without kept tracks and reads it back as the yardstick. Each
 * --keep word is then parsed, its file read, and its track compared with the yardstick by
 * mismatch; only a track that passes has its raw chunk stored in `choice.kept`. The first problem
 * ends the run with one line and an exit status.
 */
#include "cli/KeepWords.h"

#include "cli/CommandSupport.h"
#include "midi/SmfReader.h"
#include "midi/TrackChunks.h"
#include "take/SongTimeline.h"

#include <cerrno>
#include <cstring>

namespace stochord::cli {

namespace {

// The tempo (microseconds a quarter) or metre in force at `tick`: the last
// event at or before it.
template <class Event> std::optional<Event> inForceAt(const std::vector<Event>& events, std::uint32_t tick)
{
    // Relies on the events being in tick order, as the last match wins: with events at 0, 480 and
    // 960, tick 500 gives the one at 480. Nothing is returned when the first event comes later
    // than `tick`.
    std::optional<Event> found;
    for (const Event& event : events)
        if (event.tick <= tick)
            found = event;
    return found;
}

std::string number(unsigned long value)
{
    return std::to_string(value);
}

// Why track `index` of `kept` (a take's file) cannot stand in for the one
// `plain` (the same take drawn now) has, as "its channel differs (3 there, 5
// in the song)"; empty when it can.
std::string mismatch(const SmfFile& kept, const SmfFile& plain, std::size_t index, std::uint32_t endTick)
{
    // Track 0 of a take's file is the conductor, hence the + 1. The caller must have checked that
    // the kept file goes that far.
    const SmfTrack& was = kept.tracks[index + 1];
    const SmfTrack& now = plain.tracks[index + 1];
    // Compared first, because the tick positions below mean the same on both sides only with equal
    // divisions.
    if (kept.division != plain.division)
        return "its ticks per quarter differ (" + number(kept.division) + " there, " +
               number(plain.division) + " in the song)";
    if (was.programs.empty() || now.programs.empty())
        return "it has no program change to place it";
    // The first program change stands for the track's start, and its tick is where tempo and metre
    // are looked up.
    const SmfProgram& a = was.programs.front();
    const SmfProgram& b = now.programs.front();
    if (a.tick != b.tick)
        return "it starts elsewhere (tick " + number(a.tick) + " there, " + number(b.tick) +
               " in the song): its measures or an earlier metre differ";
    // Channels are held from 0 and shown from 1: a stored 2 and 4 read as "3 there, 5 in the
    // song".
    if (a.channel != b.channel)
        return "its channel differs (" + number(a.channel + 1u) + " there, " + number(b.channel + 1u) +
               " in the song)";
    if (a.program != b.program)
        return "its patch differs (" + number(a.program) + " there, " + number(b.program) + " in the song)";
    const auto tempoWas = inForceAt(kept.tempos, a.tick);
    const auto tempoNow = inForceAt(plain.tempos, b.tick);
    // Once the first test has found both present or both absent, checking `tempoWas` alone is
    // enough to read the two values; the metre test works the same way.
    if (tempoWas.has_value() != tempoNow.has_value() ||
        (tempoWas && tempoWas->microsPerQuarter != tempoNow->microsPerQuarter))
        return "its tempo differs";
    const auto metreWas = inForceAt(kept.metres, a.tick);
    const auto metreNow = inForceAt(plain.metres, b.tick);
    if (metreWas.has_value() != metreNow.has_value() ||
        (metreWas && (metreWas->numerator != metreNow->numerator ||
                      metreWas->denominatorPower != metreNow->denominatorPower)))
        return "its metre differs";
    // Notes are drawn while the track has ticks left: the last one starts
    // before its end and reaches it (unless a chain ran out of values first).
    if (!was.notes.empty()) {
        // With `endTick` 1920, a last note from 1800 to 2040 passes. One starting at 1920 belongs
        // to a longer track and is refused. One ending at 1680 is refused too, unless the track as
        // drawn now also stops short of 1920.
        const SmfNote& last = was.notes.back();
        const std::uint32_t lastEnd = last.startTick + last.lengthTicks;
        const bool ranOut =
            !now.notes.empty() && now.notes.back().startTick + now.notes.back().lengthTicks < endTick;
        if (last.startTick >= endTick || (lastEnd < endTick && !ranOut))
            return "its measures differ (it ends at tick " + number(lastEnd) + ", the song's track at " +
                   number(endTick) + ")";
    }
    return {};
}

} // namespace

std::optional<KeepWord> parseKeepWord(std::string_view word)
{
    // Split at the first '=', so a file name may hold more of them: "2=a=b.mid" is track 2 of
    // "a=b.mid". A word with nothing after the '=' is refused.
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos || equals + 1 >= word.size())
        return std::nullopt;
    const auto track = parseNumber(word.substr(0, equals), 65535);
    // Zero must not get through: loadKeptTracks subtracts 1 to get an index, which would wrap
    // around.
    if (!track || *track == 0)
        return std::nullopt;
    return KeepWord{*track, std::string(word.substr(equals + 1))};
}

int loadKeptTracks(std::string_view command, const SongState& song, TakeChoice& choice)
{
    if (choice.keep.empty())
        return 0;
    // The take as drawn now, to hold each kept track's file against.
    TakeChoice plainChoice = choice;
    // The yardstick must hold no kept tracks, or a file would be compared with an earlier choice
    // and not with what the song gives now.
    plainChoice.keep.clear();
    plainChoice.kept = {};
    const std::string plainBytes = takeMidi(song, plainChoice);
    const SmfReadResult plain = readSmf(plainBytes);
    if (!plain.ok)
        return fail(command, 1, "the take could not be read back: " + plain.reason);
    const SongTimeline timeline(song.tracks);

    for (const std::string& word : choice.keep) {
        const auto keep = parseKeepWord(word);
        if (!keep)
            return fail(command, 2, "--keep needs T=FILE.mid, not '" + word + "'");
        const std::string head =
            "cannot keep track " + number(keep->track) + " from " + inputName(keep->file);
        const std::size_t index = keep->track - 1;
        if (keep->track > song.tracks.count())
            return fail(command, 1,
                        head + ": the song has " + number(song.tracks.count()) + " track" +
                            (song.tracks.count() == 1 ? "" : "s"));
        if (choice.kept.keeps(index))
            return fail(command, 2, "--keep names track " + number(keep->track) + " twice");

        auto read = readInput(keep->file, {.regularFilesOnly = false, .maxBytes = kMaxSmfBytes});
        // Saved at once, before a later call can change errno.
        const int error = errno;
        if (std::holds_alternative<SongReadResult>(read))
            return fail(command, 1, head + ": " + (error != 0 ? std::strerror(error) : "it cannot be read"));
        const std::string& bytes = std::get<std::string>(read);
        const SmfReadResult file = readSmf(bytes);
        // The bytes are taken apart twice: readSmf gives the events that mismatch compares,
        // splitTrackChunks the raw chunk that is kept. One index serves both, so the track counts
        // must agree below.
        const TrackChunks chunks = splitTrackChunks(bytes);
        if (!file.ok || !chunks.ok)
            return fail(command, 1,
                        head + ": not a MIDI file (" + (file.ok ? chunks.error : file.reason) + ")");
        if (file.file.format != 1 || chunks.chunks.size() != file.file.tracks.size())
            return fail(command, 1, head + ": not a take's MIDI file (format 1 with a conductor track)");
        // The conductor takes chunk 0, so a file of four chunks offers tracks 1 to 3: T=3 passes,
        // and T=4 is refused with "it holds 3".
        if (chunks.chunks.size() <= keep->track)
            return fail(command, 1,
                        head + ": it has no track " + number(keep->track) + " (it holds " +
                            number(chunks.chunks.size() - 1) + ")");
        const std::string why = mismatch(file.file, plain.file, index, timeline.spans().at(index).endTick);
        if (!why.empty())
            return fail(command, 1, head + ": " + why);
        // Chunk number T is the song's track `index`, again because of the conductor.
        choice.kept.keep(index, chunks.chunks[keep->track]);
    }
    return 0;
}

} // namespace stochord::cli
