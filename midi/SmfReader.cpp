/*
 * Parses a MIDI file held in memory into an SmfFile. readSmf reads the header, then one
 * TrackReader takes the events of each track chunk through its visitor methods. Notes, programs
 * and the name collect in the reader's own track, while tempos and metres go straight into the
 * shared file and are sorted by tick after the last track. A problem text from any step ends the
 * reading and is returned in a fresh result, without the tracks read so far.
 */
#include "midi/SmfReader.h"

#include "midi/MidiFileReader.h"

#include <algorithm>
#include <array>

namespace stochord {
namespace {

using midi_file::Place;

// More than any use of a name needs; the rest of a longer one is dropped.
constexpr std::size_t kMaxTrackName = 256;

// Turns one MTrk chunk into notes, programs, tempos and metres. Sounding notes
// wait in one first-in-first-out chain per channel and key (indices into the
// note list), so a note-off always ends the earliest of its key's notes in
// constant time however many overlap.
class TrackReader : public midi_file::EventVisitor {
public:
    TrackReader() { clearChains(); }

    // Empty when the chunk was read; the reason otherwise.
    std::string_view read(SmfInput& in, const midi_file::Chunk& chunk, SmfFile& file)
    {
        track_ = SmfTrack{};
        file_ = &file;
        // Runs parallel to track_.notes, so both must start empty together.
        next_.clear();
        if (const auto outcome = midi_file::readEvents(in, chunk.end, {chunk.begin, 0, 0}, *this);
            !outcome.problem.empty())
            return outcome.problem;
        // Sorting must wait until the events are read, as the chains hold indices into the
        // unsorted list. Keys 64 then 60, both begun at tick 480, come out as 60, 64; equal keys
        // keep their file order.
        std::stable_sort(track_.notes.begin(), track_.notes.end(), [](const SmfNote& a, const SmfNote& b) {
            return a.startTick != b.startTick ? a.startTick < b.startTick : a.key < b.key;
        });
        file.tracks.push_back(std::move(track_));
        return {};
    }

    void noteOn(const Place&, std::uint32_t tick, std::uint8_t channel, std::uint8_t key,
                std::uint8_t velocity)
    {
        startNote(tick, channel, key, velocity, track_);
    }

    void noteOff(std::uint32_t tick, std::uint8_t channel, std::uint8_t key)
    {
        endNote(tick, channel, key, track_);
    }

    void program(std::uint32_t tick, std::uint8_t channel, std::uint8_t number)
    {
        track_.programs.push_back({tick, channel, number});
    }

    void meta(std::uint32_t tick, std::uint8_t type, std::string_view data)
    {
        // Goes through uint8_t because char may be signed; the size checks below keep the index in
        // range.
        const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(data[i]); };
        // An empty name event leaves the name empty, so a later one can still fill it.
        if (type == midi_file::kTrackName && track_.name.empty()) {
            track_.name = std::string(data.substr(0, kMaxTrackName));
        } else if (type == midi_file::kSetTempo && data.size() >= 3) {
            // Three bytes, highest first: 07 A1 20 gives 500000 microseconds per quarter, or 120
            // quarters a minute.
            file_->tempos.push_back({tick, midi_file::bigEndian(data.data(), 3)});
        } else if (type == midi_file::kTimeSignature && data.size() >= 2) {
            // The second byte is a power of two: 6 and 3 mean 6/8.
            file_->metres.push_back({tick, at(0), at(1)});
        }
    }

    // Notes still sounding at the end of their track end there.
    void end(std::uint32_t tick) { endSoundingNotes(tick, track_); }

private:
    static constexpr std::size_t kChains = 16 * 128;
    static constexpr std::int32_t kNone = -1;

    void startNote(std::uint32_t tick, std::uint8_t channel, std::uint8_t key, std::uint8_t velocity,
                   SmfTrack& track)
    {
        const auto index = static_cast<std::int32_t>(track.notes.size());
        track.notes.push_back({tick, 0, channel, key, velocity});
        next_.push_back(kNone);
        // Channel 1, key 60 gives chain 188; a key of 128 or more would run into the next
        // channel's chains.
        const std::size_t chain = channel * 128u + key;
        if (tail_[chain] == kNone)
            head_[chain] = index;
        else
            next_[tail_[chain]] = index;
        tail_[chain] = index;
        ++sounding_;
    }

    // A note-off with nothing sounding on its key is ignored.
    void endNote(std::uint32_t tick, std::uint8_t channel, std::uint8_t key, SmfTrack& track)
    {
        const std::size_t chain = channel * 128u + key;
        // The head is the earliest note: with notes begun at 0 and 240, a note-off at 480 gives
        // the first a length of 480 and leaves the second sounding.
        const std::int32_t index = head_[chain];
        if (index == kNone)
            return;
        SmfNote& note = track.notes[index];
        note.lengthTicks = tick - note.startTick;
        head_[chain] = next_[index];
        // A tail left behind would make the next startNote link to an ended note and leave the
        // head empty, so that no note-off could find the new note.
        if (head_[chain] == kNone)
            tail_[chain] = kNone;
        --sounding_;
    }

    void endSoundingNotes(std::uint32_t tick, SmfTrack& track)
    {
        if (sounding_ == 0)
            return;
        for (std::size_t chain = 0; chain < kChains; ++chain) {
            for (std::int32_t i = head_[chain]; i != kNone; i = next_[i])
                track.notes[i].lengthTicks = tick - track.notes[i].startTick;
        }
        // The indices mean nothing in the next track's note list.
        clearChains();
    }

    void clearChains()
    {
        head_.fill(kNone);
        tail_.fill(kNone);
        sounding_ = 0;
    }

    SmfTrack track_;
    SmfFile* file_ = nullptr;
    std::array<std::int32_t, kChains> head_;
    std::array<std::int32_t, kChains> tail_;
    // For each note, by its index, the note behind it in its chain, or kNone.
    std::vector<std::int32_t> next_;
    // Zero exactly when all chains are empty, which lets endSoundingNotes skip its walk.
    std::size_t sounding_ = 0;
};

SmfReadResult refuse(std::string_view reason)
{
    SmfReadResult result;
    result.reason = std::string(reason);
    return result;
}

} // namespace

SmfReadResult readSmf(std::string_view bytes)
{
    SmfInput in(bytes);
    midi_file::Header header;
    if (const std::string_view problem = midi_file::readHeader(in, header); !problem.empty())
        return refuse(problem);
    SmfReadResult result;
    result.file.format = header.format;
    result.file.division = header.division;
    TrackReader reader;
    if (const std::string_view problem = midi_file::forEachTrack(
            in, header, [&](const midi_file::Chunk& chunk) { return reader.read(in, chunk, result.file); });
        !problem.empty())
        return refuse(problem);
    const auto byTick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
    // Tracks are appended one after another, so ticks 0, 960 from one and 480 from the next become
    // 0, 480, 960; the stable sort keeps ties in file order.
    std::stable_sort(result.file.tempos.begin(), result.file.tempos.end(), byTick);
    std::stable_sort(result.file.metres.begin(), result.file.metres.end(), byTick);
    result.ok = true;
    return result;
}

} // namespace stochord
