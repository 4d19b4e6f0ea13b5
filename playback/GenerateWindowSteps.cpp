#include "playback/GenerateWindowSteps.h"

#include "platform/MessageBox.h"
#include "playback/OfferMidiExport.h"
#include "playback/PlayMidiFile.h"
#include "playback/RecordTake.h"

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
    if (drawsBefore_)
        recordTake(midiFile, *drawsBefore_);
    stochord::PlayMidiFile(midiFile, owner_);
}

void GenerateWindowSteps::OfferMidiExport(const std::filesystem::path& midiFile)
{
    stochord::OfferMidiExport(midiFile, owner_);
}

void GenerateWindowSteps::ReportFailure(std::string_view message)
{
    // The busy cursor is already down when the generator reports.
    MessageBox(owner_, message, "Error!", MbIcon::Exclamation);
}

} // namespace stochord
