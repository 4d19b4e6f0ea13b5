#pragma once

#include "model/RandomSource.h"
#include "model/SongState.h"

#include <ostream>
#include <string>

namespace stochord {

class KeptTracks;

// Writes the Standard MIDI File of the song into `out`, drawing every random
// choice from `random` in the generator's order (the temporary file's name is
// drawn by the caller before this). Returns false when the stream refused a byte.
// On a stream that cannot be positioned (a pipe) each track chunk is held in
// memory until its length is known (see MidiWriter).
// `kept` (may be null): tracks written as an earlier take wrote them.
bool writeSongMidi(const SongState& song, RandomSource& random, std::ostream& out,
                   const KeptTracks* kept = nullptr);

// The same with the song's own random source, loading each track into
// `song.ScratchTrack` as its chunk is written: what Generate does.
bool generateSongMidi(SongState& song, std::ostream& out, const KeptTracks* kept = nullptr);

// Writes into `out` the file that the program's first Generate after start-up
// writes for the song, with the random source first advanced by `draws`
// values. False when the stream refused a byte.
bool writeFirstGenerateMidi(const SongState& song, unsigned draws, std::ostream& out,
                            const KeptTracks* kept = nullptr);

// The same file's bytes.
std::string firstGenerateMidi(const SongState& song, unsigned draws, const KeptTracks* kept = nullptr);

} // namespace stochord
