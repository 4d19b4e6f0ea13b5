#pragma once

#include "app/LaneButtons.h"
#include "model/SongState.h"
#include "take/NoteRaster.h"
#include "take/RollLayout.h"
#include "take/SongTimeline.h"
#include "take/Take.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QScrollBar;

namespace stochord {

// The main window's piano roll of the song: a measure ruler, one lane per
// track in song order and, once a Generate has run, the take's notes and,
// while it plays, a playhead. Every lane has the same height per semitone,
// higher keys higher, a key axis at its left (a keyboard with C labels, drum
// names on the drum channel), a grid of bars and beats in its track's own
// metre, and a label strip on top with the track's name and its buttons
// (Mute, Solo: see LaneButtons).
//
// It shows what it is given: SongChanged() after every change to the song,
// SetTake() for each take, SetPlayhead() while one plays. Wheel scrolls the
// lanes (with Shift: time), Ctrl+wheel zooms time around the mouse,
// Ctrl+Shift+wheel the height of a semitone; the arrow keys, Page Up/Down,
// Home/End, + and - and 0 (the whole song) do the same, and the scroll bars.
// Lanes share out the window's height, and dragging a lane's lower edge makes
// it taller or shorter. A click on the ruler while a take plays moves
// playback there (SetSeekHandler).
class SongView : public QWidget {
public:
    SongView(const SongState& song, QWidget* parent);

    void SongChanged();
    // Another song (New, Open): any take goes, and the view shows it whole.
    void SongReplaced();
    // The take keeps its lanes only while the song's tracks keep the settings
    // of those it was drawn from (`drawnFrom`; null: the song's tracks now):
    // weights and descriptions may change, any other change drops it.
    void SetTake(std::shared_ptr<const Take> take, const TrackTable* drawnFrom = nullptr);
    // How many takes there were so far: the header says "Take 3 of 7".
    void SetTakeCount(unsigned count) { takeCount_ = count; }
    void SetPlayhead(std::optional<std::uint32_t> tick);
    // Written over the lanes while there is no take to show though there was
    // one (why it is not shown); empty: nothing.
    void SetAbsentTakeNote(const QString& note);
    const QString& AbsentTakeNote() const { return absentTakeNote_; }
    // Whether a take drawn from `tracks` can be shown against the song as it is.
    bool Fits(const TrackTable& tracks) const;

    // A lane was double-clicked: the track's index in the song.
    void SetEditHandler(std::function<void(std::size_t)> handler) { editHandler_ = std::move(handler); }
    // The track whose charts to show changed (see FocusedTrack); nullopt: none.
    void SetTrackFocusHandler(std::function<void(std::optional<std::size_t>)> handler)
    {
        focusHandler_ = std::move(handler);
    }
    // The context menu's "Save Picture...".
    void SetSavePictureHandler(std::function<void()> handler) { saveHandler_ = std::move(handler); }
    // Adds the lane context menu's items for the track under the mouse
    // (nullopt: none) before the menu opens; each item carries its own action.
    void SetLaneMenuHandler(std::function<void(QMenu&, std::optional<std::size_t>)> handler)
    {
        laneMenuHandler_ = std::move(handler);
    }
    // The ruler was clicked while a take plays: the tick to play on from.
    void SetSeekHandler(std::function<void(std::uint32_t)> handler) { seekHandler_ = std::move(handler); }
    // The channels to keep silent changed (bit n: channel n + 1), after Mute or Solo.
    void SetMuteHandler(std::function<void(std::uint16_t)> handler) { muteHandler_ = std::move(handler); }

    const SongState& Song() const { return song_; }
    const SongTimeline& Timeline() const { return timeline_; }
    const std::shared_ptr<const Take>& CurrentTake() const { return take_; }
    std::optional<std::uint32_t> Playhead() const { return playhead_; }
    std::optional<std::size_t> SelectedTrack() const { return selected_; }
    // The keyboard's lane: selects it (nullopt: none), brings it into sight
    // and shows its charts.
    void SelectTrack(std::optional<std::size_t> track);
    // The track under the mouse, else the one clicked last, else with a take the first.
    std::optional<std::size_t> FocusedTrack() const;
    // One line: the mode, and the take with the draws that reproduce it.
    QString HeaderText() const;
    // "Take 2 of 5: 318 notes, --draws 1234"; empty before the first take.
    QString TakeText() const;
    // The header's two halves as written at the view's width: the take on
    // the right, shortened with "…" only when it cannot be whole, and the
    // song on the left in what is left, shortened first.
    struct HeaderLine {
        QString song;
        QString take;
        int takeWidth = 0; // its room on the right, gap included
    };
    HeaderLine HeaderLineAtWidth() const;

    // Mute and Solo, per track. A track sounds when it is not muted and,
    // once any track is soloed, it is soloed too. A channel is silent when
    // no track that sounds plays on it.
    bool ButtonOn(std::size_t track, LaneButton button) const;
    void ToggleButton(std::size_t track, LaneButton button);
    bool TrackSounds(std::size_t track) const;
    std::uint16_t MutedChannels() const;

    // Geometry, in widget coordinates.
    std::optional<std::size_t> TrackAt(QPoint point) const;
    // A lane's whole plot: its label strip and its key rows, as wide as the plot.
    QRect LaneRect(std::size_t track) const;
    QRect LabelStripRect(std::size_t track) const;
    // Where the lane's name is written in its strip: from the track's start
    // (or the plot's left edge) towards the right, stopping short of a
    // control placed on the strip (the Keep button) when `besideControls`.
    QRect LabelTextRect(std::size_t track, bool besideControls = true) const;
    // The measure numbers the ruler writes, each with the rectangle of its
    // text: only numbers that fit whole inside the plot (a cut "193" would
    // read as 19).
    struct RulerNumber {
        unsigned measure = 0;
        QRectF text;
    };
    std::vector<RulerNumber> RulerNumbers() const;
    QRect KeyAxisRect(std::size_t track) const;
    // The names the key axis writes (C4, or the drums played), each with the
    // rectangle of its text: only those that fit whole inside the axis, not
    // half under the label strip or the lane's lower edge.
    struct KeyLabel {
        int key = 0;
        QString text;
        QRectF place;
    };
    std::vector<KeyLabel> KeyLabels(std::size_t track) const;
    QRect ButtonRect(std::size_t track, LaneButton button) const;
    // The top of the row of MIDI key `key` in the lane (keys outside its range extrapolate).
    double YOfKey(std::size_t track, int key) const;
    KeyRange LaneKeys(std::size_t track) const;
    QRect PlotRect() const;
    QRect RulerRect() const;
    double XOfTick(double tick) const;
    double TickOfX(double x) const;
    double PixelsPerTick() const { return pixelsPerTick_; }
    double FirstVisibleTick() const { return firstTick_; }
    int FirstVisibleLanePixel() const { return laneScroll_; }
    double SemitoneHeight() const { return semitone_; }
    QScrollBar* HorizontalBar() const { return hBar_; }
    QScrollBar* VerticalBar() const { return vBar_; }

    void ZoomBy(double factor, double anchorX);
    void ZoomKeysBy(double factor);
    void ScrollTicks(double ticks);
    void ScrollLanes(int pixels);
    // Scrolls the lanes, when needed, until the track's lane is in sight (its top first).
    void ShowLane(std::size_t track);
    // The lane's key rows from now on (at least kLeastLaneRows): what dragging its lower edge sets.
    void SetLaneRows(std::size_t track, int rows);
    // The whole song across the width; the view stays fitted through resizes
    // until it is zoomed or scrolled.
    void FitWidth();

    // Drops the kept picture of the lanes: the next frame draws them anew.
    void InvalidateLanes() { ++lanesVersion_; }

    // Draws the view into a painter of the widget's size (also for pictures).
    // `vector`: every mark a rectangle of its own instead of one image of
    // the lanes, for painters that keep shapes (SVG).
    void Render(QPainter& painter, double devicePixelRatio, bool vector = false);

    static constexpr int kHeaderHeight = 20;
    static constexpr int kRulerHeight = 20;
    static constexpr int kLabelHeight = 18; // a lane's label strip
    static constexpr int kLaneGap = 3;
    static constexpr int kSideMargin = 6;
    static constexpr int kKeyAxisWidth = 60;
    static constexpr int kDrumAxisWidth = 116; // room for "Acoustic Bass Drum"
    static constexpr double kDefaultSemitone = 6;
    static constexpr double kLeastSemitone = 2;
    static constexpr double kMostSemitone = 24;
    static constexpr int kLeastLaneRows = 3;
    // From this semitone height on the key axis names its top and bottom rows too.
    static constexpr double kNamedEdgeSemitone = 4;
    static constexpr int kWheelLanePixels = 48; // a wheel step up or down

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    // A lane as laid out: its top in the lanes' own coordinates (before the
    // vertical scroll) and the keys it shows.
    struct Lane {
        int top = 0;
        KeyRange keys;
        int height(double semitone) const;
    };

    int axisWidth() const;
    int plotLeft() const { return kSideMargin + axisWidth() + 2; }
    int plotRight() const;
    int plotWidth() const { return std::max(1, plotRight() - plotLeft()); }
    int lanesTop() const { return kHeaderHeight + kRulerHeight; }
    int lanesBottom() const;
    int lanesHeight() const { return std::max(0, lanesBottom() - lanesTop()); }
    int contentHeight() const;
    double endTick() const;
    void layoutLanes();
    void layoutBars();
    void syncBars();
    void clampScroll();
    void followSong();
    void setHovered(std::optional<std::size_t> track);
    void notifyFocus(bool always = false);
    void notifyMutes();
    std::optional<std::size_t> laneEdgeAt(QPoint point) const;

    void paintHeader(QPainter& painter);
    void paintLanes(QPainter& painter, double ratio, bool vector);
    // Hands every lane pixel's rectangle and colour to `fill(x0, y0, x1, y1, colour)`.
    template <class Fill> void drawLanes(QSize size, double ratio, Fill&& fill) const;
    void paintRuler(QPainter& painter);
    // Calls `visit(index, x)` for each measure from the one at the view's left
    // edge to the plot's right edge, `x` where the measure starts.
    template <class Visit> void forEachMeasureInSight(Visit visit) const;
    void paintAxes(QPainter& painter);
    void paintKeyAxis(QPainter& painter, std::size_t track);
    QFont keyLabelFont() const;
    void paintLabels(QPainter& painter);

    const SongState& song_;
    SongTimeline timeline_;
    std::shared_ptr<const Take> take_;
    TrackTable takeTracks_; // the tracks the take was drawn from
    std::uint32_t takeEnd_ = 0;
    std::vector<KeyRange> naturalKeys_;       // per track: what its tables and take can play
    std::vector<std::vector<bool>> usedKeys_; // per track, by MIDI key
    std::vector<int> chosenRows_;             // per track: rows set by a drag, 0 for none
    std::vector<Lane> lanes_;
    std::vector<bool> muted_;
    std::vector<bool> soloed_;
    bool anyDrums_ = false;
    std::optional<std::uint32_t> playhead_;
    std::optional<std::size_t> selected_;
    std::optional<std::size_t> hovered_;
    std::optional<std::size_t> lastFocus_;
    std::optional<std::size_t> dragging_; // the lane whose lower edge is dragged
    std::uint16_t lastMutes_ = 0;
    double pixelsPerTick_ = 0.05;
    double firstTick_ = 0;
    double semitone_ = kDefaultSemitone;
    int laneScroll_ = 0;
    bool fitted_ = true;
    QScrollBar* hBar_ = nullptr;
    QScrollBar* vBar_ = nullptr;
    // The lanes' picture is kept while nothing it shows changes, so frames
    // that only move the playhead copy it instead of drawing it.
    struct LanesKey {
        std::uint64_t version = 0;
        QSize size;
        double ratio = 0;
        double firstTick = 0;
        double pixelsPerTick = 0;
        int laneScroll = 0;
        double semitone = 0;
        friend bool operator==(const LanesKey&, const LanesKey&) = default;
    };
    QImage lanesImage_;
    std::optional<LanesKey> lanesKey_;
    std::uint64_t lanesVersion_ = 0;
    std::function<void(std::size_t)> editHandler_;
    std::function<void(std::optional<std::size_t>)> focusHandler_;
    std::function<void()> saveHandler_;
    std::function<void(std::uint32_t)> seekHandler_;
    std::function<void(std::uint16_t)> muteHandler_;
    std::function<void(QMenu&, std::optional<std::size_t>)> laneMenuHandler_;
    unsigned takeCount_ = 0;
    QString absentTakeNote_;
};

} // namespace stochord
