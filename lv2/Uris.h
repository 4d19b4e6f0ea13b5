/*
 * Holds the plug-in's own URIs and the table of mapped numbers that the other classes share by
 * reference.
 */
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

namespace stochord::lv2 {

inline constexpr const char* kPluginUri = "urn:stochord:generator";
// The key save() stores the song's path under: change it and restore() no longer finds songs in
// older sessions.
inline constexpr const char* kSongUri = "urn:stochord:generator#song";

// The URIDs the plug-in reads and writes, mapped once at instantiation.
struct Uris {
    explicit Uris(const LV2_URID_Map& map);

    LV2_URID atomDouble, atomFloat, atomInt, atomLong, atomObject, atomPath, atomSequence, atomUrid,
        atomEventTransfer;
    LV2_URID midiEvent;
    LV2_URID patchGet, patchSet, patchProperty, patchValue;
    LV2_URID timePosition, timeBar, timeBarBeat, timeBeat, timeBeatsPerBar, timeBeatUnit, timeBeatsPerMinute,
        timeSpeed;
    LV2_URID song;
};

} // namespace stochord::lv2
