#pragma once

#include "tests/support/core/FileBytes.h"
#include "tests/support/core/ScratchDirectory.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace stochord::test {

// At the file's default tempo (120 beats a minute) and 120 ticks a beat, a
// tick is 1/240 s.
inline constexpr double kTicksPerSecond = 240.0;

struct TestNote {
    int startTick;
    int lengthTicks;
    int key;
};

// A format-0 Standard MIDI File playing the notes on channel 1 (piano) at
// velocity 100, its end of track right after the last note's end.
std::string midiWithNotes(std::initializer_list<TestNote> notes);

// A format-0 Standard MIDI File at 120 ticks a beat around the given track
// events (each with its delta time), an end of track added.
std::string midiWithTrack(const std::string& events);

// The last note's end, in seconds.
double musicSeconds(std::initializer_list<TestNote> notes);

struct WavSound {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<std::int16_t> samples; // interleaved

    double seconds() const;
    // Root mean square level from `from` to `to` seconds, full scale 1.0.
    double rms(double from, double to) const;
};

// Reads a PCM WAV file; false when it is not one.
bool readWav(const std::filesystem::path& path, WavSound& sound);

// Sets (or, given nullptr, unsets) an environment variable for as long as it
// lives, then puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    bool had_ = false;
    std::string old_;
};

} // namespace stochord::test
