/*
 * Plays one piece at a time from a temporary MIDI file, while a timer publishes the sequencer's
 * position to the feed and the feed's seeks and mutes come back to the sequencer. Play(), Stop(),
 * the destructor and a piece's own end all tear down through release(). The run number lets a
 * queued end notice be matched to its piece.
 */
#include "app/WindowTransport.h"

#include "io/WriteAll.h"
#include "playback/SilentSequencer.h"
#include "take/TakeFeed.h"

#include <QMetaObject>

namespace stochord {

WindowTransport::WindowTransport(TakeFeed& feed, SequencerFactory sequencers,
                                 std::function<void(std::string)> ended)
    : feed_(feed), sequencers_(std::move(sequencers)), ended_(std::move(ended))
{
    timer_.setInterval(kPlayheadIntervalMs);
    QObject::connect(&timer_, &QTimer::timeout, &context_, [this] { report(); });
}

WindowTransport::~WindowTransport()
{
    // The feed's handlers capture this object, so they must be cleared before it goes.
    release();
}

SequencerResult WindowTransport::Play(const std::string& midi, unsigned number, std::uint32_t fromTick)
{
    release();
    auto created = TempMidiFile::create(TempMidiFile::defaultDirectory(), static_cast<std::uint16_t>(number));
    if (!created.file)
        return SequencerResult::failure("Cannot create the temporary MIDI file: " + created.error + ".");
    file_.emplace(std::move(*created.file));
    // The file is closed before the sequencer opens it by path, and a failed close counts as a
    // failed write.
    if (!writeAll(file_->fd(), midi) || !file_->close()) {
        const std::string path = file_->path().string();
        file_.reset();
        return SequencerResult::failure("Cannot write the temporary MIDI file " + path + ".");
    }
    std::shared_ptr<Sequencer> sequencer = sequencers_ ? sequencers_() : nullptr;
    if (!sequencer)
        sequencer = std::make_shared<SilentSequencer>();
    if (SequencerResult opened = sequencer->Open(file_->path()); !opened) {
        file_.reset();
        return opened;
    }
    // The song view's mutes hold from the first note.
    if (feed_.mutedChannels() != 0)
        sequencer->MuteChannels(feed_.mutedChannels());
    const unsigned run = ++run_;
    // The notice may come on the sequencer's thread: it is queued to ours.
    SequencerResult played = sequencer->Play([this, run] {
        QMetaObject::invokeMethod(
            &context_, [this, run] { pieceEnded(run); }, Qt::QueuedConnection);
    });
    if (!played) {
        // sequencer_ is not set yet, so release() would not reach this one; it is closed here.
        sequencer->Close();
        file_.reset();
        return played;
    }
    sequencer_ = std::move(sequencer);
    // A failed seek does not fail the call: the piece is already playing.
    if (fromTick > 0)
        static_cast<void>(sequencer_->Seek(fromTick));
    feed_.setTransport(
        [this](std::uint32_t tick) {
            if (sequencer_ && sequencer_->Seek(tick))
                report();
        },
        [this](std::uint16_t channels) {
            if (sequencer_)
                sequencer_->MuteChannels(channels);
        });
    report();
    timer_.start();
    return played;
}

void WindowTransport::Stop()
{
    // The position is read while the sequencer is still there, so LastTick() is not left at the
    // last timer tick.
    if (sequencer_)
        report();
    release();
}

void WindowTransport::report()
{
    if (!sequencer_)
        return;
    // With no tick to be had, the last known one is kept and published again.
    if (const auto tick = sequencer_->CurrentTick())
        lastTick_ = tick;
    feed_.publishPlayhead(lastTick_);
}

void WindowTransport::pieceEnded(unsigned run)
{
    // If run 4 is released, run_ becomes 5 and the next piece is 6, so a late notice carrying 4 is
    // dropped.
    if (run != run_ || !sequencer_)
        return;
    // The reason is fetched before release() drops the sequencer. ended_ comes last, when
    // IsPlaying() is already false and LastTick() empty.
    std::string why = sequencer_->Interruption();
    lastTick_.reset();
    release();
    if (ended_)
        ended_(std::move(why));
}

void WindowTransport::release()
{
    timer_.stop();
    if (sequencer_) {
        // Handlers go first, so no seek or mute from the feed reaches a sequencer being closed.
        feed_.setTransport(nullptr, nullptr);
        // After Stop no notice of this piece runs or comes.
        sequencer_->Stop();
        sequencer_->Close();
        sequencer_.reset();
        ++run_;
    }
    file_.reset();
}

} // namespace stochord
