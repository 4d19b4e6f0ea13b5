#pragma once

#include "model/SongState.h"
#include "take/Take.h"
#include "take/TakeStats.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace stochord {

// Weights against draws for one track of the last take, in two charts: keys
// and lengths. Random mode: for each value its share of the weights (pale)
// beside its share of the take's notes (solid). Conditional mode: each
// transition table as a heat map of the weights beside one of the drawn
// counts, rows (from) and columns (to) named at their edges, each row shaded
// by its own shares on one stepped scale whose legend runs along the bottom.
// Tooltips give the numbers of every bar and every cell, empty ones too. The
// maps grow with the panel.
//
// It is a stop in the window's Tab chain. With the focus, a frame shows
// round it and one of its marks is current, framed too, its numbers on the
// title line: Left/Right (and Up/Down) step through the keys' marks and on
// through the lengths', Home/End go to the first and last, Page Up/Down to
// the first of the keys or of the lengths.
class WeightsPanel : public QWidget {
public:
    explicit WeightsPanel(QWidget* parent);

    // Shows track `index` of `song` against `take`; nothing without either.
    void Show(const SongState& song, std::shared_ptr<const Take> take, std::optional<std::size_t> index);
    void Clear();

    bool HasTrack() const { return track_.has_value(); }
    std::optional<std::size_t> TrackIndex() const { return track_; }
    const TrackStats& Stats() const { return stats_; }
    bool Conditional() const { return conditional_; }

    // The panel's numbers as lines to read: the title, then each key's and
    // each length's line as its tooltip gives it. Empty without a track.
    QString Title() const { return title_; }
    QStringList Readout() const;

    // The line of Readout() the keyboard is on; nullopt without a track.
    std::optional<int> CurrentLine() const;
    void SetCurrentLine(int line);
    // Whether the keyboard has stepped onto a line since the panel last took
    // the focus from another control: until then no line is focused, and the
    // first arrow key lands on the current line, not past it.
    bool LineEntered() const { return entered_; }
    // Where the current line's mark lies; empty without one.
    QRect CurrentMarkRect() const;

    // What a tooltip at `point` says; empty where there is nothing to say.
    QString ToolTipAt(QPoint point) const;
    // Where the mark of stats row `row` of the key (keys = true) or length chart
    // lies: its bar pair, or its cell in the weights map (conditional).
    QRect MarkRect(bool keys, std::size_t row) const;
    // Conditional only: the cell of row `row` in the drawn-counts map.
    QRect DrawnCellRect(bool keys, std::size_t row) const;

    static constexpr int kPreferredHeight = 104;
    // Conditional only: where the legend of the colour scale lies.
    QRect LegendRect() const;
    // Conditional only: the cell of the map (weights, or drawn) at `from`, `to`;
    // empty when the table has no such row or column.
    QRect CellRect(bool keys, bool drawn, std::uint8_t from, std::uint8_t to) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // One chart's area and, for heat maps, its rows and columns.
    struct Chart {
        QRect area;
        const std::vector<WeightedCount>* rows = nullptr;
        std::vector<std::uint8_t> froms;
        std::vector<std::uint8_t> tos;
    };

    Chart chartFor(bool keys) const;
    QRect mapRect(const Chart& chart, bool drawn) const;
    QRect cellRect(const Chart& chart, bool drawn, const WeightedCount& row) const;
    QRect cellAt(const Chart& chart, bool drawn, int column, int row) const;
    QString shortName(bool keys, unsigned value) const;
    int gutterWidth(bool keys) const;
    void paintLegend(QPainter& painter) const;
    QString valueName(bool keys, unsigned value) const;
    QString describe(bool keys, const WeightedCount& row) const;
    void paintBars(QPainter& painter, const Chart& chart, bool keys) const;
    void paintMaps(QPainter& painter, const Chart& chart, bool keys) const;
    void paintFocus(QPainter& painter) const;
    int lineCount() const { return static_cast<int>(stats_.keys.size() + stats_.lengths.size()); }

    std::optional<std::size_t> track_;
    Track trackSettings_;
    TrackStats stats_;
    bool conditional_ = false;
    QString title_;
    int current_ = 0; // the keyboard's line, kept within lineCount()
    bool entered_ = false;
};

} // namespace stochord
