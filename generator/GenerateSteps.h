#pragma once

#include <filesystem>
#include <string_view>

namespace stochord {

// What a Generate run asks of the program around it: the busy cursor, the
// play and export steps, and telling the user why nothing could be played.
// The desktop program implements it on its windows; tests use a fake.
class GenerateSteps {
public:
    virtual ~GenerateSteps() = default;

    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;

    // Both get the complete, closed temporary file, which the generator
    // deletes after OfferMidiExport returns; neither should delete it.
    virtual void PlayMidiFile(const std::filesystem::path& midiFile) = 0;
    virtual void OfferMidiExport(const std::filesystem::path& midiFile) = 0;

    // The temporary file could not be created or written; nothing was played.
    virtual void ReportFailure(std::string_view message) = 0;
};

} // namespace stochord
