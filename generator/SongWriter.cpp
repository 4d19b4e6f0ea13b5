/*
 * Binds a song and a random source to a SongMidiWriter, which does the drawing and writing; the
 * entry points differ in whose random state advances and where the bytes go.
 */
#include "generator/SongWriter.h"

#include "generator/SongMidiWriter.h"

#include <sstream>

namespace stochord {

bool writeSongMidi(const SongState& song, RandomSource& random, std::ostream& out, const KeptTracks* kept)
{
    SongMidiWriter writer(song.tracks, song.mode, random);
    writer.setKeptTracks(kept);
    return writer.write(out);
}

bool generateSongMidi(SongState& song, std::ostream& out, const KeptTracks* kept)
{
    SongMidiWriter writer(song.tracks, song.mode, song.random);
    writer.setKeptTracks(kept);
    // Kept tracks are observed too, so ScratchTrack ends as the last track written.
    writer.setTrackObserver([&song](const Track& track) { song.ScratchTrack = track; });
    return writer.write(out);
}

bool writeFirstGenerateMidi(const SongState& song, unsigned draws, std::ostream& out, const KeptTracks* kept)
{
    RandomSource random;
    // With draws 5, five values are skipped, the sixth is the name's and the song starts at the
    // seventh.
    random.Skip(draws);
    random.Next(); // the temporary file's name
    return writeSongMidi(song, random, out, kept);
}

std::string firstGenerateMidi(const SongState& song, unsigned draws, const KeptTracks* kept)
{
    std::ostringstream out;
    writeFirstGenerateMidi(song, draws, out, kept);
    return std::move(out).str();
}

} // namespace stochord
