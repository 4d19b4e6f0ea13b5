/*
 * Asks the host's map for the number of each URI the plug-in uses, so that later code compares and
 * writes integers instead of strings.
 */
#include "lv2/Uris.h"

#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>

namespace stochord::lv2 {

Uris::Uris(const LV2_URID_Map& map)
{
    // The numbers are the host's own choice and hold only for that host's running session, so they
    // must not be saved or written into code as constants.
    auto id = [&map](const char* uri) { return map.map(map.handle, uri); };
    atomDouble = id(LV2_ATOM__Double);
    atomFloat = id(LV2_ATOM__Float);
    atomInt = id(LV2_ATOM__Int);
    atomLong = id(LV2_ATOM__Long);
    atomObject = id(LV2_ATOM__Object);
    atomPath = id(LV2_ATOM__Path);
    atomSequence = id(LV2_ATOM__Sequence);
    atomUrid = id(LV2_ATOM__URID);
    atomEventTransfer = id(LV2_ATOM__eventTransfer);
    midiEvent = id(LV2_MIDI__MidiEvent);
    patchGet = id(LV2_PATCH__Get);
    patchSet = id(LV2_PATCH__Set);
    patchProperty = id(LV2_PATCH__property);
    patchValue = id(LV2_PATCH__value);
    timePosition = id(LV2_TIME__Position);
    timeBar = id(LV2_TIME__bar);
    timeBarBeat = id(LV2_TIME__barBeat);
    timeBeat = id(LV2_TIME__beat);
    timeBeatsPerBar = id(LV2_TIME__beatsPerBar);
    timeBeatUnit = id(LV2_TIME__beatUnit);
    timeBeatsPerMinute = id(LV2_TIME__beatsPerMinute);
    timeSpeed = id(LV2_TIME__speed);
    song = id(kSongUri);
}

} // namespace stochord::lv2
