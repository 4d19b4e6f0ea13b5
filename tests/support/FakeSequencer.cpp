/*
 * Stands in for a player by keeping a call log, an open flag and one stored completion notice
 * instead of making sound. Play stores the notice, which is what counts as playing here;
 * finishPiece sends it, while Stop and Close drop it unsent. Each method holds mutex_ while it
 * touches this state, so a test may look from one thread while the code it drives works on
 * another.
 */
#include "tests/support/FakeSequencer.h"

#include <utility>

namespace stochord {

SequencerResult FakeSequencer::Open(const std::filesystem::path& midiFile)
{
    std::lock_guard lock(mutex_);
    // Logged before the outcome is known, so a refused Open still appears in calls().
    calls_.push_back("open " + midiFile.string());
    if (!openFailure_.empty())
        return SequencerResult::failure(openFailure_);
    open_ = true;
    return SequencerResult::success();
}

SequencerResult FakeSequencer::Play(Completion onDone)
{
    std::lock_guard lock(mutex_);
    calls_.emplace_back("play");
    // Play needs an earlier successful Open with no Close since; this check comes before
    // playFails_, so its message wins when both apply.
    if (!open_)
        return SequencerResult::failure("Nothing is open to play.");
    if (playFails_)
        return SequencerResult::failure("The piece could not be played.");
    // A second Play replaces a notice that is still waiting, and the replaced one is not sent.
    pending_ = std::move(onDone);
    return SequencerResult::success();
}

void FakeSequencer::Stop()
{
    std::lock_guard lock(mutex_);
    calls_.emplace_back("stop");
    pending_ = nullptr;
}

void FakeSequencer::Close()
{
    std::lock_guard lock(mutex_);
    calls_.emplace_back("close");
    pending_ = nullptr;
    open_ = false;
}

std::optional<std::uint32_t> FakeSequencer::CurrentTick() const
{
    std::lock_guard lock(mutex_);
    return currentTick_;
}

SequencerResult FakeSequencer::Seek(std::uint32_t tick)
{
    std::lock_guard lock(mutex_);
    calls_.push_back("seek " + std::to_string(tick));
    // A refused Seek is in the log but leaves currentTick_ as it was.
    if (!pending_)
        return SequencerResult::failure("Nothing is playing.");
    currentTick_ = tick;
    return SequencerResult::success();
}

void FakeSequencer::MuteChannels(std::uint16_t channels)
{
    std::lock_guard lock(mutex_);
    std::string call = "mute";
    for (int channel = 0; channel < 16; ++channel) {
        // Bit 0 stands for channel 1, so a mask of 0x0202 (bits 1 and 9) logs "mute 2 10" and a
        // mask of 0 logs a bare "mute".
        if ((channels >> channel & 1) != 0)
            call += " " + std::to_string(channel + 1);
    }
    calls_.push_back(call);
}

void FakeSequencer::setCurrentTick(std::optional<std::uint32_t> tick)
{
    std::lock_guard lock(mutex_);
    currentTick_ = tick;
}

std::string FakeSequencer::Warning() const
{
    std::lock_guard lock(mutex_);
    return warning_;
}

bool FakeSequencer::Waiting() const
{
    std::lock_guard lock(mutex_);
    return waiting_;
}

void FakeSequencer::setWarning(std::string warning)
{
    std::lock_guard lock(mutex_);
    warning_ = std::move(warning);
}

void FakeSequencer::setWaiting(bool waiting)
{
    std::lock_guard lock(mutex_);
    waiting_ = waiting;
}

void FakeSequencer::failOpen(std::string reason)
{
    std::lock_guard lock(mutex_);
    openFailure_ = std::move(reason);
}

void FakeSequencer::failPlay(bool fail)
{
    std::lock_guard lock(mutex_);
    playFails_ = fail;
}

bool FakeSequencer::finishPiece()
{
    Completion notice;
    {
        std::lock_guard lock(mutex_);
        // Emptied before the notice runs: isPlaying() is already false inside it, a second
        // finishPiece() returns false, and a Play made by the notice keeps its own new one.
        notice = std::exchange(pending_, nullptr);
    }
    // Called unlocked, so the notice may call Stop as a real one could.
    if (!notice)
        return false;
    notice();
    return true;
}

std::vector<std::string> FakeSequencer::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

bool FakeSequencer::isOpen() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

bool FakeSequencer::isPlaying() const
{
    std::lock_guard lock(mutex_);
    return pending_ != nullptr;
}

} // namespace stochord
