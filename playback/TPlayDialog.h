#pragma once

#include "platform/TDialog.h"
#include "playback/Sequencer.h"

#include <filesystem>
#include <memory>
#include <string>

#include <QPointer>
#include <QTimer>

namespace stochord {

class TakeFeed;

// "Generate Song" (dialog 405): plays one MIDI file while it is open and
// closes when the piece has ended or its button is pressed. Every way out goes
// through CloseWindow(), so the sequencer is stopped and closed before the
// dialog ends.
class TPlayDialog : public TDialog {
public:
    // The window message that says the piece has ended (posted by the
    // sequencer from its own thread).
    static constexpr unsigned kPieceEndedMessage = 0x3B9;
    static constexpr int kStopButton = 2;

    // Its position goes to `playhead` while it plays, when there is one.
    TPlayDialog(TWindow* parent, std::filesystem::path fileName, std::shared_ptr<Sequencer> sequencer,
                TakeFeed* playhead = nullptr);
    ~TPlayDialog() override;

    void SetupWindow() override;
    using TDialog::CloseWindow;
    void CloseWindow() override;

    // Opens the file on the sequencer and starts it. When it cannot be opened
    // the dialog stays, silent, and its caption line says why; when it cannot
    // be played the dialog closes.
    virtual void StartPlayback();

    // Why nothing plays, as shown in the dialog; empty while it plays.
    const std::string& NoSoundReason() const { return noSoundReason_; }

    // The caption line while the sequencer waits for another program's
    // transport to roll.
    static constexpr const char* kWaitingText = "Waiting for the transport to roll";

    // While the piece plays its position is reported this often.
    static constexpr int kPlayheadIntervalMs = 30;

private:
    void HandleStop();
    void HandlePieceEnded();
    void ShowNoSoundReason(const std::string& reason);
    // Stop, then close; once.
    void ReleaseSequencer();
    void ReportPlayhead();
    void ShowWaiting(bool waiting);

    std::filesystem::path fileName_;
    std::shared_ptr<Sequencer> sequencer_;
    std::string noSoundReason_;
    bool released_ = false;
    QPointer<QTimer> playheadTimer_;
    TakeFeed* playhead_;
    bool waiting_ = false;
    std::string playingText_; // the caption line's text before it said it waits
};

} // namespace stochord
