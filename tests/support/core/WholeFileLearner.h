#pragma once

#include "midi/LearnedSong.h"
#include "midi/SmfReader.h"

namespace stochord {

// The learner over a whole file's notes in memory, kept as the tests' oracle
// for the one the program uses, which reads a file track by track and must
// learn the same song.
//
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

} // namespace stochord
