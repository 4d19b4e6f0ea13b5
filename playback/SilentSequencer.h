#pragma once

#include "playback/Sequencer.h"

namespace stochord {

// The sequencer of a program built without sound: nothing opens, and the play
// dialog says why, so Generate still writes the piece and offers to keep it.
class SilentSequencer : public Sequencer {
public:
    SequencerResult Open(const std::filesystem::path& midiFile) override;
    SequencerResult Play(Completion onDone) override;
    void Stop() override {}
    void Close() override {}
    std::optional<std::uint32_t> CurrentTick() const override { return std::nullopt; }
    SequencerResult Seek(std::uint32_t tick) override;
    void MuteChannels(std::uint16_t) override {}
};

inline constexpr const char* kNoSoundInThisBuild = "This build of Stochord has no sound output.";

} // namespace stochord
