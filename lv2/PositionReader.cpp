/*
 * Turns the host's time:Position objects into a TransportPosition. Each call of read() overwrites
 * just the fields the object carries, using number() to accept several numeric atom types, then
 * works out the result from the fields remembered over all calls. The meter is updated before the
 * beat is split into bars, because that split divides by it.
 */
#include "lv2/PositionReader.h"

#include <lv2/atom/util.h>

#include <cstdint>

namespace stochord::lv2 {

namespace {

// Writes `into` only when the atom is present, of a known numeric type and large enough; otherwise
// the caller's remembered value stays as it was.
bool number(const Uris& uris, const LV2_Atom* atom, double& into)
{
    if (!atom)
        return false;
    if (atom->type == uris.atomFloat && atom->size >= sizeof(float))
        into = reinterpret_cast<const LV2_Atom_Float*>(atom)->body;
    else if (atom->type == uris.atomDouble && atom->size >= sizeof(double))
        into = reinterpret_cast<const LV2_Atom_Double*>(atom)->body;
    else if (atom->type == uris.atomInt && atom->size >= sizeof(std::int32_t))
        into = reinterpret_cast<const LV2_Atom_Int*>(atom)->body;
    else if (atom->type == uris.atomLong && atom->size >= sizeof(std::int64_t))
        into = static_cast<double>(reinterpret_cast<const LV2_Atom_Long*>(atom)->body);
    else
        return false;
    return true;
}

} // namespace

TransportPosition PositionReader::read(const LV2_Atom_Object* position)
{
    const LV2_Atom* bar = nullptr;
    const LV2_Atom* barBeat = nullptr;
    const LV2_Atom* beat = nullptr;
    const LV2_Atom* beatsPerBar = nullptr;
    const LV2_Atom* beatUnit = nullptr;
    const LV2_Atom* beatsPerMinute = nullptr;
    const LV2_Atom* speed = nullptr;
    // Keys the object lacks leave their pointers null, which number() turns down. The closing 0
    // ends the argument list.
    lv2_atom_object_get(position, uris_.timeBar, &bar, uris_.timeBarBeat, &barBeat, uris_.timeBeat, &beat,
                        uris_.timeBeatsPerBar, &beatsPerBar, uris_.timeBeatUnit, &beatUnit,
                        uris_.timeBeatsPerMinute, &beatsPerMinute, uris_.timeSpeed, &speed, 0);
    number(uris_, beatsPerBar, beatsPerBar_);
    number(uris_, beatUnit, beatUnit_);
    number(uris_, beatsPerMinute, beatsPerMinute_);
    number(uris_, speed, speed_);
    // Read in two statements so that a missing bar does not keep barBeat from being read.
    const bool barGiven = number(uris_, bar, bar_);
    const bool barBeatGiven = number(uris_, barBeat, barBeat_);
    double beats = 0;
    if (!barGiven && !barBeatGiven && number(uris_, beat, beats) && beatsPerBar_ > 0) {
        // A host that counts beats alone.
        bar_ = static_cast<double>(static_cast<long long>(beats / beatsPerBar_));
        // Beat 9 in 4/4 gives bar 2, beat 1, both from 0.
        barBeat_ = beats - bar_ * beatsPerBar_;
    }

    TransportPosition result;
    result.rolling = speed_ > 0;
    result.quarters = quartersFromBarBeat(bar_ + 1, barBeat_ + 1, 0, beatsPerBar_, beatUnit_);
    // When not rolling forward the factor is 1, so the result still carries the plain tempo.
    result.quartersPerSecond = quartersPerSecond(beatsPerMinute_, beatUnit_) * (speed_ > 0 ? speed_ : 1);
    return result;
}

} // namespace stochord::lv2
