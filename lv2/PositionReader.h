#pragma once

#include "lv2/Uris.h"
#include "transport/TransportPosition.h"

#include <lv2/atom/atom.h>

namespace stochord::lv2 {

// Keeps what a host said of its transport in time:Position objects, which
// may carry only what changed, and gives the whole position after each.
class PositionReader {
public:
    explicit PositionReader(const Uris& uris) : uris_(uris) {}

    TransportPosition read(const LV2_Atom_Object* position);

private:
    const Uris& uris_;
    double bar_ = 0;     // from 0
    double barBeat_ = 0; // from 0, with its fraction
    double beatsPerBar_ = 4;
    double beatUnit_ = 4;
    double beatsPerMinute_ = 120;
    double speed_ = 0;
};

} // namespace stochord::lv2
