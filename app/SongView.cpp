/*
 * Holds the song view's state and reports changes in it to handlers. Changes to the song or the
 * take come in through SongChanged, SongReplaced and SetTake, which meet in followSong: it
 * rebuilds what is derived per track before the width and scroll position are adjusted. The view
 * keeps a reference to the song, so the song must outlive it, and whoever changes the song must
 * call SongChanged. Mutes are reported only when they differ from the last report; the focused
 * track also when its charts may be out of date.
 */
#include "app/SongView.h"

#include "app/SongViewAccessible.h"
#include "take/KeepRelease.h"
#include "take/TakeStats.h"

#include <QFocusEvent>
#include <QScrollBar>

#include <algorithm>

namespace stochord {

SongView::SongView(const SongState& song, QWidget* parent)
    : QWidget(parent), song_(song), timeline_(song.tracks)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(240, lanesTop() + kLabelHeight + 60);
    setAttribute(Qt::WA_OpaquePaintEvent);
    hBar_ = new QScrollBar(Qt::Horizontal, this);
    vBar_ = new QScrollBar(Qt::Vertical, this);
    hBar_->setObjectName(QStringLiteral("timeScrollBar"));
    vBar_->setObjectName(QStringLiteral("laneScrollBar"));
    // The bar holds whole ticks while firstTick_ may be fractional, so both are compared as ints:
    // with firstTick_ at 100.7, a bar at 100 is no move. Without the test, a bar set to match the
    // view would scroll it back to the whole tick.
    connect(hBar_, &QScrollBar::valueChanged, this, [this](int value) {
        if (value != static_cast<int>(firstTick_))
            ScrollTicks(value - firstTick_);
    });
    connect(vBar_, &QScrollBar::valueChanged, this, [this](int value) {
        if (value != laneScroll_)
            ScrollLanes(value - laneScroll_);
    });
    followSong();
    installSongViewAccessibility();
}

void SongView::followSong()
{
    // Per-track state follows the number of tracks; what a track had stays
    // with its index, as the lanes do.
    const std::size_t tracks = song_.tracks.count();
    timeline_ = SongTimeline(song_.tracks);
    // resize() keeps the entries that fit and gives added tracks no chosen height, mute or solo.
    // What lies past a smaller count is lost.
    chosenRows_.resize(tracks, 0);
    muted_.resize(tracks, false);
    soloed_.resize(tracks, false);
    naturalKeys_.clear();
    usedKeys_.clear();
    anyDrums_ = false;
    for (std::size_t i = 0; i < tracks; ++i) {
        const Track& track = song_.tracks.at(i);
        // A take can hold fewer tracks than the song; a track past its end gets null and is judged
        // by its note table alone.
        const TakeTrack* notes = take_ && i < take_->tracks.size() ? &take_->tracks[i] : nullptr;
        naturalKeys_.push_back(roll::shownKeys(track, notes));
        std::vector<bool> used(128, false);
        // Octave 4 gives an offset of 60, so an entry of 0 marks key 60. Sums above 127 are capped
        // to the last of the 128 slots.
        const int offset = 12 * track.octave + 12;
        for (const WeightEntry& entry : track.noteTable.entries())
            used[static_cast<std::size_t>(std::min(entry.to + offset, 127))] = true;
        if (notes != nullptr) {
            for (const TakeNote& note : notes->notes)
                used[note.key] = true;
        }
        usedKeys_.push_back(std::move(used));
        anyDrums_ = anyDrums_ || roll::isDrumTrack(track);
    }
    layoutLanes();
}

void SongView::SongChanged()
{
    InvalidateLanes();
    // This comes before followSong, which reads take_ for the shown and used keys: a take that no
    // longer matches the tracks must be gone by then.
    if (take_ && !sameTrackShapes(song_.tracks, takeTracks_)) {
        take_.reset();
        playhead_.reset();
    } else if (take_) {
        // Only weights or descriptions changed: the notes stay, against the tracks as they are.
        takeTracks_ = song_.tracks;
    }
    followSong();
    if (selected_ && *selected_ >= song_.tracks.count())
        selected_.reset();
    if (hovered_ && *hovered_ >= song_.tracks.count())
        hovered_.reset();
    if (fitted_)
        FitWidth();
    clampScroll();
    notifyFocus(true); // the track or its take may have changed under the same index
    notifyMutes();
    update();
}

void SongView::SongReplaced()
{
    take_.reset();
    playhead_.reset();
    selected_.reset();
    // Emptied so that followSong refills them with defaults; entries left here would pass the old
    // song's heights, mutes and solos on to the new tracks of the same index.
    chosenRows_.clear();
    muted_.clear();
    soloed_.clear();
    laneScroll_ = 0;
    fitted_ = true;
    SongChanged();
}

void SongView::SetTake(std::shared_ptr<const Take> take, const TrackTable* drawnFrom)
{
    InvalidateLanes();
    take_ = std::move(take);
    // Done before takeEnd_ and followSong, so a refused take leaves neither its length nor its
    // keys behind.
    if (drawnFrom != nullptr && !sameTrackShapes(song_.tracks, *drawnFrom))
        take_.reset();
    takeTracks_ = song_.tracks;
    // Laid out once per take, not per frame: each pass over 1.6 million notes counts.
    takeEnd_ = take_ ? take_->endTick() : 0;
    followSong();
    if (fitted_)
        FitWidth();
    clampScroll();
    notifyFocus(true); // the charts show new counts even for the same track
    update();
}

void SongView::SetAbsentTakeNote(const QString& note)
{
    if (note == absentTakeNote_)
        return;
    absentTakeNote_ = note;
    update();
}

bool SongView::Fits(const TrackTable& tracks) const
{
    return sameTrackShapes(song_.tracks, tracks);
}

void SongView::SetPlayhead(std::optional<std::uint32_t> tick)
{
    if (!take_)
        tick.reset();
    if (tick == playhead_)
        return;
    playhead_ = tick;
    if (playhead_) {
        // Keep the playhead in sight: page on when it leaves the right edge.
        const double visible = plotWidth() / pixelsPerTick_;
        if (*playhead_ < firstTick_ || *playhead_ > firstTick_ + visible) {
            // Leaves a tenth of the width before the playhead. With 10000 ticks in sight from 0, a
            // playhead at 12000 moves the left edge to 11000. A playhead before the left edge, as
            // after a seek, pages the same way.
            firstTick_ = std::max(0.0, *playhead_ - visible * 0.1);
            // Left true, the next song change or take would fit the whole song again and lose this
            // position.
            fitted_ = false;
            clampScroll();
        }
    }
    update();
}

QString SongView::HeaderText() const
{
    QString text;
    switch (song_.mode) {
    case SongMode::ModeRandom:
        text = QStringLiteral("Random mode");
        break;
    case SongMode::ModeConditional:
        text = QStringLiteral("Conditional mode");
        break;
    case SongMode::ModeNone:
        text = QStringLiteral("No mode chosen");
        break;
    }
    const std::size_t tracks = song_.tracks.count();
    text += QStringLiteral(", %1 track%2").arg(tracks).arg(tracks == 1 ? "" : "s");
    if (take_)
        text += QStringLiteral("   ") + TakeText();
    return text;
}

QString SongView::TakeText() const
{
    if (!take_)
        return {};
    // The count arrives separately through SetTakeCount and can be behind the take: take 3 with a
    // count of 2 reads "Take 3", not "Take 3 of 2".
    const QString which = takeCount_ >= take_->number
                              ? QStringLiteral("Take %1 of %2").arg(take_->number).arg(takeCount_)
                              : QStringLiteral("Take %1").arg(take_->number);
    return QStringLiteral("%1: %2, --draws %3")
        .arg(which, QString::fromStdString(noteCountText(take_->noteCount())))
        .arg(take_->draws);
}

bool SongView::ButtonOn(std::size_t track, LaneButton button) const
{
    const auto& state = button == LaneButton::Mute ? muted_ : soloed_;
    // A track past the end counts as off, so callers may ask about any index.
    return track < state.size() && state[track];
}

void SongView::ToggleButton(std::size_t track, LaneButton button)
{
    auto& state = button == LaneButton::Mute ? muted_ : soloed_;
    if (track >= state.size())
        return;
    state[track] = !state[track];
    InvalidateLanes(); // the lanes that do not sound are drawn pale
    notifyMutes();
    update();
    announceLaneButton(*this, track, button);
}

bool SongView::TrackSounds(std::size_t track) const
{
    if (track >= song_.tracks.count() || ButtonOn(track, LaneButton::Mute))
        return false;
    // Mute was tested first and wins over solo. With track 0 both muted and soloed, track 0 is
    // silent and so are the others that are not soloed.
    const bool anySolo = std::find(soloed_.begin(), soloed_.end(), true) != soloed_.end();
    return !anySolo || ButtonOn(track, LaneButton::Solo);
}

std::uint16_t SongView::MutedChannels() const
{
    std::uint16_t used = 0;
    std::uint16_t sounding = 0;
    for (std::size_t i = 0; i < song_.tracks.count(); ++i) {
        const unsigned channel = song_.tracks.at(i).channel;
        // Channels count from 1, so channel 10 is bit 9. Numbers outside 1 to 16 have no bit in
        // the mask and are skipped before the shift.
        if (channel < 1 || channel > 16)
            continue;
        const auto bit = static_cast<std::uint16_t>(1u << (channel - 1));
        used |= bit;
        if (TrackSounds(i))
            sounding |= bit;
    }
    // One sounding track keeps its channel open for the muted ones sharing it. If channel 1 has
    // only a muted track and channel 2 a muted and a sounding one, used is 3, sounding is 2 and
    // the result is 1.
    return static_cast<std::uint16_t>(used & ~sounding);
}

void SongView::notifyMutes()
{
    const std::uint16_t mutes = MutedChannels();
    if (mutes == lastMutes_)
        return;
    // Stored before the call and also when no handler is set, so a handler set later hears only of
    // the next change.
    lastMutes_ = mutes;
    if (muteHandler_)
        muteHandler_(mutes);
}

void SongView::SelectTrack(std::optional<std::size_t> track)
{
    if (track && *track >= song_.tracks.count())
        track.reset();
    selected_ = track;
    if (selected_)
        ShowLane(*selected_);
    // While the mouse is over a lane, that lane keeps the focus, and selecting another one reports
    // nothing here.
    notifyFocus();
    update();
    announceSelectedLane(*this);
}

// The focus shows on a lane: one arriving from the keyboard takes the first.
void SongView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The keyboard gets a lane to work on; focus coming back from a menu
    // does not choose one, so Return and M, S, K cannot reach a lane nobody chose.
    const Qt::FocusReason reason = event->reason();
    if (!selected_ && !song_.tracks.empty() && reason != Qt::MouseFocusReason &&
        reason != Qt::PopupFocusReason)
        SelectTrack(std::size_t{0});
}

void SongView::setHovered(std::optional<std::size_t> track)
{
    if (track == hovered_)
        return;
    hovered_ = track;
    notifyFocus();
}

std::optional<std::size_t> SongView::FocusedTrack() const
{
    if (hovered_)
        return hovered_;
    if (selected_)
        return selected_;
    if (take_ && !song_.tracks.empty())
        return std::size_t{0};
    return std::nullopt;
}

void SongView::notifyFocus(bool always)
{
    const auto focus = FocusedTrack();
    if (focus == lastFocus_ && !always)
        return;
    // Stored before the handler runs, so a plain notifyFocus() from within it stops at the test
    // above unless the focus has moved again.
    lastFocus_ = focus;
    if (focusHandler_)
        focusHandler_(focus);
}

} // namespace stochord
