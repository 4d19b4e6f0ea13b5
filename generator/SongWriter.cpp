#include "generator/SongWriter.h"

#include "generator/SongMidiWriter.h"

#include <sstream>

namespace stochord {

bool writeSongMidi(const SongState& song, RandomSource& random, std::ostream& out)
{
    return SongMidiWriter(song.tracks, song.mode, random).write(out);
}

bool generateSongMidi(SongState& song, std::ostream& out)
{
    SongMidiWriter writer(song.tracks, song.mode, song.random);
    writer.setTrackObserver([&song](const Track& track) { song.ScratchTrack = track; });
    return writer.write(out);
}

bool writeFirstGenerateMidi(const SongState& song, unsigned draws, std::ostream& out)
{
    RandomSource random;
    for (unsigned i = 0; i < draws; ++i)
        random.Next();
    random.Next(); // the temporary file's name
    return writeSongMidi(song, random, out);
}

std::string firstGenerateMidi(const SongState& song, unsigned draws)
{
    std::ostringstream out;
    writeFirstGenerateMidi(song, draws, out);
    return std::move(out).str();
}

} // namespace stochord
