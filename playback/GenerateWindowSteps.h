#pragma once

#include "generator/GenerateSteps.h"
#include "platform/BusyCursor.h"
#include "playback/Sequencer.h"

#include <cstdint>
#include <optional>

namespace stochord {

class TakeFeed;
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

    // The written file goes to `feed` as a take, with the draws made before
    // this Generate, before it is played; the play dialog reports its position there.
    void RecordTakes(TakeFeed* feed, std::uint32_t drawsBefore)
    {
        feed_ = feed;
        drawsBefore_ = drawsBefore;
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
    TakeFeed* feed_ = nullptr;
    std::uint32_t drawsBefore_ = 0;
};

} // namespace stochord
