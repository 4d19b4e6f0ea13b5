#pragma once

#include "generator/GenerateSteps.h"
#include "platform/BusyCursor.h"
#include "playback/Sequencer.h"

#include <optional>

namespace stochord {

class TWindow;

// The Generate steps on the program's windows: the busy cursor, the "Generate
// Song" dialog playing through a sequencer from `sequencers`, the export
// question and the generator's failure messages, all owned by one window (the
// Track View).
class GenerateWindowSteps : public GenerateSteps {
public:
    GenerateWindowSteps(TWindow* owner, SequencerFactory sequencers)
        : owner_(owner), sequencers_(std::move(sequencers))
    {
    }

    void BeginBusy() override;
    void EndBusy() override;
    void PlayMidiFile(const std::filesystem::path& midiFile) override;
    void OfferMidiExport(const std::filesystem::path& midiFile) override;
    void ReportFailure(std::string_view message) override;

private:
    TWindow* owner_;
    SequencerFactory sequencers_;
    std::optional<BusyCursor> busy_;
};

} // namespace stochord
