#pragma once

#include "app/LaneButtons.h"
#include "model/SongState.h"
#include "take/Take.h"

#include <QString>

#include <cstddef>

namespace stochord {

class SongView;

// What a screen reader hears of the main window's song: the song view is a
// list of lanes, each read as one line that ends in its state (", muted",
// ", soloed", ", kept") with its Mute, Solo and (with a take)
// Keep toggle buttons as children ("Mute Track 2"); its last child, the playhead, has
// the measure it is in as its value; the weights panel is a list of the
// numbers its tooltips give. Installed once, by the first song view.
void installSongViewAccessibility();

// "Track 2, channel 2, Acoustic Bass, Walking bass, measures 3 to 18, 142 notes in take 3";
// the take's part only while the view has one.
QString laneDescription(const SongState& song, const Take* take, std::size_t track);

// The playhead's place as a screen reader reads it: "measure 5 of 18", or "stopped".
QString playheadDescription(const SongView& view);

// The view's selected lane became the current one (Up/Down).
void announceSelectedLane(SongView& view);
// A lane's Mute or Solo, or its Keep button, was switched.
void announceLaneButton(SongView& view, std::size_t track, LaneButton button);
void announceLaneKeep(SongView& view, std::size_t track);
// The playhead moved: announced when it enters another measure, or stops.
void announcePlayhead(SongView& view);

} // namespace stochord
