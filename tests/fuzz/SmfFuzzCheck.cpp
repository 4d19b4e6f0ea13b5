/*
 * Runs one byte string through the MIDI readers and song learners and returns the first
 * disagreement or broken rule as text, empty when there is none. check compares the event stream
 * fed whole with the same stream fed in pieces, then hands the bytes to checkSmfBytes. There
 * readSmf sets the expectation: the ports' event list must accept or refuse alike, and a file that
 * was read is checked and learned from. The learned song, or the refusal, is then what the
 * track-at-a-time learner must reproduce.
 */
#include "SmfFuzzCheck.h"

#include "FuzzCheck.h"

#include "midi/SmfEventStream.h"
#include "midi/SmfReader.h"
#include "midi/StreamLearner.h"
#include "midi/TimedMidiEvents.h"
#include "songfile/SongFile.h"
#include "tests/support/core/WholeFileLearner.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace stochord::fuzz {

namespace {

// Every learned table: rows in order, weights 1..99, each row's largest 99.
std::string checkLearnedTable(const WeightTable& table, unsigned values)
{
    for (std::size_t i = 0; i < table.count(); ++i) {
        const WeightEntry& e = table.at(i);
        // The argument values is one past the largest index: with 49, from and to may be 0..48.
        if (e.from >= values || e.to >= values || e.weight < 1 || e.weight > 99)
            return "a learned entry outside its ranges";
        // The order is strict, so a repeated pair is reported too: (2, 5) may be followed by (2,
        // 6) or (3, 0), but not by (2, 5).
        if (i > 0 &&
            (table.at(i - 1).from > e.from || (table.at(i - 1).from == e.from && table.at(i - 1).to >= e.to)))
            return "learned entries out of order";
        // The count is tested first, so the last entry does not look up one after it.
        const bool rowEnds = i + 1 == table.count() || table.at(i + 1).from != e.from;
        std::size_t first = i;
        while (first > 0 && table.at(first - 1).from == e.from)
            --first;
        // A row is the run of entries with the same from, and it is judged once, at its last
        // entry. With rows 0, 0, 2 and weights 50, 99, 99, the first row ends at i = 1, first has
        // gone back to 0 and most becomes 99.
        if (rowEnds) {
            std::uint8_t most = 0;
            for (std::size_t j = first; j <= i; ++j)
                most = std::max(most, table.at(j).weight);
            if (most != 99)
                return "a learned row whose largest weight is not 99";
        }
    }
    return {};
}

// A learned song holds only tracks the dialogs could have stored.
std::string checkLearnedSong(const LearnedSong& song)
{
    // A refusal is judged by its reason alone and returns here, so its tracks are not looked at.
    if (!song.ok)
        return song.reason.empty() || song.reason.find('\n') != std::string::npos
                   ? "a learning refusal without a one-line reason"
                   : std::string();
    if (song.tracks.count() == 0 || song.tracks.count() > kLearnMaxTracks)
        return "a learned song with no tracks or too many";
    for (std::size_t i = 0; i < song.tracks.count(); ++i) {
        const Track& t = song.tracks.at(i);
        // The start needs no upper test of its own: it is at most the end, which is at most 999.
        if (t.startMeasure < 1 || t.endMeasure < t.startMeasure || t.endMeasure > 999)
            return "a learned track outside measures 1..999";
        // Patch goes one past the MIDI programs 0..127, because 128 is the drum entry.
        if (t.channel < 1 || t.channel > 16 || t.patch > 128 || t.tempo < 10 || t.tempo > 400 ||
            t.octave > 4 || t.volume < 1 || t.volume > 127 || t.timeSigNumerator < 1 ||
            t.timeSigNumerator > 99)
            return "a learned track setting outside its range";
        const unsigned d = t.timeSigDenominator;
        // A power of two has one bit set, which d & (d - 1) clears: 8 & 7 is 0, but 12 & 11 is 8.
        // Zero would pass that test, so it is excluded separately.
        if (d < 1 || d > 32 || (d & (d - 1)) != 0)
            return "a learned denominator that is no power of two up to 32";
        if (auto problem = checkLearnedTable(t.noteTable, 49); !problem.empty())
            return problem;
        if (auto problem = checkLearnedTable(t.rhythmTable, 6); !problem.empty())
            return problem;
    }
    return {};
}

// Everything a learned song says, to compare two learners by.
std::string outcomeOf(const LearnedSong& song)
{
    // The dropped lines and the tracks are added after a refusal as well, so two learners that
    // refuse must agree on those too.
    std::string text = song.ok ? "ok\n" : song.reason + "\n";
    for (const std::string& line : song.dropped)
        text += line + "\n";
    // The mode is fixed, so only the tracks can make two encodings differ.
    SongState state;
    state.mode = SongMode::ModeConditional;
    state.tracks = song.tracks;
    return text + encodeSong(state);
}

// The learner that reads a track at a time, with its usual limits and with
// tiny ones that make it read again, must learn or refuse as the other does.
std::string checkStreamLearner(std::string_view bytes, const LearnedSong& expected)
{
    const std::string want = outcomeOf(expected);
    for (const StreamLearnLimits& limits : {StreamLearnLimits{}, StreamLearnLimits{1, 0}}) {
        // Each run gets a new input, so nothing the first run did to it can reach the second.
        SmfInput input(bytes);
        if (outcomeOf(learnSongFromInput(input, limits)) != want)
            return "the track-at-a-time learner learned otherwise";
    }
    return {};
}

} // namespace

std::string checkSmfBytes(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const SmfReadResult result = readSmf(bytes);
    // The ports' event list takes the files the reader takes.
    if (readTimedMidi(bytes).ok != result.ok)
        return result.ok ? "the ports' event list refused a file the reader takes"
                         : "the ports' event list took a file the reader refuses";
    if (!result.ok) {
        if (result.reason.empty() || result.reason.find('\n') != std::string::npos)
            return "a refusal without a one-line reason";
        if (!result.file.tracks.empty())
            return "a refused file came with tracks";
        // Only the reason is filled in and the rest keeps its defaults: the other learner must
        // refuse in the very words of readSmf.
        LearnedSong refused;
        refused.reason = result.reason;
        return checkStreamLearner(bytes, refused);
    }
    const SmfFile& file = result.file;
    // The top bit of the format's 16-bit division marks SMPTE time, so ticks per quarter note have
    // 15 bits.
    if (file.division == 0 || file.division > 0x7FFF)
        return "a division outside 1..32767";
    if (file.format > 1)
        return "a format other than 0 or 1";
    for (const SmfTrack& track : file.tracks) {
        for (std::size_t i = 0; i < track.notes.size(); ++i) {
            const SmfNote& note = track.notes[i];
            // A note-on with velocity 0 means note-off in MIDI, so no note may carry that
            // velocity.
            if (note.channel > 15 || note.key > 127 || note.velocity == 0 || note.velocity > 127)
                return "a note outside the MIDI ranges";
            // Subtracting avoids the overflow being looked for: a start of 4294967290 leaves room
            // for 5 ticks, while adding 6 would wrap to 0 and look valid.
            if (std::numeric_limits<std::uint32_t>::max() - note.startTick < note.lengthTicks)
                return "a note ending past 32-bit time";
            if (i > 0) {
                const SmfNote& before = track.notes[i - 1];
                // Notes starting together are ordered by key. Equal start and key are allowed,
                // unlike equal pairs in a learned table.
                if (before.startTick > note.startTick ||
                    (before.startTick == note.startTick && before.key > note.key))
                    return "notes out of order";
            }
        }
        for (const SmfProgram& program : track.programs) {
            if (program.channel > 15 || program.program > 127)
                return "a program change outside the MIDI ranges";
        }
    }
    // Starting at 1 lets an empty or single-entry list pass, and changes on the same tick are
    // accepted.
    for (std::size_t i = 1; i < file.tempos.size(); ++i) {
        if (file.tempos[i - 1].tick > file.tempos[i].tick)
            return "tempo changes out of order";
    }
    for (std::size_t i = 1; i < file.metres.size(); ++i) {
        if (file.metres[i - 1].tick > file.metres[i].tick)
            return "metre changes out of order";
    }
    const LearnedSong learned = learnSong(file);
    // The learned song is checked before it serves as the expectation for the other learner.
    if (std::string problem = checkLearnedSong(learned); !problem.empty())
        return problem;
    return checkStreamLearner(bytes, learned);
}

namespace {

// Every event an SmfEventStream tells, written down.
class EventLog : public SmfEventListener {
public:
    std::string log;

    void trackBegin(std::size_t chunk) override { add('T', chunk); }
    void noteOn(std::uint32_t tick, std::uint8_t channel, std::uint8_t key, std::uint8_t velocity) override
    {
        add('N', tick, channel, key, velocity);
    }
    void noteOff(std::uint32_t tick, std::uint8_t channel, std::uint8_t key) override
    {
        add('F', tick, channel, key);
    }
    void program(std::uint32_t tick, std::uint8_t channel, std::uint8_t program) override
    {
        add('P', tick, channel, program);
    }
    void otherMessage(std::uint32_t tick, std::uint8_t status, std::uint8_t data1,
                      std::uint8_t data2) override
    {
        add('O', tick, status, data1, data2);
    }
    void sysEx(std::uint32_t tick) override { add('S', tick); }
    void meta(std::uint32_t tick, std::uint8_t type, std::string_view data) override
    {
        // The length goes before the raw data, so data that looks like log text cannot pass for
        // further events: two bytes "ab" of type 1 at tick 0 give "M0,1,2,ab".
        add('M', tick, type, data.size());
        log.append(data);
    }
    void trackEnd(std::uint32_t tick) override { add('E', tick); }

private:
    template <typename... Values> void add(char kind, Values... values)
    {
        // The comma after each number keeps 1,23 apart from 12,3. A note-on at tick 96 on channel
        // 0 with key 60 and velocity 64 becomes "N96,0,60,64,".
        log += kind;
        ((log += std::to_string(values), log += ','), ...);
    }
};

// The stream reader of kept tracks and stats: the bytes handed over in
// pieces are read exactly as when handed over at once.
std::string checkEventStream(const std::uint8_t* data, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const char*>(data);
    EventLog whole;
    SmfEventStream once(whole, SmfEventStream::Start::FileHeader);
    once.feed(bytes, size);
    // The last size splits the input into at most three pieces: 10 bytes give 4, 4 and 2. Without
    // the + 1, inputs of one or two bytes would give a step of 0 and an endless loop.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, size / 3 + 1}) {
        EventLog pieces;
        SmfEventStream stream(pieces, SmfEventStream::Start::FileHeader);
        // Empty input is fed once above but not at all here, so an empty feed must change nothing.
        for (std::size_t at = 0; at < size; at += piece)
            stream.feed(bytes + at, std::min(piece, size - at));
        // The final state is compared besides the log, since a stream could report the same events
        // and still stop in another place.
        if (pieces.log != whole.log || stream.problem() != once.problem() ||
            stream.chunksEnded() != once.chunksEnded() || stream.betweenChunks() != once.betweenChunks())
            return "the event stream read pieces of " + std::to_string(piece) + " bytes otherwise";
    }
    if (once.broken() && once.problem().find('\n') != std::string_view::npos)
        return "an event stream refusal of more than one line";
    return {};
}

} // namespace

std::string check(const std::uint8_t* data, std::size_t size)
{
    // This comparison runs only through check; a direct call of checkSmfBytes, as in the libFuzzer
    // entry point, goes without it.
    if (std::string problem = checkEventStream(data, size); !problem.empty())
        return problem;
    return checkSmfBytes(data, size);
}

} // namespace stochord::fuzz
