#include "cli/KeepWords.h"

#include "cli/CommandSupport.h"
#include "io/SystemReason.h"
#include "midi/SmfEventStream.h"
#include "midi/SmfReader.h"
#include "midi/TrackChunks.h"
#include "take/SongTimeline.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <ostream>
#include <set>

namespace stochord::cli {

namespace {

constexpr std::uint8_t kTrackNameMeta = 0x03;
constexpr std::uint8_t kTempoMeta = 0x51;
constexpr std::uint8_t kTimeSignatureMeta = 0x58;

std::string number(unsigned long value)
{
    return std::to_string(value);
}

std::string atTick(std::uint32_t tick)
{
    return " at tick " + number(tick);
}

// The tempo and metre changes of a take's conductor track.
struct Conductor {
    std::vector<SmfTempo> tempos;
    std::vector<SmfMetre> metres;
};

// What the mismatch check needs of one track of a take: where it starts, on
// which channel and patch, and where its notes end.
struct TrackShape {
    std::optional<SmfProgram> program;
    bool hasNotes = false;
    std::uint32_t lastStart = 0;
    std::uint32_t lastEnd = 0;
};

// Reads the conductor track and the shapes of the tracks asked for, from a
// take as it streams by; holds nothing else. With `check`, also finds the
// first event a take's track never holds: the generator writes a track name,
// one program change and the notes of one channel, one at a time.
class ShapeReader : public SmfEventListener {
public:
    // `conductorFirst`: chunk 0 is the conductor track (a whole file, not one chunk).
    ShapeReader(std::set<std::size_t> chunks, bool check, bool conductorFirst)
        : wanted_(std::move(chunks)), check_(check), conductorFirst_(conductorFirst)
    {
    }

    Conductor conductor;
    std::map<std::size_t, TrackShape> shapes;
    std::string refusal; // the first event no take's track holds, when checking

    void trackBegin(std::size_t chunk) override
    {
        chunk_ = chunk;
        shape_ = wanted_.contains(chunk) ? &shapes[chunk] : nullptr;
        sounding_ = false;
    }
    void noteOn(std::uint32_t tick, std::uint8_t channel, std::uint8_t key, std::uint8_t) override
    {
        if (shape_ == nullptr)
            return;
        if (!shape_->program)
            refuse("a note" + atTick(tick) + " before the program change that places the track");
        else if (channel != shape_->program->channel)
            refuseChannel("a note", tick, channel);
        else if (sounding_)
            refuse("a note" + atTick(tick) + " that starts while another sounds");
        sounding_ = true;
        key_ = key;
        shape_->hasNotes = true;
        shape_->lastStart = tick;
        shape_->lastEnd = tick;
    }
    void noteOff(std::uint32_t tick, std::uint8_t channel, std::uint8_t key) override
    {
        if (shape_ == nullptr)
            return;
        if (shape_->program && channel != shape_->program->channel)
            refuseChannel("a note's end", tick, channel);
        if (sounding_ && key == key_) {
            sounding_ = false;
            shape_->lastEnd = tick;
        }
    }
    void program(std::uint32_t tick, std::uint8_t channel, std::uint8_t program) override
    {
        if (shape_ == nullptr)
            return;
        if (shape_->program)
            refuse("a second program change" + atTick(tick));
        else
            shape_->program = SmfProgram{tick, channel, program};
    }
    void otherMessage(std::uint32_t tick, std::uint8_t status, std::uint8_t data1,
                      std::uint8_t data2) override
    {
        if (shape_ == nullptr)
            return;
        switch (status & 0xF0u) {
        case 0xA0:
            return refuse("a key pressure event" + atTick(tick));
        case 0xB0:
            return refuse("controller " + number(data1) + " = " + number(data2) + atTick(tick));
        case 0xD0:
            return refuse("a channel pressure event" + atTick(tick));
        default:
            return refuse("a pitch bend" + atTick(tick));
        }
    }
    void sysEx(std::uint32_t tick) override
    {
        if (shape_ != nullptr)
            refuse("a SysEx message" + atTick(tick));
    }
    void meta(std::uint32_t tick, std::uint8_t type, std::string_view data) override
    {
        const auto byte = [&data](std::size_t i) { return static_cast<std::uint8_t>(data[i]); };
        if (conductorFirst_ && chunk_ == 0) {
            if (type == kTempoMeta && data.size() >= 3)
                conductor.tempos.push_back(
                    {tick, static_cast<std::uint32_t>(byte(0) << 16 | byte(1) << 8 | byte(2))});
            else if (type == kTimeSignatureMeta && data.size() >= 2)
                conductor.metres.push_back({tick, byte(0), byte(1)});
            return;
        }
        if (shape_ == nullptr || type == kTrackNameMeta)
            return;
        if (type == kTempoMeta)
            return refuse("a tempo event" + atTick(tick));
        if (type == kTimeSignatureMeta)
            return refuse("a time signature" + atTick(tick));
        char kind[8];
        std::snprintf(kind, sizeof kind, "0x%02X", type);
        refuse("a meta event of type " + std::string(kind) + atTick(tick));
    }
    void trackEnd(std::uint32_t tick) override
    {
        // As the MIDI reader does, a note still sounding ends with its track.
        if (shape_ != nullptr && sounding_)
            shape_->lastEnd = tick;
        shape_ = nullptr;
        ended_ = chunk_ + 1;
    }
    // The tracks after the last one asked for are drawn but not read.
    bool done() const override { return !wanted_.empty() && ended_ > *wanted_.rbegin(); }

private:
    void refuse(std::string what)
    {
        if (check_ && refusal.empty())
            refusal = "it holds " + what + ", which a take's track never holds";
    }
    void refuseChannel(const std::string& what, std::uint32_t tick, std::uint8_t channel)
    {
        if (check_ && refusal.empty())
            refusal = "it holds " + what + " on channel " + number(channel + 1u) + atTick(tick) +
                      ", though its program change is on channel " + number(shape_->program->channel + 1u);
    }

    std::set<std::size_t> wanted_;
    bool check_;
    bool conductorFirst_;
    std::size_t chunk_ = 0;
    std::size_t ended_ = 0; // the chunks read to their end
    TrackShape* shape_ = nullptr;
    bool sounding_ = false;
    std::uint8_t key_ = 0;
};

// The tempo (microseconds a quarter) or metre in force at `tick`: the last
// event at or before it.
template <class Event> std::optional<Event> inForceAt(const std::vector<Event>& events, std::uint32_t tick)
{
    // Relies on the events being in tick order, as the last match wins: with events at 0, 480 and
    // 960, tick 500 gives the one at 480. Nothing is returned when the first event comes later
    // than `tick`.
    std::optional<Event> found;
    for (const Event& event : events)
        if (event.tick <= tick)
            found = event;
    return found;
}

// One take's facts the check compares: its division, conductor track and one track.
struct TakeFacts {
    std::uint16_t division = 0;
    const Conductor* conductor = nullptr;
    const TrackShape* track = nullptr;
};

// Why the track of `kept` (a take's file) cannot stand in for the one of
// `plain` (the same take drawn now), as "its channel differs (3 there, 5 in
// the song)"; empty when it can.
std::string mismatch(const TakeFacts& kept, const TakeFacts& plain, std::uint32_t endTick)
{
    if (kept.division != plain.division)
        return "its ticks per quarter differ (" + number(kept.division) + " there, " +
               number(plain.division) + " in the song)";
    if (!kept.track->program || !plain.track->program)
        return "it has no program change to place it";
    const SmfProgram& a = *kept.track->program;
    const SmfProgram& b = *plain.track->program;
    if (a.tick != b.tick)
        return "it starts elsewhere (tick " + number(a.tick) + " there, " + number(b.tick) +
               " in the song): its measures or an earlier metre differ";
    if (a.channel != b.channel)
        return "its channel differs (" + number(a.channel + 1u) + " there, " + number(b.channel + 1u) +
               " in the song)";
    if (a.program != b.program)
        return "its patch differs (" + number(a.program) + " there, " + number(b.program) + " in the song)";
    const auto tempoWas = inForceAt(kept.conductor->tempos, a.tick);
    const auto tempoNow = inForceAt(plain.conductor->tempos, b.tick);
    if (tempoWas.has_value() != tempoNow.has_value() ||
        (tempoWas && tempoWas->microsPerQuarter != tempoNow->microsPerQuarter))
        return "its tempo differs";
    const auto metreWas = inForceAt(kept.conductor->metres, a.tick);
    const auto metreNow = inForceAt(plain.conductor->metres, b.tick);
    if (metreWas.has_value() != metreNow.has_value() ||
        (metreWas && (metreWas->numerator != metreNow->numerator ||
                      metreWas->denominatorPower != metreNow->denominatorPower)))
        return "its metre differs";
    // Notes are drawn while the track has ticks left: the last one starts
    // before its end and reaches it (unless a chain ran out of values first).
    if (kept.track->hasNotes) {
        const TrackShape& was = *kept.track;
        const bool ranOut = plain.track->hasNotes && plain.track->lastEnd < endTick;
        if (was.lastStart >= endTick)
            return "its measures differ (a note starts at tick " + number(was.lastStart) +
                   ", where the song's track has ended, at " + number(endTick) + ")";
        if (was.lastEnd < endTick && !ranOut)
            return "its measures differ (it ends at tick " + number(was.lastEnd) + ", the song's track at " +
                   number(endTick) + ")";
    }
    return {};
}

std::string readReason(FileReadResult result, int error)
{
    switch (result) {
    case FileReadResult::NotRegularFile:
        return "it is not a regular file";
    case FileReadResult::TooLarge:
        return "it is larger than " + number(kMaxSmfBytes >> 20) + " MB, the most a MIDI file may be";
    default:
        return error != 0 ? systemReason(error) : "it cannot be read";
    }
}

// A kept file checked by itself, and its kept chunk.
struct KeptFile {
    KeepWord word;
    std::string head; // "cannot keep track T from 'FILE'"
    std::uint16_t division = 0;
    Conductor conductor;
    TrackShape track;
    std::string chunk;
};

// Reads and checks `file.word`'s file: a take's MIDI file with the track,
// whose chunk holds only what a take's track holds. Returns the reason when not.
std::string readKeptFile(KeptFile& file)
{
    const std::size_t chunkIndex = file.word.track;
    errno = 0;
    auto read = readInput(file.word.file, {.regularFilesOnly = true, .maxBytes = kMaxSmfBytes});
    if (const auto* result = std::get_if<SongReadResult>(&read))
        return readReason(*result, errno);
    std::string& bytes = std::get<std::string>(read);
    const TrackChunks chunks = splitTrackChunks(bytes);
    if (!chunks.ok)
        return "not a MIDI file (" + chunks.error + ")";
    if (bytes.size() < 14)
        return "not a MIDI file";

    // The header and the conductor track, then the kept chunk alone.
    ShapeReader conductor({}, false, true);
    SmfEventStream head(conductor, SmfEventStream::Start::FileHeader);
    head.feed(bytes.data(), 14);
    if (!chunks.chunks.empty())
        head.feed(chunks.chunks.front().data(), chunks.chunks.front().size());
    if (head.broken())
        return "not a MIDI file (" + std::string(head.problem()) + ")";
    if (head.format() != 1 || chunks.chunks.empty())
        return "not a take's MIDI file (format 1 with a conductor track)";
    if (chunks.chunks.size() <= chunkIndex)
        return "it has no track " + number(file.word.track) + " (it holds " +
               number(chunks.chunks.size() - 1) + ")";
    const std::string_view chunk = chunks.chunks[chunkIndex];
    ShapeReader track({0}, true, false);
    SmfEventStream events(track, SmfEventStream::Start::TrackChunk);
    events.feed(chunk.data(), chunk.size());
    if (events.broken())
        return "not a MIDI file (" + std::string(events.problem()) + ")";
    if (events.chunksEnded() != 1 || !events.betweenChunks())
        return "not a take's MIDI file (track " + number(file.word.track) +
               " does not end with its end-of-track event)";
    if (!track.refusal.empty())
        return track.refusal;
    file.division = head.division();
    file.conductor = std::move(conductor.conductor);
    file.track = track.shapes[0];
    // Only the chunk is kept: moved to the front of the file's bytes, which
    // are not held twice.
    const auto offset = static_cast<std::size_t>(chunk.data() - bytes.data());
    const std::size_t size = chunk.size();
    bytes.erase(0, offset);
    bytes.resize(size);
    if (bytes.size() < bytes.capacity() / 2)
        bytes.shrink_to_fit();
    file.chunk = std::move(bytes);
    return {};
}

} // namespace

std::optional<KeepWord> parseKeepWord(std::string_view word)
{
    // Split at the first '=', so a file name may hold more of them: "2=a=b.mid" is track 2 of
    // "a=b.mid". A word with nothing after the '=' is refused.
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos || equals + 1 >= word.size())
        return std::nullopt;
    const auto track = parseNumber(word.substr(0, equals), 65535);
    // Zero must not get through: loadKeptTracks subtracts 1 to get an index, which would wrap
    // around.
    if (!track || *track == 0)
        return std::nullopt;
    return KeepWord{*track, std::string(word.substr(equals + 1))};
}

int loadKeptTracks(std::string_view command, const SongState& song, TakeChoice& choice)
{
    if (choice.keep.empty())
        return 0;
    // The words first, then each file by itself, and only then the take:
    // nothing is drawn for words or files that cannot be used.
    std::vector<KeptFile> files;
    std::set<std::size_t> chunks;
    for (const std::string& word : choice.keep) {
        const auto keep = parseKeepWord(word);
        if (!keep)
            return fail(command, 2, "--keep needs T=FILE.mid, not '" + word + "'");
        const std::string head =
            "cannot keep track " + number(keep->track) + " from " + inputName(keep->file);
        if (keep->track > song.tracks.count())
            return fail(command, 1,
                        head + ": the song has " + number(song.tracks.count()) + " track" +
                            (song.tracks.count() == 1 ? "" : "s"));
        if (!chunks.insert(keep->track).second)
            return fail(command, 2, "--keep names track " + number(keep->track) + " twice");
        KeptFile& file = files.emplace_back();
        file.word = *keep;
        file.head = head;
    }
    for (KeptFile& file : files)
        if (const std::string why = readKeptFile(file); !why.empty())
            return fail(command, 1, file.head + ": " + why);

    // The take as drawn now, streamed by: only its conductor track and the
    // kept tracks' shapes are held.
    TakeChoice plainChoice = choice;
    plainChoice.keep.clear();
    plainChoice.kept = {};
    ShapeReader plain(chunks, false, true);
    SmfEventStream stream(plain, SmfEventStream::Start::FileHeader);
    SmfEventStreamBuf buffer(stream);
    std::ostream out(&buffer);
    if (!writeTakeMidi(song, plainChoice, out) || stream.broken())
        return fail(command, 1, "the take could not be read back: " + std::string(stream.problem()));

    const SongTimeline timeline(song.tracks);
    for (KeptFile& file : files) {
        const std::size_t index = file.word.track - 1;
        const std::string why =
            mismatch({file.division, &file.conductor, &file.track},
                     {stream.division(), &plain.conductor, &plain.shapes[file.word.track]},
                     timeline.spans().at(index).endTick);
        if (!why.empty())
            return fail(command, 1, file.head + ": " + why);
    }
    for (KeptFile& file : files)
        choice.kept.keep(file.word.track - 1, std::move(file.chunk));
    return 0;
}

} // namespace stochord::cli
