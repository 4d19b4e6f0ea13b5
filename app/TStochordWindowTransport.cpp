// The main window's transport: Generate, Play/Stop and the take steps on a
// tool bar under the menu, the take playing in the window itself, and the
// status line that says what it does or why there is no sound.
#include "app/SongView.h"
#include "app/TStochordWindow.h"
#include "app/TakeNavigator.h"
#include "app/WindowTransport.h"

#include "generator/SongGenerator.h"
#include "model/SongState.h"
#include "platform/BusyCursor.h"
#include "platform/MessageBox.h"
#include "playback/HandleGenerate.h"
#include "playback/RecordTake.h"
#include "resources/CommandIds.h"
#include "take/TakeFeed.h"

#include <QAction>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <optional>

namespace stochord {

namespace {

// Generate's steps in the main window: the busy cursor and the take, and no
// play dialog or export question (the window plays the take once it is shown).
class WindowGenerateSteps final : public GenerateSteps {
public:
    WindowGenerateSteps(TWindow& owner, TakeFeed& takes, std::uint32_t drawsBefore,
                        std::function<void()> busyShown)
        : owner_(owner), takes_(takes), drawsBefore_(drawsBefore), busyShown_(std::move(busyShown))
    {
    }

    void BeginBusy() override
    {
        busy_.emplace();
        busyShown_();
    }
    void EndBusy() override { busy_.reset(); }
    void PlayMidiFile(const std::filesystem::path& midiFile) override
    {
        recordTake(midiFile, drawsBefore_, takes_);
        written_ = true;
    }
    void OfferMidiExport(const std::filesystem::path&) override {}
    void ReportFailure(std::string_view message) override { ReportError(&owner_, message); }

    bool Written() const { return written_; }

private:
    TWindow& owner_;
    TakeFeed& takes_;
    std::uint32_t drawsBefore_;
    std::function<void()> busyShown_;
    std::optional<BusyCursor> busy_;
    bool written_ = false;
};

} // namespace

void TStochordWindow::SetupTransport()
{
    transport_ = std::make_unique<WindowTransport>(takes_, services_.sequencers,
                                                   [this](const std::string& why) { PieceEnded(why); });
    QWidget* frame = Widget();
    toolBar_ = new QToolBar(QStringLiteral("Transport"), frame);
    toolBar_->setObjectName(QStringLiteral("transport"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar_->setMovable(false);
    QStyle* style = frame->style();
    QAction* generate = toolBar_->addAction(style->standardIcon(QStyle::SP_BrowserReload),
                                            QStringLiteral("Generate"), [this] { CmGenerate(); });
    generate->setToolTip(QStringLiteral("Draw a new take and play it (F5)"));
    playAction_ = toolBar_->addAction(style->standardIcon(QStyle::SP_MediaPlay), QStringLiteral("Play"),
                                      [this] { CmPlayStop(); });
    toolBar_->addSeparator();
    previousAction_ = toolBar_->addAction(style->standardIcon(QStyle::SP_MediaSkipBackward),
                                          QStringLiteral("Previous Take"), [this] { CmPreviousTake(); });
    previousAction_->setToolTip(QStringLiteral("The take before this one (Alt+Left)"));
    nextAction_ = toolBar_->addAction(style->standardIcon(QStyle::SP_MediaSkipForward),
                                      QStringLiteral("Next Take"), [this] { CmNextTake(); });
    nextAction_->setToolTip(QStringLiteral("The take after this one (Alt+Right)"));

    status_ = new QStatusBar(frame);
    status_->setObjectName(QStringLiteral("status"));
    status_->setSizeGripEnabled(false);
    if (auto* layout = qobject_cast<QVBoxLayout*>(frame->layout())) {
        layout->insertWidget(0, toolBar_);
        layout->addWidget(status_);
    }

    // Space is the transport's anywhere in the window, as in a sequencer;
    // a field being typed in keeps it.
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), frame);
    space->setContext(Qt::WindowShortcut);
    QObject::connect(space, &QShortcut::activated, frame, [this] { CmPlayStop(); });

    // A ruler click moves the take playing, or where the next Play starts.
    view_->SetSeekHandler([this](std::uint32_t tick) {
        // Whatever plays through the feed (here, or in the Track View's dialog) moves.
        if (takes_.playing()) {
            takes_.requestSeek(tick);
            return;
        }
        if (view_->CurrentTake() == nullptr)
            return;
        startTick_ = tick;
        takes_.publishPlayhead(tick);
    });
    BindCommand(CM_TAKE_GENERATE, [this] { CmGenerate(); });
    BindCommand(CM_TAKE_PLAY_STOP, [this] { CmPlayStop(); });
    UpdateTransportCommands();
}

bool TStochordWindow::IsPlaying() const
{
    return transport_ && transport_->IsPlaying();
}

QString TStochordWindow::StatusText() const
{
    return status_ != nullptr ? status_->currentMessage() : QString();
}

void TStochordWindow::ShowStatus(const QString& text)
{
    if (status_ == nullptr)
        return;
    status_->showMessage(text);
    status_->setToolTip(text);
}

void TStochordWindow::CmGenerate()
{
    StopPlaying();
    SongState& song = songState();
    if (song.tracks.empty()) {
        ShowStatus(QString::fromLatin1(kNoTracksToPlay));
        return;
    }
    const std::uint32_t drawsBefore = song.random.draws();
    WindowGenerateSteps steps(*this, takes_, drawsBefore, [this] {
        ShowStatus(QStringLiteral("Generating take %1…").arg(navigator_->TakesSoFar() + 1));
        // Drawn now: the generator holds the event loop until the take is written.
        status_->repaint();
    });
    // Asked before the draws: a kept track whose settings changed is released first.
    const KeptTracks kept = takes_.keptTracks();
    SongGenerator generator(song, steps);
    generator.setKeptTracks(&kept);
    generator.run();
    if (!steps.Written()) {
        ShowStatus({});
        return;
    }
    startTick_ = 0;
    PlayShownTake(0);
}

void TStochordWindow::CmPlayStop()
{
    if (IsPlaying()) {
        StopPlaying();
        ShowStatus(QStringLiteral("Stopped."));
        return;
    }
    PlayShownTake(startTick_);
}

void TStochordWindow::StopPlaying()
{
    if (!IsPlaying())
        return;
    transport_->Stop();
    // The playhead stays where it stopped: Play goes on from there.
    startTick_ = transport_->LastTick().value_or(0);
    takes_.publishPlayhead(startTick_);
    UpdateTransportCommands();
}

void TStochordWindow::PlayShownTake(std::uint32_t tick)
{
    const TakeRecord* record = navigator_->Current();
    if (record == nullptr) {
        ShowStatus(QStringLiteral("There is no take to play yet: Generate (F5) draws one."));
        return;
    }
    const SequencerResult played = transport_->Play(record->midi, record->number, tick);
    QString text =
        played ? QStringLiteral("Playing take %1.").arg(record->number)
               : QString::fromStdString(played.reason.empty() ? "No sound could be played." : played.reason);
    // Said with the first take played, once the sound has been loaded.
    if (services_.soundNotices)
        if (const std::string notice = services_.soundNotices(); !notice.empty())
            text = QString::fromStdString(notice) + QLatin1Char(' ') + text;
    ShowStatus(text);
    UpdateTransportCommands();
}

void TStochordWindow::PieceEnded(const std::string& why)
{
    startTick_ = 0;
    takes_.publishPlayhead(std::nullopt);
    const TakeRecord* record = navigator_->Current();
    if (!why.empty())
        ShowStatus(QString::fromStdString(why));
    else if (record != nullptr)
        ShowStatus(QStringLiteral("Take %1 played to its end.").arg(record->number));
    UpdateTransportCommands();
}

void TStochordWindow::UpdateTransportCommands()
{
    if (playAction_ == nullptr)
        return;
    const bool playing = IsPlaying();
    QStyle* style = Widget()->style();
    playAction_->setText(playing ? QStringLiteral("Stop") : QStringLiteral("Play"));
    playAction_->setIcon(style->standardIcon(playing ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
    playAction_->setToolTip(playing ? QStringLiteral("Stop the take (Space)")
                                    : QStringLiteral("Play the take from the playhead (Space)"));
    playAction_->setEnabled(playing || navigator_->Current() != nullptr);
    EnableMenuItem(CM_TAKE_PLAY_STOP, playAction_->isEnabled());
    previousAction_->setEnabled(IsMenuItemEnabled(CM_TAKE_PREVIOUS));
    nextAction_->setEnabled(IsMenuItemEnabled(CM_TAKE_NEXT));
}

} // namespace stochord
