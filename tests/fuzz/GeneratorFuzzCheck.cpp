// The song generator on song file bytes: whatever a song file holds, the
// generator writes a Standard MIDI File that a strict reader walks to its end,
// with one track chunk per track besides the conductor track and one note-on
// and one note-off (a note-on of velocity 0) per note drawn.
#include "FuzzCheck.h"
#include "MidiFileWalker.h"

#include "generator/SongMidiWriter.h"
#include "midi/SmfEventStream.h"
#include "songfile/SongFile.h"
#include "take/TakeReader.h"
#include "take/TakeStats.h"

#include <algorithm>
#include <sstream>

namespace stochord::fuzz {

namespace {

// A measure holds up to 4064 thirty-seconds (127/1): longer tracks are cut
// to this many measures past their start, so that one input stays a few
// milliseconds of work. Start measures, metres and every table stay as read.
constexpr std::uint16_t kMeasuresPastStart = 1;

SongState readSong(const std::uint8_t* data, std::size_t size)
{
    SongState read;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    decodeSong(in, read);

    SongState song;
    song.mode = read.mode;
    for (Track track : read.tracks.tracks()) {
        const std::uint16_t start = std::max<std::uint16_t>(track.startMeasure, 1);
        if (track.endMeasure > start && track.endMeasure - start > kMeasuresPastStart)
            track.endMeasure = static_cast<std::uint16_t>(start + kMeasuresPastStart);
        song.tracks.insert(track);
    }
    return song;
}

} // namespace

std::string check(const std::uint8_t* data, std::size_t size)
{
    const SongState song = readSong(data, size);
    if (song.tracks.empty())
        return {}; // Generate refuses a song without tracks before it starts the generator

    RandomSource random;
    SongMidiWriter writer(song.tracks, song.mode, random);
    std::ostringstream out;
    if (!writer.write(out))
        return "the generator reported a refused byte on a string stream";
    const std::string bytes = std::move(out).str();

    const MidiFileWalker walker(bytes);
    if (!walker.problem().empty())
        return "the MIDI file: " + walker.problem();
    if (walker.format() != 1 || walker.division() != 120)
        return "not format 1 at 120 ticks a quarter";
    const std::size_t chunks = std::min(song.tracks.count(), SongMidiWriter::kMaxTracks) + 1;
    if (walker.trackCount() != chunks)
        return std::to_string(walker.trackCount()) + " track chunks for " + std::to_string(chunks);
    if (walker.noteOns() != 2 * writer.notesWritten())
        return std::to_string(walker.noteOns()) + " note-on messages for " +
               std::to_string(writer.notesWritten()) + " notes";

    // stats counts the take as it is written: the same report as the take read back whole.
    TakeReadResult read = readTake(bytes);
    if (!read.ok)
        return "the take could not be read back: " + read.error;
    SongState shown = song;
    StatsReport report(shown, 0, 0, false);
    TakeCountListener counter(shown.tracks, [&report](std::size_t track, const TakeCounts& counts) {
        report.addTrack(track, counts);
    });
    SmfEventStream stream(counter, SmfEventStream::Start::FileHeader);
    stream.feed(bytes.data(), bytes.size());
    if (stream.broken() || !stream.betweenChunks() || stream.chunksEnded() != chunks)
        return "the event stream did not read the take: " + std::string(stream.problem());
    if (report.finish() != statsText(shown, read.take))
        return "the streamed counts differ from those of the take read back";
    return {};
}

} // namespace stochord::fuzz
