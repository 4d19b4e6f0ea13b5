/*
 * Fails opening, playing and seeking with the same fixed reason, so that whichever is called first
 * can explain the silence.
 */
#include "playback/SilentSequencer.h"

namespace stochord {

SequencerResult SilentSequencer::Open(const std::filesystem::path&)
{
    return SequencerResult::failure(kNoSoundInThisBuild);
}

SequencerResult SilentSequencer::Play(Completion)
{
    return SequencerResult::failure(kNoSoundInThisBuild);
}

SequencerResult SilentSequencer::Seek(std::uint32_t)
{
    return SequencerResult::failure(kNoSoundInThisBuild);
}

} // namespace stochord
