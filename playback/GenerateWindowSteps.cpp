#include "playback/GenerateWindowSteps.h"

#include "platform/MessageBox.h"
#include "playback/OfferMidiExport.h"
#include "playback/SilentSequencer.h"
#include "playback/TPlayDialog.h"

namespace stochord {

void GenerateWindowSteps::BeginBusy()
{
    busy_.emplace();
}

void GenerateWindowSteps::EndBusy()
{
    busy_.reset();
}

void GenerateWindowSteps::PlayMidiFile(const std::filesystem::path& midiFile)
{
    std::shared_ptr<Sequencer> sequencer = sequencers_ ? sequencers_() : nullptr;
    if (!sequencer)
        sequencer = std::make_shared<SilentSequencer>();
    TPlayDialog dialog(owner_, midiFile, std::move(sequencer));
    static_cast<void>(dialog.Execute()); // every way out of the dialog is the same to Generate
}

void GenerateWindowSteps::OfferMidiExport(const std::filesystem::path& midiFile)
{
    stochord::OfferMidiExport(midiFile, owner_);
}

void GenerateWindowSteps::ReportFailure(std::string_view message)
{
    // The busy cursor is already down when the generator reports.
    ReportError(owner_, message);
}

} // namespace stochord
