#pragma once

#include "model/SongState.h"
#include "take/NoteRaster.h"
#include "take/SongTimeline.h"
#include "take/Take.h"

#include <QImage>
#include <QWidget>

class QMenu;

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace stochord {

// The main window's picture of the song: a measure ruler, one lane per track
// in song order with its span as a bar labelled with channel, patch and
// description, the song's mode, and once a Generate has run the take's notes
// (time against pitch, one colour per track) and, while it plays, a playhead.
//
// It shows what it is given: SongChanged() after every change to the song,
// SetTake() for each take, SetPlayhead() while one plays. Wheel scrolls the
// lanes (with Shift: time), Ctrl+wheel zooms time around the mouse; the arrow
// keys, Page Up/Down, Home/End, + and - and 0 (the whole song) do the same.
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

    // Geometry, in widget coordinates.
    std::optional<std::size_t> TrackAt(QPoint point) const;
    QRect LaneRect(std::size_t track) const;
    double XOfTick(double tick) const;
    double PixelsPerTick() const { return pixelsPerTick_; }
    double FirstVisibleTick() const { return firstTick_; }
    int FirstVisibleLanePixel() const { return laneScroll_; }

    void ZoomBy(double factor, double anchorX);
    void ScrollTicks(double ticks);
    void ScrollLanes(int pixels);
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
    static constexpr int kLaneHeight = 48;
    static constexpr int kLaneGap = 3;
    static constexpr int kSideMargin = 6;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int plotLeft() const { return kSideMargin; }
    int plotWidth() const;
    int lanesTop() const { return kHeaderHeight + kRulerHeight; }
    int lanesHeight() const;
    double endTick() const;
    void clampScroll();
    void setHovered(std::optional<std::size_t> track);
    void notifyFocus(bool always = false);
    void layOutTake();
    void paintLanes(QPainter& painter, double ratio, bool vector);
    // Hands every lane pixel's rectangle and colour to `fill(x0, y0, x1, y1, colour)`.
    template <class Fill> void drawLanes(QSize size, double ratio, Fill&& fill) const;
    void paintRuler(QPainter& painter);
    void paintLabels(QPainter& painter);

    const SongState& song_;
    SongTimeline timeline_;
    std::shared_ptr<const Take> take_;
    TrackTable takeTracks_; // the tracks the take was drawn from
    std::uint32_t takeEnd_ = 0;
    std::vector<KeyRange> laneKeys_;
    std::optional<std::uint32_t> playhead_;
    std::optional<std::size_t> selected_;
    std::optional<std::size_t> hovered_;
    std::optional<std::size_t> lastFocus_;
    double pixelsPerTick_ = 0.05;
    double firstTick_ = 0;
    int laneScroll_ = 0;
    bool fitted_ = true;
    // The lanes' picture is kept while nothing it shows changes, so frames
    // that only move the playhead copy it instead of drawing it.
    struct LanesKey {
        std::uint64_t version = 0;
        QSize size;
        double ratio = 0;
        double firstTick = 0;
        double pixelsPerTick = 0;
        int laneScroll = 0;
        friend bool operator==(const LanesKey&, const LanesKey&) = default;
    };
    QImage lanesImage_;
    std::optional<LanesKey> lanesKey_;
    std::uint64_t lanesVersion_ = 0;
    std::function<void(std::size_t)> editHandler_;
    std::function<void(std::optional<std::size_t>)> focusHandler_;
    std::function<void()> saveHandler_;
    std::function<void(QMenu&, std::optional<std::size_t>)> laneMenuHandler_;
    unsigned takeCount_ = 0;
};

} // namespace stochord
