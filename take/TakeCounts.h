#pragma once

#include "midi/SmfEventStream.h"
#include "model/Track.h"
#include "model/TrackTable.h"
#include "take/Take.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace stochord {

// What one track of a take drew, in the values of the track's tables: keys
// 0..48 of its keyboard and length codes 0..5, each alone and as transitions
// from the note before (the chain's start value is drawn but never played, so
// the first note has no transition).
struct TakeCounts {
    using Transition = std::pair<std::uint8_t, std::uint8_t>; // from, to

    std::array<std::uint64_t, 256> keys{};
    std::array<std::uint64_t, 256> lengths{};
    std::map<Transition, std::uint64_t> keyTransitions;
    std::map<Transition, std::uint64_t> lengthTransitions;
    // Notes whose MIDI key or length no table value gives (a key pushed to
    // 127 at the top of the range): counted nowhere else.
    std::uint64_t unmatched = 0;
    std::uint64_t notes = 0;
};

// The key 0..48 a MIDI key is at the track's octave; -1 when none is.
int keyIndexOf(std::uint8_t midiKey, const Track& track);
// The length code whose ticks `lengthTicks` are; -1 when none has them.
int lengthCodeOf(std::uint32_t lengthTicks);

// Counts one track's notes handed over in the order they start; the
// transitions are tallied in tables, since a take may hold millions of notes.
class TakeCounter {
public:
    explicit TakeCounter(const Track& track);

    void note(std::uint8_t midiKey, std::uint32_t lengthTicks);
    TakeCounts counts() const;

private:
    const Track& track_;
    TakeCounts counts_;
    std::vector<std::uint64_t> keyTransitions_;
    std::vector<std::uint64_t> lengthTransitions_;
    int previousKey_ = -1;
    int previousLength_ = -1;
};

TakeCounts countTake(const TakeTrack& notes, const Track& track);

// Counts a take's tracks from its MIDI bytes as they are written (see
// SmfEventStream): one track's counts are held at a time, handed to
// `counted` with the song track's index once its chunk ends.
class TakeCountListener : public SmfEventListener {
public:
    using Counted = std::function<void(std::size_t track, const TakeCounts& counts)>;

    TakeCountListener(const TrackTable& tracks, Counted counted);

    void trackBegin(std::size_t chunk) override;
    void noteOn(std::uint32_t tick, std::uint8_t channel, std::uint8_t key, std::uint8_t velocity) override;
    void noteOff(std::uint32_t tick, std::uint8_t channel, std::uint8_t key) override;
    void trackEnd(std::uint32_t tick) override;

private:
    const TrackTable& tracks_;
    Counted counted_;
    std::size_t track_ = 0;
    std::optional<TakeCounter> counter_;
    std::array<std::uint32_t, 128> started_{};
    std::bitset<128> sounding_;
};

} // namespace stochord
