#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace stochord {

// What a sequencer operation gave: ok, or not with one short line for the user
// saying why there is no sound ("No sound device could be opened.").
struct SequencerResult {
    bool ok = true;
    std::string reason;

    static SequencerResult success() { return {}; }
    static SequencerResult failure(std::string why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

// Plays one MIDI file at a time: open it under this one handle, play it from
// the start with a completion notice, stop, close. Calls come from one thread
// (the GUI's); only the completion notice may come from another.
class Sequencer {
public:
    // Called at most once per Play, when the piece has been played to its end.
    // It may run on a thread of the sequencer's own: the GUI posts it to its
    // event loop instead of touching widgets there. It must not call Close().
    using Completion = std::function<void()>;

    virtual ~Sequencer() = default;

    // Loads the file and gets the sound output ready. On failure nothing is
    // held and the reason says why there is no sound.
    virtual SequencerResult Open(const std::filesystem::path& midiFile) = 0;

    // Starts from the beginning. Fails when nothing is open.
    virtual SequencerResult Play(Completion onDone) = 0;

    // Silences at once. After it returns the completion notice is not running
    // and will not come. Harmless when nothing plays.
    virtual void Stop() = 0;

    // Releases the file and the sound output. Harmless when nothing is open.
    virtual void Close() = 0;

    // The MIDI file tick played so far; nullopt when nothing plays.
    virtual std::optional<std::uint32_t> CurrentTick() const = 0;

    // Why the last Play stopped before the end of the piece by itself (the
    // port it played to went away), in one line naming what went; empty when
    // it did not. The completion notice comes then too: read this in it.
    virtual std::string Interruption() const { return {}; }

    // A line the user should read while the piece plays on: what keeps it
    // from being heard though it plays ("Nothing will be heard: ..."). Known
    // after Open; empty when nothing is wrong.
    virtual std::string Warning() const { return {}; }

    // The piece is playing but waits for something outside the program
    // before its first event (another program's transport to roll).
    virtual bool Waiting() const { return false; }

    // Moves the piece being played to `tick`; the notes sounding stop and it
    // plays on from there. Fails when nothing plays or the tick lies past the
    // piece's end.
    virtual SequencerResult Seek(std::uint32_t tick) = 0;

    // No note starts from now on on a channel (0..15, as on the wire) whose bit
    // is set, and its notes sounding stop; a cleared bit lets its notes play
    // again. Programs, controllers and timing go on as written. Holds until
    // Close; harmless when nothing is open.
    virtual void MuteChannels(std::uint16_t channels) = 0;
};

// Makes the sequencer each play dialog drives. Shared, so that a test can keep
// a fake and read its calls after the dialog is gone.
using SequencerFactory = std::function<std::shared_ptr<Sequencer>()>;

} // namespace stochord
