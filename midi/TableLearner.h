#pragma once

#include "midi/SmfReader.h"
#include "model/TrackLimits.h"
#include "model/TrackTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace stochord {

// A conditional song learned from a MIDI file: one track per file track that
// holds notes, its tables counting the transitions the file plays.
struct LearnedSong {
    bool ok = false;
    std::string reason; // one line, when not ok
    TrackTable tracks;
    std::vector<std::string> dropped; // what was left out, one line each
};

// The most measures a track may reach and the most tracks a learned song takes.
inline constexpr std::uint64_t kLearnLastMeasure = track_limits::kMeasure.max;
inline constexpr std::size_t kLearnMaxTracks = 100;

// Each track takes its settings from the file: the channel most of its notes
// use, the program in force on it at the first note (the drum patch on
// channel 10), the tempo and metre in force at the first note, the measure
// its first note starts in and the one its last sounding note ends in (999 at
// most), the octave whose 49 keys hold most of its notes
// and the mean velocity. Its melody is the highest note of each onset; the
// note table counts each step from one melody key to the next, the length
// table each step between their lengths, rounded to the nearest of the six.
// Each row's weights follow its counts, the largest 99 and none below 1.
LearnedSong learnSong(const SmfFile& file);

// Reads the bytes as a MIDI file and learns from it.
LearnedSong learnSongFromMidi(std::string_view bytes);

} // namespace stochord
