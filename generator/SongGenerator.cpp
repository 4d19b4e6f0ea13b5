/*
 * Runs one generation from start to end: a temporary file is created, the song is written through
 * a stream buffer on its descriptor, and the closed file goes to the play step and then the export
 * step before it is removed. A failure to create, write or close it goes to ReportFailure instead.
 * The busy state covers creation, writing and closing, and ends before those steps are called.
 */
#include "generator/SongGenerator.h"

#include "generator/SongWriter.h"
#include "io/FdStreamBuf.h"
#include "io/TempMidiFile.h"

#include <cstring>
#include <ostream>

namespace stochord {

namespace {

// Keeps the busy cursor up to the end of writing, also if writing throws.
class BusyScope {
public:
    explicit BusyScope(GenerateSteps& steps) : steps_(steps) { steps_.BeginBusy(); }
    ~BusyScope() { end(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    void end()
    {
        if (active_)
            steps_.EndBusy();
        // Cleared so that the destructor does not call EndBusy a second time after an explicit
        // end().
        active_ = false;
    }

private:
    GenerateSteps& steps_;
    bool active_ = true;
};

} // namespace

SongGenerator::SongGenerator(SongState& song, GenerateSteps& steps)
    : SongGenerator(song, steps, TempMidiFile::defaultDirectory())
{
}

SongGenerator::SongGenerator(SongState& song, GenerateSteps& steps, std::filesystem::path tempDirectory)
    : song_(song), steps_(steps), tempDirectory_(std::move(tempDirectory))
{
}

std::string SongGenerator::cannotCreateMessage(const std::filesystem::path& directory,
                                               const std::string& reason)
{
    return "Cannot create the temporary MIDI file in " + directory.string() + ": " + reason +
           ". The song was not played.";
}

std::string SongGenerator::cannotWriteMessage(const std::filesystem::path& file, const std::string& reason)
{
    return "Cannot write the temporary MIDI file " + file.string() + ": " + reason +
           ". The song was not played.";
}

void SongGenerator::run()
{
    tempFileName_.clear();
    BusyScope busy(steps_);

    // The name's number is drawn before anything else, also when the file
    // then cannot be created, so the song's random sequence does not depend on that.
    const std::uint16_t number = song_.random.Next();
    auto created = TempMidiFile::create(tempDirectory_, number);
    if (!created.file) {
        busy.end();
        steps_.ReportFailure(cannotCreateMessage(tempDirectory_, created.error));
        return;
    }
    TempMidiFile& file = *created.file;
    tempFileName_ = file.path();

    int writeError = 0;
    bool written = false;
    {
        // The inner scope destroys the stream and its buffer before the descriptor they write to
        // is closed.
        FdStreamBuf buffer(file.fd());
        std::ostream out(&buffer);
        written = generateSongMidi(song_, out, kept_);
        // The sync comes first in the expression, so buffered bytes are flushed even when
        // generation reported failure; error() is read after it to include a failed flush.
        written = buffer.pubsync() == 0 && written;
        writeError = buffer.error();
    }
    const bool closed = file.close();
    busy.end();

    if (written && closed) {
        steps_.PlayMidiFile(file.path());
        steps_.OfferMidiExport(file.path());
    } else {
        // A write error wins over a close error; with neither recorded, the message falls back to
        // "write failed".
        const int error = writeError != 0 ? writeError : file.closeError();
        steps_.ReportFailure(
            cannotWriteMessage(file.path(), error != 0 ? std::strerror(error) : "write failed"));
    }
    file.remove();
}

} // namespace stochord
