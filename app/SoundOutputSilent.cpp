/*
 * A silent sequencer is made afresh for each request, the settings go unused, and the audio
 * renderer is an empty function that callers must test before calling.
 */
#include "app/SoundOutput.h"

#include "platform/MessageBox.h"
#include "playback/SilentSequencer.h"

namespace stochord {

ProgramSound programSound(std::shared_ptr<ProgramSettings>)
{
    ProgramSound sound;
    sound.sequencers = [] { return std::make_shared<SilentSequencer>(); };
    sound.chooseOutput = [](TWindow& owner) {
        ReportError(&owner, "This build of Stochord has no sound (configured with STOCHORD_SOUND=OFF).");
    };
    return sound;
}

AudioRenderer programAudioRenderer()
{
    return {};
}

} // namespace stochord
