#pragma once

#include "generator/GenerateSteps.h"
#include "platform/BusyCursor.h"

#include <cstdint>
#include <optional>

namespace stochord {

class TWindow;

// The Generate steps on the program's windows: the busy cursor, the "Generate
// Song" dialog, the export question and the generator's failure messages,
// all owned by one window (the Track View).
class GenerateWindowSteps : public GenerateSteps {
public:
    explicit GenerateWindowSteps(TWindow* owner) : owner_(owner) {}

    // The draws made before this Generate: the written file is passed on as
    // a take with that count before it is played.
    void RecordTakes(std::uint32_t drawsBefore) { drawsBefore_ = drawsBefore; }

    void BeginBusy() override;
    void EndBusy() override;
    void PlayMidiFile(const std::filesystem::path& midiFile) override;
    void OfferMidiExport(const std::filesystem::path& midiFile) override;
    void ReportFailure(std::string_view message) override;

private:
    TWindow* owner_;
    std::optional<BusyCursor> busy_;
    std::optional<std::uint32_t> drawsBefore_;
};

} // namespace stochord
