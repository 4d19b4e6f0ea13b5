#pragma once

#include "generator/GenerateSteps.h"
#include "model/SongState.h"

#include <filesystem>
#include <string>

namespace stochord {

class KeptTracks;

// One Generate command: writes the song into a fresh temporary MIDI file,
// hands it to the play and export steps, and deletes it.
class SongGenerator {
public:
    // The temporary file goes into TempMidiFile::defaultDirectory().
    SongGenerator(SongState& song, GenerateSteps& steps);
    SongGenerator(SongState& song, GenerateSteps& steps, std::filesystem::path tempDirectory);

    // The song should have at least one track (Generate checks before it
    // creates the generator). Leaves each track in song.ScratchTrack in turn
    // and continues the song's random sequence; nothing else of the song changes.
    void run();

    // Tracks the run writes as an earlier take wrote them; `kept` must outlive run().
    void setKeptTracks(const KeptTracks* kept) { kept_ = kept; }

    // The temporary file of the last run (gone again when run() returns); empty
    // when none could be created.
    const std::filesystem::path& tempFileName() const { return tempFileName_; }

    static std::string cannotCreateMessage(const std::filesystem::path& directory, const std::string& reason);
    static std::string cannotWriteMessage(const std::filesystem::path& file, const std::string& reason);

private:
    SongState& song_;
    GenerateSteps& steps_;
    std::filesystem::path tempDirectory_;
    std::filesystem::path tempFileName_;
    const KeptTracks* kept_ = nullptr;
};

} // namespace stochord
