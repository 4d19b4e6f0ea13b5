#pragma once

#include "generator/MetreMap.h"
#include "model/RandomSource.h"
#include "model/SongMode.h"
#include "model/TrackTable.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string_view>

namespace stochord {

class KeptTracks;
class MidiWriter;

// Writes a song as a Standard MIDI File, format 1, division 120: a conductor
// track with the metre and tempo changes, then one chunk per track with its
// notes drawn by weight. Every random choice comes from `random`, in a fixed
// order, so the same song and random state always give the same bytes.
// One writer writes one song once.
class SongMidiWriter {
public:
    // Called with each track just before its chunk is written (the desktop
    // program keeps it as the song's working track).
    using TrackObserver = std::function<void(const Track&)>;

    // The most tracks one file can list besides the conductor track.
    static constexpr std::size_t kMaxTracks = 65534;

    static constexpr const char* kProductName = "Stochord";
    static constexpr const char* kCopyright = "Copyright (c) Stochord";

    SongMidiWriter(const TrackTable& tracks, SongMode mode, RandomSource& random);

    void setTrackObserver(TrackObserver observer) { observer_ = std::move(observer); }
    // Tracks written as an earlier take wrote them (see KeptTracks); null or
    // empty: every track as drawn. `kept` must outlive write().
    void setKeptTracks(const KeptTracks* kept) { kept_ = kept; }

    // False when the stream refused a byte or could not be positioned back.
    bool write(std::ostream& out);

    // Makes every draw write() would make, in the same order, and builds
    // nothing: how the takes before the one asked for are skipped.
    void drawOnly();

    std::uint64_t notesWritten() const { return notes_; }

private:
    void writeHeader(MidiWriter& writer, std::size_t trackCount);
    void writeConductorTrack(MidiWriter& writer, std::size_t trackCount);
    void writeTrack(MidiWriter& writer, const Track& track);
    void writeKeptTrack(MidiWriter& writer, const Track& track, std::string_view chunk);
    void writeNotes(MidiWriter& writer, const Track& track, std::uint32_t length, std::uint8_t channel);

    const TrackTable& tracks_;
    bool conditional_;
    RandomSource& random_;
    TrackObserver observer_;
    const KeptTracks* kept_ = nullptr;
    MetreMap metreMap_;
    // The chains' current values: a `from` the chain started from, then the last `to` drawn.
    std::uint8_t currentNote_ = 0;
    std::uint8_t currentRhythm_ = 0;
    std::uint64_t notes_ = 0;
    bool drawOnly_ = false;
};

} // namespace stochord
