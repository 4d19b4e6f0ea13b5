/*
 * Builds small MIDI files in memory, reads WAV files back for measuring, and changes environment
 * variables for a limited time. Notes become timed on and off events, which are sorted, turned
 * into delta times and wrapped with a header and an end of track. The byte helpers serve both
 * directions: MIDI numbers are written high byte first, WAV numbers are read low byte first.
 */
#include "SoundFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace stochord::test {

namespace {

// Writes seven bits a byte, highest group first, with the top bit set on all but the last byte.
// For 200 the last byte is 0x48 and the remaining 1 goes before it as 0x81, giving 81 48.
void appendVarLength(std::string& out, std::uint32_t value)
{
    std::string bytes(1, static_cast<char>(value & 0x7F));
    while ((value >>= 7) != 0)
        bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    out += bytes;
}

void appendBigEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

// Does not check the range: the caller makes sure that count bytes, at most four, exist from `at`
// on. The unsigned cast keeps bytes above 0x7F from spreading their sign over the result.
std::uint32_t littleEndian(const std::string& bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

} // namespace

std::string midiWithNotes(std::initializer_list<TestNote> notes)
{
    // Events by tick; note offs sort before note ons at the same tick.
    std::multimap<std::pair<int, int>, std::string> events;
    for (const auto& note : notes) {
        const char key = static_cast<char>(note.key);
        // The second part of the key is 1 for on and 0 for off. When a key is repeated without a
        // gap, the old note is thus released before the new one starts; the other order would cut
        // the new note off.
        events.emplace(std::pair{note.startTick, 1}, std::string{'\x90', key, '\x64'});
        events.emplace(std::pair{note.startTick + note.lengthTicks, 0}, std::string{'\x80', key, '\x00'});
    }
    std::string track;
    appendVarLength(track, 0);
    track += std::string{'\xC0', '\x00'};
    int tick = 0;
    for (const auto& [when, bytes] : events) {
        // MIDI stores the distance from the previous event. The map is in tick order, so for notes
        // that start at 0 or later this is never negative, and notes of a chord get 0.
        appendVarLength(track, static_cast<std::uint32_t>(when.first - tick));
        tick = when.first;
        track += bytes;
    }
    return midiWithTrack(track);
}

std::string midiWithTrack(const std::string& events)
{
    std::string track = events;
    appendVarLength(track, 0);
    track += std::string{'\xFF', '\x2F', '\x00'};

    std::string file = "MThd";
    appendBigEndian(file, 6, 4);
    appendBigEndian(file, 0, 2);   // format 0
    appendBigEndian(file, 1, 2);   // one track
    appendBigEndian(file, 120, 2); // ticks per beat
    file += "MTrk";
    // Has to be taken after the end of track is appended, because the length covers those four
    // bytes too.
    appendBigEndian(file, static_cast<std::uint32_t>(track.size()), 4);
    return file + track;
}

double musicSeconds(std::initializer_list<TestNote> notes)
{
    int last = 0;
    for (const auto& note : notes)
        last = std::max(last, note.startTick + note.lengthTicks);
    return last / kTicksPerSecond;
}

double WavSound::seconds() const
{
    if (channels == 0 || sampleRate == 0)
        return 0.0;
    // The samples of all channels are counted together, so 88200 stereo values at 44100 Hz make 1
    // s.
    return static_cast<double>(samples.size()) / channels / sampleRate;
}

double WavSound::rms(double from, double to) const
{
    // Times become positions in the interleaved samples: 2 s of stereo at 44100 Hz is index
    // 176400. A negative start counts as 0, an end beyond the sound is cut to its length, and an
    // empty range gives 0.
    const auto begin = static_cast<std::size_t>(std::max(0.0, from) * sampleRate * channels);
    const auto end = std::min(samples.size(), static_cast<std::size_t>(to * sampleRate * channels));
    if (begin >= end)
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        const double value = samples[i] / 32768.0;
        sum += value * value;
    }
    return std::sqrt(sum / static_cast<double>(end - begin));
}

bool readWav(const std::filesystem::path& path, WavSound& sound)
{
    const std::string bytes = readBytes(path);
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    bool haveFormat = false;
    // Walks the chunks after the 12-byte header, skipping unknown ones. The format must come
    // before the data, since the data is only accepted once 16-bit samples are known.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = littleEndian(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        if (body + size > bytes.size())
            return false;
        if (id == "fmt " && size >= 16) {
            if (littleEndian(bytes, body, 2) != 1) // PCM
                return false;
            sound.channels = static_cast<int>(littleEndian(bytes, body + 2, 2));
            sound.sampleRate = static_cast<int>(littleEndian(bytes, body + 4, 4));
            sound.bitsPerSample = static_cast<int>(littleEndian(bytes, body + 14, 2));
            haveFormat = true;
        } else if (id == "data" && haveFormat && sound.bitsPerSample == 16) {
            sound.samples.resize(size / 2);
            std::memcpy(sound.samples.data(), bytes.data() + body, sound.samples.size() * 2);
            return true;
        }
        // Chunks are padded to an even length without counting the pad byte, so a size of 5 moves
        // on by 6.
        at = body + size + (size & 1);
    }
    return false;
}

ScopedVariable::ScopedVariable(const char* name, const char* value) : name_(name)
{
    if (const char* old = std::getenv(name)) {
        had_ = true;
        // Copied at once, because setting the variable below may invalidate the pointer from
        // getenv.
        old_ = old;
    }
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedVariable::~ScopedVariable()
{
    // had_ keeps a variable that was set but empty apart from one that was not set at all.
    if (had_)
        ::setenv(name_.c_str(), old_.c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

} // namespace stochord::test
