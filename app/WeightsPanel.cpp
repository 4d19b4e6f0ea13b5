/*
 * Shows one track's weights beside what a take drew from them, with keys in the left half and
 * lengths in the right. Show stores the settings and statistics, and painting, tooltips, readout
 * and keyboard work from these until the next Show or Clear. Cells and bars take their places from
 * chartFor, for drawing and hit tests alike, so both agree at any panel size. Conditional tracks
 * get two maps in each half, weights and drawn; others get one row of paired bars. The keyboard's
 * current line counts through the key rows first, then the lengths.
 */
#include "app/WeightsPanel.h"

#include "dialogs/HeatColour.h"
#include "model/MusicVocabulary.h"
#include "take/NoteRaster.h"
#include "take/RollPicture.h"

#include "app/WeightsPanelAccessible.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace stochord {

namespace {

// Heights and gaps in pixels. From the top come the title, the captions and the charts, then
// either the names under the bars or the legend under the maps.
constexpr int kTitleHeight = 16;
constexpr int kCaptionHeight = 14;
constexpr int kMargin = 6;
constexpr int kMapGap = 8;
constexpr int kLabelHeight = 14;
constexpr int kLegendHeight = 16;

// A share 0..1 on the heat scale's 0..99.
unsigned heatOfShare(double share)
{
    if (share <= 0)
        return 0;
    // Anything above zero gets at least 1: a share of 0.004 would truncate to 0 and look like an
    // empty cell. A full share would give 100 and is held at kHeatMax.
    return std::clamp(static_cast<unsigned>(share * 100.0), 1u, kHeatMax);
}

QColor qColour(Rgb colour)
{
    return QColor(colour.r, colour.g, colour.b);
}

QString percent(double share)
{
    return QString::number(share * 100.0, 'f', 1) + QLatin1Char('%');
}

// A binary search, so the values must be sorted. A value that is not among them gives the place of
// the next larger one, so callers pass only values that are present.
template <class Values> int indexOf(const Values& values, std::uint8_t value)
{
    return static_cast<int>(std::lower_bound(values.begin(), values.end(), value) - values.begin());
}

} // namespace

WeightsPanel::WeightsPanel(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(kPreferredHeight);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

// Needs a take, a track index, and that track in both the song and the take, as the song's track
// count may have changed since the take was made. Otherwise the panel is cleared.
void WeightsPanel::Show(const SongState& song, std::shared_ptr<const Take> take,
                        std::optional<std::size_t> index)
{
    if (!take || !index || *index >= song.tracks.count() || *index >= take->tracks.size()) {
        Clear();
        return;
    }
    // Compared before track_ is overwritten: a new take of the same track keeps the current line,
    // another track starts at the first.
    if (track_ != index)
        current_ = 0;
    track_ = index;
    trackSettings_ = song.tracks.at(*index);
    conditional_ = song.mode == SongMode::ModeConditional;
    stats_ = trackStats(trackSettings_, take->tracks[*index], conditional_);
    // The same track may now have fewer lines. With none at all the upper bound would be -1, below
    // the lower one, which clamp does not allow.
    current_ = std::clamp(current_, 0, std::max(0, lineCount() - 1));
    title_ = QStringLiteral("Track %1: %2, %3 in take %4")
                 .arg(*index + 1)
                 .arg(QString::fromStdString(laneLabel(trackSettings_)))
                 .arg(QString::fromStdString(noteCountText(stats_.notes)))
                 .arg(take->number);
    update();
}

void WeightsPanel::Clear()
{
    track_.reset();
    stats_ = {};
    update();
}

// Worked out afresh from the present size at each call. The chart points into stats_, so it must
// not be kept past the next Show or Clear.
WeightsPanel::Chart WeightsPanel::chartFor(bool keys) const
{
    Chart chart;
    // Three margins: left, middle and right. A width of 618 gives halves of 300, with the keys at
    // 6 and the lengths at 312.
    const int half = (width() - 3 * kMargin) / 2;
    // Bars leave a row under them for the values' names.
    const int labels = conditional_ ? kLegendHeight + 2 : kLabelHeight;
    chart.area = QRect(keys ? kMargin : 2 * kMargin + half, kTitleHeight + kCaptionHeight, half,
                       height() - kTitleHeight - kCaptionHeight - kMargin - labels);
    // The pointer also serves as the mark of which chart this is; mapRect compares it to find out.
    chart.rows = keys ? &stats_.keys : &stats_.lengths;
    for (const WeightedCount& row : *chart.rows) {
        chart.froms.push_back(row.from);
        chart.tos.push_back(row.to);
    }
    // Each value once and ascending: the maps' columns and rows follow this order, and indexOf's
    // search relies on it.
    for (auto* values : {&chart.froms, &chart.tos}) {
        std::sort(values->begin(), values->end());
        values->erase(std::unique(values->begin(), values->end()), values->end());
    }
    return chart;
}

// Measured on a sample name in the panel's font, so both maps of a chart get the same gutter
// whatever rows they hold.
int WeightsPanel::gutterWidth(bool keys) const
{
    return fontMetrics().horizontalAdvance(keys ? QStringLiteral("C#5") : QStringLiteral("quarter")) + 6;
}

QRect WeightsPanel::mapRect(const Chart& chart, bool drawn) const
{
    // Each map has its row names at its left and its column names on top,
    // and fills the chart's half, however wide and tall the panel is made:
    // cells need not be square, and wider ones have room for every name.
    const bool keys = chart.rows == &stats_.keys;
    const int gutter = gutterWidth(keys);
    const int top = fontMetrics().height();
    // In a chart 300 wide each map gets a block of 146, gutter included, and the drawn one begins
    // 154 further right.
    const int block = (chart.area.width() - kMapGap) / 2;
    // At least one pixel each way, so a very small panel still gives a usable rectangle.
    const int width = std::max(1, block - gutter);
    const int height = std::max(1, chart.area.height() - top);
    const int left = chart.area.left() + (drawn ? block + kMapGap : 0) + gutter;
    return QRect(left, chart.area.top() + top, width, height);
}

// Edges are taken from the full width and not by adding up a rounded cell width, so neighbours
// meet without gaps: 100 pixels over 3 columns give edges at 0, 33, 66 and 100.
QRect WeightsPanel::cellAt(const Chart& chart, bool drawn, int column, int row) const
{
    const QRect map = mapRect(chart, drawn);
    // An empty chart counts as one column and one row, which keeps the divisions below from
    // dividing by zero.
    const int columns = std::max<int>(1, static_cast<int>(chart.tos.size()));
    const int rows = std::max<int>(1, static_cast<int>(chart.froms.size()));
    const int x0 = map.left() + map.width() * column / columns;
    const int x1 = map.left() + map.width() * (column + 1) / columns;
    const int y0 = map.top() + map.height() * row / rows;
    const int y1 = map.top() + map.height() * (row + 1) / rows;
    // A QRect made from two points includes both, hence the minus one. With more columns than
    // pixels x1 can equal x0, and the cell still keeps one pixel.
    return QRect(QPoint(x0, y0), QPoint(std::max(x0, x1 - 1), std::max(y0, y1 - 1)));
}

QRect WeightsPanel::cellRect(const Chart& chart, bool drawn, const WeightedCount& row) const
{
    return cellAt(chart, drawn, indexOf(chart.tos, row.to), indexOf(chart.froms, row.from));
}

// Takes values that may not be in the chart, so it searches for exact matches where indexOf would
// give a neighbour's place. No match, or a track without maps, gives a null rectangle.
QRect WeightsPanel::CellRect(bool keys, bool drawn, std::uint8_t from, std::uint8_t to) const
{
    const Chart chart = chartFor(keys);
    const auto column = std::find(chart.tos.begin(), chart.tos.end(), to);
    const auto row = std::find(chart.froms.begin(), chart.froms.end(), from);
    if (!conditional_ || column == chart.tos.end() || row == chart.froms.end())
        return {};
    return cellAt(chart, drawn, static_cast<int>(column - chart.tos.begin()),
                  static_cast<int>(row - chart.froms.begin()));
}

QRect WeightsPanel::LegendRect() const
{
    if (!conditional_ || !track_)
        return {};
    // Sits in the strip chartFor leaves free for conditional tracks, two pixels below the charts.
    return QRect(kMargin, height() - kMargin - kLegendHeight, width() - 2 * kMargin, kLegendHeight);
}

// Headings on the maps are narrow, so a name is cut at its first blank.
QString WeightsPanel::shortName(bool keys, unsigned value) const
{
    const QString name = valueName(keys, value);
    return name.left(name.indexOf(QLatin1Char(' ')) < 0 ? name.size() : name.indexOf(QLatin1Char(' ')));
}

// The place of a row for the frame and the tooltip: its cell in the weights map, or the
// full-height column that holds its pair of bars.
QRect WeightsPanel::MarkRect(bool keys, std::size_t row) const
{
    const Chart chart = chartFor(keys);
    if (row >= chart.rows->size())
        return {};
    if (conditional_)
        return cellRect(chart, false, (*chart.rows)[row]);
    // Not zero, since the row was found to be below the size above.
    const int count = static_cast<int>(chart.rows->size());
    const int x0 = chart.area.left() + chart.area.width() * static_cast<int>(row) / count;
    const int x1 = chart.area.left() + chart.area.width() * (static_cast<int>(row) + 1) / count;
    return QRect(QPoint(x0, chart.area.top()), QPoint(std::max(x0, x1 - 1), chart.area.bottom()));
}

// Bars show weight and drawn share within one mark, so only maps have a second rectangle to give.
QRect WeightsPanel::DrawnCellRect(bool keys, std::size_t row) const
{
    const Chart chart = chartFor(keys);
    if (!conditional_ || row >= chart.rows->size())
        return {};
    return cellRect(chart, true, (*chart.rows)[row]);
}

// A value outside the known keys or rhythms is shown by its number and never reaches the name
// lookups.
QString WeightsPanel::valueName(bool keys, unsigned value) const
{
    if (keys)
        return value < kKeyCount ? QString::fromStdString(noteName(value, trackSettings_.octave))
                                 : QStringLiteral("key %1").arg(value);
    return value < kRhythmCount ? QString::fromLatin1(rhythmShortName(value))
                                : QStringLiteral("code %1").arg(value);
}

// A conditional share is relative to the row's starting value, and the text says so: a share of
// 0.25 reads "25.0% of its row" there and plain "25.0%" otherwise.
QString WeightsPanel::describe(bool keys, const WeightedCount& row) const
{
    QString name = valueName(keys, row.to);
    if (conditional_)
        name = valueName(keys, row.from) + QStringLiteral(" \u2192 ") + name;
    const QString of = conditional_ ? QStringLiteral(" of its row") : QString();
    return QStringLiteral("%1: weight %2 (%3%4), drawn %5 (%6%7)")
        .arg(name)
        .arg(row.weight)
        .arg(percent(row.weightShare), of)
        .arg(row.drawn)
        .arg(percent(row.drawnShare), of);
}

// One line per row, keys before lengths. The title line is picked from this list with current_, so
// the order must stay the one CurrentMarkRect assumes.
QStringList WeightsPanel::Readout() const
{
    QStringList lines;
    if (!track_)
        return lines;
    for (const bool keys : {true, false}) {
        const Chart chart = chartFor(keys);
        for (const WeightedCount& row : *chart.rows)
            lines << describe(keys, row);
    }
    return lines;
}

// Empty without a track or without rows, so callers can use the value as an index without further
// checks.
std::optional<int> WeightsPanel::CurrentLine() const
{
    if (!track_ || lineCount() == 0)
        return std::nullopt;
    return current_;
}

void WeightsPanel::SetCurrentLine(int line)
{
    if (!track_ || lineCount() == 0)
        return;
    line = std::clamp(line, 0, lineCount() - 1);
    // The first call after the panel is entered goes on even if the line stays the same, so that
    // line is announced once.
    const bool entering = !entered_;
    entered_ = true;
    if (line == current_ && !entering)
        return;
    current_ = line;
    update();
    announcePanelLine(*this);
}

QRect WeightsPanel::CurrentMarkRect() const
{
    const auto line = CurrentLine();
    if (!line)
        return {};
    const auto keyRows = static_cast<int>(stats_.keys.size());
    const bool keys = *line < keyRows;
    return MarkRect(keys, static_cast<std::size_t>(keys ? *line : *line - keyRows));
}

void WeightsPanel::keyPressEvent(QKeyEvent* event)
{
    const auto line = CurrentLine();
    // Arrows from the numeric keypad carry the keypad modifier and still count. Any other modifier
    // goes to the base class, which leaves the key to the parent.
    if (!line || (event->modifiers() & ~Qt::KeypadModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Up ||
                       event->key() == Qt::Key_Right || event->key() == Qt::Key_Down;
    // The first arrow after entering only reads out the line already current; moving starts with
    // the second.
    if (arrow && !entered_) {
        SetCurrentLine(*line);
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        SetCurrentLine(*line - 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        SetCurrentLine(*line + 1);
        break;
    case Qt::Key_Home:
        SetCurrentLine(0);
        break;
    case Qt::Key_End:
        SetCurrentLine(lineCount() - 1);
        break;
    case Qt::Key_PageUp:
        SetCurrentLine(0);
        break;
    case Qt::Key_PageDown:
        // Line number of the first length. Without lengths it is one past the end, and
        // SetCurrentLine pulls it back to the last key.
        SetCurrentLine(static_cast<int>(stats_.keys.size()));
        break;
    default:
        // Returns before accept, so keys without a meaning here can go on to the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void WeightsPanel::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Back from a dialog or another window the keyboard is where it was.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        entered_ = false;
    update();
    announcePanelLine(*this);
}

void WeightsPanel::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Removes the focus frames and brings the track's own title back in place of the current line.
    update();
}

// Rows of the table are tried first, then map cells without a row, then the legend; an empty text
// means there is nothing to say at that point.
QString WeightsPanel::ToolTipAt(QPoint point) const
{
    if (!track_)
        return {};
    for (const bool keys : {true, false}) {
        const Chart chart = chartFor(keys);
        for (std::size_t r = 0; r < chart.rows->size(); ++r) {
            const bool inMark = MarkRect(keys, r).contains(point);
            const bool inDrawn = conditional_ && DrawnCellRect(keys, r).contains(point);
            if (inMark || inDrawn)
                return describe(keys, (*chart.rows)[r]);
        }
        // A cell the table has no weight for still says what it is.
        for (const bool drawn : {false, true}) {
            if (!conditional_ || !mapRect(chart, drawn).contains(point))
                continue;
            // No row of this chart covers the point, so the cell found here is a pair of values
            // the table does not list.
            for (std::size_t row = 0; row < chart.froms.size(); ++row) {
                for (std::size_t column = 0; column < chart.tos.size(); ++column) {
                    if (cellAt(chart, drawn, int(column), int(row)).contains(point))
                        return QStringLiteral("%1 \u2192 %2: no weight, drawn 0")
                            .arg(valueName(keys, chart.froms[row]), valueName(keys, chart.tos[column]));
                }
            }
        }
    }
    if (LegendRect().contains(point))
        return QStringLiteral(
            "The colour of a cell: its share of its row, of the weights or of what was drawn");
    return {};
}

bool WeightsPanel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = ToolTipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        // Handled even without a text, so the event does not go on to the parent after the old tip
        // is hidden.
        return true;
    }
    return QWidget::event(event);
}

void WeightsPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(250, 250, 250));
    painter.setPen(QColor(200, 200, 200));
    painter.drawLine(0, 0, width(), 0);
    painter.setPen(QColor(40, 40, 40));
    if (!track_) {
        painter.drawText(
            rect(), Qt::AlignCenter,
            QStringLiteral("After a Generate: point at a lane to see its weights against the take."));
        return;
    }
    // With the focus, the title line says what the current mark holds.
    const QStringList lines = hasFocus() && CurrentLine() ? Readout() : QStringList();
    const QString title =
        lines.isEmpty() ? title_ : QStringLiteral("Track %1, %2").arg(*track_ + 1).arg(lines[current_]);
    painter.drawText(QRect(kMargin, 0, width() - 2 * kMargin, kTitleHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(title, Qt::ElideRight, width() - 2 * kMargin));
    for (const bool keys : {true, false}) {
        const Chart chart = chartFor(keys);
        QString caption = keys ? QStringLiteral("Keys") : QStringLiteral("Lengths");
        caption += conditional_ ? QStringLiteral(": weights | drawn, rows from, columns to")
                                : QStringLiteral(": weight share (pale) | share drawn");
        painter.setPen(QColor(80, 80, 80));
        painter.drawText(QRect(chart.area.left(), kTitleHeight, chart.area.width(), kCaptionHeight),
                         Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(caption, Qt::ElideRight, chart.area.width()));
        if (conditional_)
            paintMaps(painter, chart, keys);
        else
            paintBars(painter, chart, keys);
    }
    if (conditional_)
        paintLegend(painter);
    // Painted last, so the frames lie on top of the cells and bars.
    paintFocus(painter);
}

void WeightsPanel::paintFocus(QPainter& painter) const
{
    // Fusion draws no focus on a plain widget: the panel frames itself and its current mark.
    if (!hasFocus())
        return;
    const QColor focus = palette().color(QPalette::Highlight);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(focus, 2));
    // Moved in by a pixel so that the two-pixel pen is not cut off at the widget's edge.
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
    // A mark is framed in white inside the focus colour: it shows on pale bars and dark cells alike.
    const auto frame = [&](const QRect& mark) {
        // Null rectangles from the mark lookups end up here and get no frame.
        if (mark.isEmpty())
            return;
        painter.setPen(QPen(Qt::white, 1));
        // drawRect's line falls one pixel beyond the right and bottom edges, so moving only the
        // left and top puts it just outside the mark on all four sides.
        painter.drawRect(mark.adjusted(-1, -1, 0, 0));
        painter.setPen(QPen(focus, 2));
        painter.drawRect(mark.adjusted(-3, -3, 2, 2));
    };
    frame(CurrentMarkRect());
    // On maps the same row is framed in the drawn map too, so the two cells can be compared.
    if (const auto line = CurrentLine(); line && conditional_) {
        const auto keyRows = static_cast<int>(stats_.keys.size());
        const bool keys = *line < keyRows;
        frame(DrawnCellRect(keys, static_cast<std::size_t>(keys ? *line : *line - keyRows)));
    }
}

void WeightsPanel::paintLegend(QPainter& painter) const
{
    // The stepped scale both maps share: white for none, then ten steps.
    const QRect legend = LegendRect();
    const QFontMetrics metrics(fontMetrics());
    painter.setPen(QColor(60, 60, 60));
    const QString title = QStringLiteral("Share of its row:");
    painter.drawText(legend, Qt::AlignVCenter | Qt::AlignLeft, title);
    int x = legend.left() + metrics.horizontalAdvance(title) + 6;
    // Draws one step at x and moves x past it. A box that would cross the right edge is left out
    // and x stays where it is.
    const auto box = [&](const QString& text, QColor fill, QColor ink) {
        const int w = metrics.horizontalAdvance(text) + 8;
        if (x + w > legend.right())
            return;
        const QRect face(x, legend.top(), w, legend.height());
        painter.fillRect(face, fill);
        painter.setPen(QColor(150, 150, 150));
        painter.drawRect(face.adjusted(0, 0, -1, -1));
        painter.setPen(ink);
        painter.drawText(face, Qt::AlignCenter, text);
        x += w;
    };
    box(QStringLiteral("0"), heatColour(0), heatInk(0));
    for (const HeatBand& band : heatBands()) {
        // heatOfShare holds a full share at kHeatMax, so the top band reaches up to 100 percent
        // and is labelled that way.
        const unsigned high = band.high == kHeatMax ? 100 : band.high;
        box(QStringLiteral("%1-%2%").arg(band.low).arg(high), band.colour, heatInk(band.low));
    }
}

void WeightsPanel::paintBars(QPainter& painter, const Chart& chart, bool keys) const
{
    const QColor solid = qColour(trackColour(*track_));
    QColor pale = solid;
    pale.setAlpha(90);
    painter.fillRect(chart.area, QColor(238, 238, 238));
    // Both kinds of bar share one scale, set by the highest share of either, so their heights can
    // be compared. The starting value keeps barHeight from dividing by zero when all shares are
    // zero.
    double highest = 0.01;
    for (const WeightedCount& row : *chart.rows)
        highest = std::max({highest, row.weightShare, row.drawnShare});
    for (std::size_t r = 0; r < chart.rows->size(); ++r) {
        const WeightedCount& row = (*chart.rows)[r];
        const QRect mark = MarkRect(keys, r);
        const int half = std::max(1, mark.width() / 2);
        // In a mark 102 high with 0.4 as the highest share, a share of 0.2 gives 0.2 / 0.4 * 100 =
        // 50 pixels.
        const auto barHeight = [&](double share) {
            return static_cast<int>(share / highest * (mark.height() - 2));
        };
        const int weightHeight = barHeight(row.weightShare);
        const int drawnHeight = barHeight(row.drawnShare);
        painter.fillRect(QRect(mark.left(), mark.bottom() - weightHeight, half, weightHeight), pale);
        // One pixel less than the rest of the mark, which leaves a gap before the next pair.
        painter.fillRect(QRect(mark.left() + half, mark.bottom() - drawnHeight,
                               std::max(1, mark.width() - half - 1), drawnHeight),
                         solid);
    }
    // Names under the bars, as many as fit side by side.
    painter.setPen(QColor(60, 60, 60));
    int lastRight = chart.area.left() - 1;
    for (std::size_t r = 0; r < chart.rows->size(); ++r) {
        const QRect mark = MarkRect(keys, r);
        const QString name = valueName(keys, (*chart.rows)[r].to);
        const int textWidth = fontMetrics().horizontalAdvance(name);
        const int left = mark.center().x() - textWidth / 2;
        // A name that would come too close to the last one drawn is skipped. lastRight then stays,
        // so the next name has a better chance to fit.
        if (left <= lastRight + 4)
            continue;
        painter.drawText(QRect(left, chart.area.bottom() + 1, textWidth + 1, kLabelHeight), Qt::AlignCenter,
                         name);
        lastRight = left + textWidth;
    }
}

void WeightsPanel::paintMaps(QPainter& painter, const Chart& chart, bool keys) const
{
    const QFontMetrics metrics(fontMetrics());
    for (const bool drawn : {false, true}) {
        const QRect map = mapRect(chart, drawn);
        // The white ground stands for a share of zero, so the loop below paints only cells with
        // something in them.
        painter.fillRect(map, QColor(255, 255, 255));
        for (const WeightedCount& row : *chart.rows) {
            const double share = drawn ? row.drawnShare : row.weightShare;
            if (share > 0)
                painter.fillRect(cellRect(chart, drawn, row), heatColour(heatOfShare(share)));
        }
        painter.setPen(QColor(170, 170, 170));
        painter.drawRect(map.adjusted(-1, -1, 0, 0));

        // Row names at the left, column names on top, as many as stand apart.
        painter.setPen(QColor(60, 60, 60));
        const int gutter = gutterWidth(keys);
        // Far above any cell, so the first name is not held back by one before it.
        int lastBottom = -1000;
        for (std::size_t r = 0; r < chart.froms.size(); ++r) {
            const QRect cell = cellAt(chart, drawn, 0, int(r));
            const int top = cell.center().y() - metrics.height() / 2;
            if (top < lastBottom)
                continue;
            lastBottom = top + metrics.height();
            painter.drawText(QRect(map.left() - gutter, top, gutter - 3, metrics.height()),
                             Qt::AlignRight | Qt::AlignVCenter, shortName(keys, chart.froms[r]));
        }
        int lastRight = -1000;
        for (std::size_t c = 0; c < chart.tos.size(); ++c) {
            const QRect cell = cellAt(chart, drawn, int(c), 0);
            const QString name = shortName(keys, chart.tos[c]);
            const int textWidth = metrics.horizontalAdvance(name);
            // A name wider than its cell is kept from running left over the gutter where the row
            // names stand.
            const int left = std::max(map.left(), cell.center().x() - textWidth / 2);
            // Also skipped when it would run past the map's right edge, where the weights map's
            // names would near the drawn map.
            if (left < lastRight + 3 || left + textWidth > map.right() + 2)
                continue;
            lastRight = left + textWidth;
            // mapRect leaves one line of text free above the map for these names.
            painter.drawText(QRect(left, map.top() - metrics.height(), textWidth + 1, metrics.height()),
                             Qt::AlignCenter, name);
        }
    }
}

} // namespace stochord
