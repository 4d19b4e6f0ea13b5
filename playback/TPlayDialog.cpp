#include "playback/TPlayDialog.h"

#include "platform/Accessibility.h"
#include "platform/DialogUnits.h"
#include "platform/TEdit.h"
#include "resources/CommandIds.h"

#include "take/TakeFeed.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace stochord {

namespace {

// The caption line is 84 units wide, enough for its own text; a reason gets
// the width of the window under the button, in lines as many as it needs.
constexpr int kReasonX = 3;
constexpr int kReasonWidth = 144;
constexpr const char* kReasonLabelName = "noSoundReason";

// The caption line is written on the page of staves that lies beneath it:
// let the page show through the line.
void showPageThroughLine(TDialog& dialog)
{
    if (TEdit* line = dialog.ControlAs<TEdit>(-1); line != nullptr && line->Widget() != nullptr) {
        QPalette palette = line->Widget()->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Base, Qt::transparent);
        line->Widget()->setPalette(palette);
    }
}

} // namespace

TPlayDialog::TPlayDialog(TWindow* parent, std::filesystem::path fileName,
                         std::shared_ptr<Sequencer> sequencer, TakeFeed* playhead)
    : TDialog(parent, DLG_PLAY), fileName_(std::move(fileName)), sequencer_(std::move(sequencer)),
      playhead_(playhead)
{
    showPageThroughLine(*this);
    // The line says what happens ("They're playing our song!", or why there is no sound).
    if (TEdit* line = ControlAs<TEdit>(-1); line != nullptr && line->Widget() != nullptr)
        markAsLive(*line->Widget());
    BindClick(kStopButton, [this] { HandleStop(); });
    BindMessage(kPieceEndedMessage, [this](std::intptr_t, std::intptr_t) { HandlePieceEnded(); });
    playheadTimer_ = new QTimer(DialogWidget());
    playheadTimer_->setInterval(kPlayheadIntervalMs);
    QObject::connect(playheadTimer_, &QTimer::timeout, playheadTimer_, [this] { ReportPlayhead(); });
}

TPlayDialog::~TPlayDialog()
{
    // Also when the run ended some other way than CloseWindow().
    ReleaseSequencer();
}

void TPlayDialog::SetupWindow()
{
    TDialog::SetupWindow();
    StartPlayback();
}

void TPlayDialog::StartPlayback()
{
    if (const SequencerResult opened = sequencer_->Open(fileName_); !opened) {
        ShowNoSoundReason(opened.reason);
        return;
    }
    // It plays on, but the user is told why it will not be heard.
    if (const std::string warning = sequencer_->Warning(); !warning.empty())
        ShowNoSoundReason(warning);
    // The song view's mutes hold from the first note.
    if (playhead_ != nullptr && playhead_->mutedChannels() != 0)
        sequencer_->MuteChannels(playhead_->mutedChannels());
    // The notice may come on the sequencer's thread; it reaches the dialog as
    // a posted message, and not at all once the dialog is gone.
    const SequencerResult played =
        sequencer_->Play([poster = Poster()] { poster->Post(kPieceEndedMessage); });
    if (!played) {
        CloseWindow();
        return;
    }
    if (playhead_ != nullptr) {
        // The song view's seeks and later mutes reach the sequencer while it plays.
        playhead_->setTransport(
            [this](std::uint32_t tick) {
                if (!released_ && sequencer_->Seek(tick))
                    ReportPlayhead();
            },
            [this](std::uint16_t channels) {
                if (!released_)
                    sequencer_->MuteChannels(channels);
            });
    }
    ReportPlayhead();
    playheadTimer_->start();
}

void TPlayDialog::ReportPlayhead()
{
    if (playhead_ != nullptr)
        playhead_->publishPlayhead(released_ ? std::nullopt : sequencer_->CurrentTick());
    ShowWaiting(!released_ && sequencer_->Waiting());
}

void TPlayDialog::ShowWaiting(bool waiting)
{
    TEdit* line = ControlAs<TEdit>(-1);
    if (waiting == waiting_ || line == nullptr || !noSoundReason_.empty())
        return;
    if (waiting) {
        playingText_ = line->GetText();
        line->SetText(kWaitingText);
    } else {
        line->SetText(playingText_);
    }
    waiting_ = waiting;
}

void TPlayDialog::CloseWindow()
{
    if (IsEnded())
        return;
    ReleaseSequencer();
    TDialog::CloseWindow();
}

void TPlayDialog::ReleaseSequencer()
{
    if (released_)
        return;
    released_ = true;
    if (playheadTimer_)
        playheadTimer_->stop();
    if (playhead_ != nullptr)
        playhead_->setTransport(nullptr, nullptr);
    sequencer_->Stop();
    sequencer_->Close();
    if (playhead_ != nullptr)
        playhead_->publishPlayhead(std::nullopt);
}

void TPlayDialog::HandleStop()
{
    CloseWindow();
}

void TPlayDialog::HandlePieceEnded()
{
    // The port it played to went away: the dialog stays, saying so, until
    // its button is pressed.
    if (const std::string interruption = released_ ? std::string() : sequencer_->Interruption();
        !interruption.empty()) {
        ReleaseSequencer();
        ShowNoSoundReason(interruption);
        return;
    }
    CloseWindow();
}

void TPlayDialog::ShowNoSoundReason(const std::string& reason)
{
    noSoundReason_ = reason.empty() ? "No sound could be played." : reason;
    TEdit* line = ControlAs<TEdit>(-1);
    if (line == nullptr)
        return;
    QWidget* widget = line->Widget();
    const QString full = QString::fromStdString(noSoundReason_);
    line->SetText(noSoundReason_);
    widget->setToolTip(full);

    // The reason gets a line of its own under the button, in the window's
    // own text colour and as many lines as it needs: over the page of staves
    // a pale text could not be read. The window grows by it.
    const DialogUnits units(DialogWidget()->font());
    const QRect place = units.rect(kReasonX, 0, kReasonWidth, 0);
    auto* label = DialogWidget()->findChild<QLabel*>(kReasonLabelName);
    const bool first = label == nullptr;
    if (first) {
        label = new QLabel(DialogWidget());
        label->setObjectName(kReasonLabelName);
        markAsLive(*label);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setFont(widget->font());
        label->setAccessibleName(QStringLiteral("Why there is no sound"));
    }
    label->setText(full);
    label->setToolTip(full);
    if (!first)
        announceLine(*label);
    const int height = label->heightForWidth(place.width());
    QWidget* window = DialogWidget();
    const int top = first ? window->height() : label->y();
    label->setGeometry(place.x(), top, place.width(), height);
    window->setFixedSize(window->width(), top + height + units.y(3));
    widget->hide();
    label->show();
}

} // namespace stochord
