#include "songfile/SongMenuState.h"

namespace stochord {

SongMenuState songMenuFor(const SongState& song, SongMenuMoment moment)
{
    const bool random = song.mode == SongMode::ModeRandom;
    const bool conditional = song.mode == SongMode::ModeConditional;
    switch (moment) {
    case SongMenuMoment::ProgramStart:
    case SongMenuMoment::New:
        return {false, false, true, true};
    case SongMenuMoment::Opened:
        return {true, true, random, conditional};
    case SongMenuMoment::Written:
        return {true, std::nullopt, std::nullopt, std::nullopt};
    case SongMenuMoment::TrackViewUpdate:
    case SongMenuMoment::Learned:
        return {!song.fileName.empty(), true, random, conditional};
    case SongMenuMoment::TrackViewClosedEmpty:
        return {std::nullopt, std::nullopt, true, true};
    }
    return {};
}

} // namespace stochord
