/*
 * Reaches a take by replaying the draws of the takes before it on a fresh random source.
 */
#include "generator/TakeRandom.h"

#include "generator/SongMidiWriter.h"
#include "generator/SongWriter.h"

namespace stochord {

RandomSource randomForTake(const SongState& song, unsigned long draws, unsigned long take,
                           const std::function<void(unsigned long)>& skipped)
{
    RandomSource random;
    random.Skip(static_cast<std::uint32_t>(draws));
    // Take 3 replays t = 1 and 2; takes 0 and 1 replay nothing.
    for (unsigned long t = 1; t < take; ++t) {
        random.Next(); // the temporary file's name
        SongMidiWriter(song.tracks, song.mode, random).drawOnly();
        if (skipped)
            skipped(t);
    }
    // Drawn here because writeSongMidi expects the name's value to be used up already.
    random.Next(); // this take's temporary file's name
    return random;
}

bool writeTakeOfSong(const SongState& song, unsigned long take, std::ostream& out)
{
    RandomSource random = randomForTake(song, 0, take);
    return writeSongMidi(song, random, out);
}

} // namespace stochord
