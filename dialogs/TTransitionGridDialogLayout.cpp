// The transition grid dialog's layout: where the grids, their scroll areas
// and the controls beside and under them go as the window changes size.
#include "dialogs/TTransitionGridDialog.h"

#include "dialogs/HeatLegend.h"
#include "dialogs/TransitionGridWidget.h"
#include "platform/TStatic.h"
#include "resources/CommandIds.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace stochord {

namespace {

// The least room the note grid and the controls on the right keep when the
// window is made small: below that they scroll.
constexpr int kLeastGridWidth = 160;
constexpr int kLeastGridHeight = 100;
constexpr int kLeastSideHeight = 120;
// A text the template ends this close to the column's right edge takes the
// column's width when it grows.
constexpr int kReachesTheEdge = 8;
// The frame a window manager is likely to add, until the real one is known.
const QMargins kLikelyFrame{6, 32, 6, 6};

} // namespace

void TTransitionGridDialog::placeGrids()
{
    const std::pair<int, QWidget*> places[] = {
        {kNoteGridFrame, noteScroll_}, {kLengthGridFrame, lengthGrid_}, {kLegendFrame, legend_}};
    for (const auto& [frameId, widget] : places) {
        if (TControl* frame = FindControl(frameId); frame != nullptr) {
            // The frame only reserves the place; the widget draws its own edge.
            widget->setGeometry(frame->Widget()->geometry());
            frame->Show(false);
        }
        widget->raise();
    }
    noteScroll_->setFrameShape(QFrame::NoFrame);
    noteScroll_->setWidgetResizable(false);
    noteScroll_->setWidget(noteGrid_);
    noteScroll_->setFocusPolicy(Qt::NoFocus);
    // The labels kept at the edges are drawn again at every scroll.
    for (QScrollBar* bar : {noteScroll_->horizontalScrollBar(), noteScroll_->verticalScrollBar()}) {
        QObject::connect(bar, &QScrollBar::valueChanged, noteGrid_, [this] { noteGrid_->update(); });
    }
    const std::pair<int, TransitionGridWidget*> labels[] = {{kNoteLabel, noteGrid_},
                                                            {kLengthLabel, lengthGrid_}};
    for (const auto& [labelId, grid] : labels) {
        if (TControl* label = FindControl(labelId); label != nullptr) {
            if (auto* text = qobject_cast<QLabel*>(label->Widget())) {
                text->setBuddy(grid);
            }
        }
    }
    if (auto* deadEnds = ControlAs<TStatic>(kDeadEnds)) {
        if (auto* text = qobject_cast<QLabel*>(deadEnds->Widget())) {
            text->setStyleSheet(QStringLiteral("color: #a00000;"));
        }
    }
}

void TTransitionGridDialog::anchorControls()
{
    QWidget* window = DialogWidget();
    designed_ = window->size();
    noteDesigned_ = noteScroll_->geometry();
    const TControl* line = FindControl(kButtonLine);
    buttonsTop_ = line != nullptr ? line->Widget()->geometry().top() : designed_.height();

    // The controls right of the grid, down to the line over the buttons, go
    // into a column of their own that scrolls when the window is low; the
    // order they are taken in is their tab order.
    std::vector<QWidget*> column;
    for (TControl* control : Controls()) {
        QWidget* widget = control->Widget();
        if (widget == nullptr || widget->parentWidget() != window) {
            continue;
        }
        const QRect at = widget->geometry();
        if (at.left() > noteDesigned_.right() && at.top() < buttonsTop_) {
            column.push_back(widget);
        } else if (at.top() >= buttonsTop_ && at.left() > noteDesigned_.right()) {
            bottomRight_.push_back({widget, at});
        } else if (at.top() > noteDesigned_.bottom()) {
            underGrid_.push_back({widget, at});
        }
    }
    column.insert(column.begin() + 1, lengthGrid_); // after its label
    underGrid_.push_back({legend_, legend_->geometry()});
    for (QWidget* widget : column) {
        sideDesigned_ |= widget->geometry();
    }
    for (QWidget* widget : column) {
        const QRect at = widget->geometry().translated(-sideDesigned_.topLeft());
        const bool visible = !widget->isHidden();
        widget->setParent(side_);
        widget->setGeometry(at);
        widget->setVisible(visible);
        column_.push_back({widget, at});
    }
    side_->resize(sideDesigned_.size());
    sideScroll_->setFrameShape(QFrame::NoFrame);
    sideScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideScroll_->setWidgetResizable(false);
    sideScroll_->setWidget(side_);
    sideScroll_->setFocusPolicy(Qt::NoFocus);
    // Tab goes through the grid, the column, then the buttons.
    QWidget* previous = noteGrid_;
    for (QWidget* widget : column) {
        if (widget->focusPolicy() != Qt::NoFocus) {
            QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    }
    for (const Anchored& item : bottomRight_) {
        if (item.widget->focusPolicy() != Qt::NoFocus) {
            QWidget::setTabOrder(previous, item.widget);
            previous = item.widget;
        }
    }
    // A control that gets the focus in the column scrolls into view.
    focusWatch_ = QObject::connect(qApp, &QApplication::focusChanged, side_, [this](QWidget*, QWidget* now) {
        if (now != nullptr && side_->isAncestorOf(now)) {
            sideScroll_->ensureWidgetVisible(now);
        }
    });

    // The window may grow from its template, and shrink to what keeps every
    // part usable.
    const int scrollBar = sideScroll_->verticalScrollBar()->sizeHint().width();
    const int rightMargin = designed_.width() - sideDesigned_.right() - 1;
    const int gap = sideDesigned_.left() - noteDesigned_.right() - 1;
    const int underHeight = designed_.height() - noteDesigned_.bottom() - 1;
    window->setMinimumSize(
        noteDesigned_.left() + kLeastGridWidth + gap + scrollBar + sideDesigned_.width() + rightMargin,
        std::max(noteDesigned_.top() + kLeastGridHeight + underHeight,
                 sideDesigned_.top() + kLeastSideHeight + designed_.height() - buttonsTop_));
}

void TTransitionGridDialog::FitToSize()
{
    const QSize now = DialogWidget()->size();
    const int dx = now.width() - designed_.width();
    const int dy = now.height() - designed_.height();
    for (const Anchored& item : bottomRight_) {
        item.widget->setGeometry(item.designed.translated(dx, dy));
    }
    // The column on the right, down to the buttons' line. It takes the width
    // the note grid's square cells leave over (up to half as much again), so
    // its texts wrap into fewer lines; with a scroll bar when it still does
    // not fit.
    const int gap = sideDesigned_.left() - noteDesigned_.right() - 1;
    const int sideHeight = std::max(0, buttonsTop_ + dy - gap / 2 - sideDesigned_.top());
    const QSize gridRoom(std::max(0, sideDesigned_.left() + dx - gap - noteDesigned_.left()),
                         std::max(0, noteDesigned_.height() + dy));
    const int spare = std::max(0, gridRoom.width() - noteGrid_->extentIn(gridRoom).width());
    const int sideWidth = sideDesigned_.width() + std::min(spare, sideDesigned_.width() / 2);
    const int columnHeight = reflowSide(sideWidth, sideHeight);
    const int scrollBar =
        columnHeight > sideHeight ? sideScroll_->verticalScrollBar()->sizeHint().width() : 0;
    const int sideLeft = sideDesigned_.right() + 1 + dx - sideWidth - scrollBar;
    side_->resize(sideWidth, columnHeight);
    sideScroll_->setGeometry(sideLeft, sideDesigned_.top(), sideWidth + scrollBar, sideHeight);
    // The note grid takes the rest; the lines under it keep to the bottom.
    const int gridWidth = std::max(0, sideLeft - gap - noteDesigned_.left());
    noteScroll_->setGeometry(noteDesigned_.left(), noteDesigned_.top(), gridWidth,
                             std::max(0, noteDesigned_.height() + dy));
    for (const Anchored& item : underGrid_) {
        item.widget->setGeometry(item.designed.left(), item.designed.top() + dy, gridWidth,
                                 item.designed.height());
    }
    fitGridToViewport();
}

int TTransitionGridDialog::reflowSide(int width, int room)
{
    // Each text gets the lines it needs at its width; what lies under it moves down.
    struct Growth {
        int under; // the designed bottom of the text that grew
        int by;
    };
    std::vector<Growth> growths;
    std::vector<int> widths;
    for (const Anchored& item : column_) {
        int textWidth = item.designed.width();
        auto* label = qobject_cast<QLabel*>(item.widget);
        if (label != nullptr && item.designed.right() >= sideDesigned_.width() - kReachesTheEdge) {
            textWidth = width - item.designed.left();
        }
        widths.push_back(textWidth);
        if (label != nullptr && label->wordWrap()) {
            const int need = label->heightForWidth(textWidth);
            if (need > item.designed.height()) {
                growths.push_back({item.designed.bottom(), need - item.designed.height()});
            }
        }
    }
    const auto shiftAt = [&growths](int top) {
        int shift = 0;
        for (const Growth& growth : growths) {
            if (growth.under < top) {
                shift += growth.by;
            }
        }
        return shift;
    };
    int height = 0;
    for (const Anchored& item : column_) {
        height = std::max(height, item.designed.bottom() + 1 + shiftAt(item.designed.top()));
    }
    for (const Growth& growth : growths) {
        height = std::max(height, growth.under + 1 + shiftAt(growth.under + 1));
    }
    // A column that is still too tall takes it from the length grid, whose
    // cells shrink evenly down to two thirds of their designed size.
    QRect lengths;
    for (const Anchored& item : column_) {
        if (item.widget == lengthGrid_) {
            lengths = item.designed;
        }
    }
    const int least = std::max(lengthGrid_->minimumSizeHint().height(), lengths.height() * 2 / 3);
    const int shrink = std::clamp(height - room, 0, std::max(0, lengths.height() - least));
    for (std::size_t i = 0; i < column_.size(); ++i) {
        const Anchored& item = column_[i];
        QRect at = item.designed;
        at.moveTop(at.top() + shiftAt(at.top()) - (at.top() > lengths.top() ? shrink : 0));
        at.setWidth(widths[i]);
        if (item.widget == lengthGrid_) {
            at.setSize(at.size() - QSize(shrink, shrink));
        } else if (auto* label = qobject_cast<QLabel*>(item.widget); label != nullptr && label->wordWrap()) {
            at.setHeight(std::max(at.height(), label->heightForWidth(at.width())));
        }
        item.widget->setGeometry(at);
    }
    return height - shrink;
}

void TTransitionGridDialog::fitGridToViewport()
{
    // At least the whole table at the zoom (or at the smallest fitting
    // cells); the viewport's size when that is larger.
    const QSize room = noteScroll_->viewport()->size();
    const QSize wanted = room.expandedTo(noteGrid_->minimumSizeHint());
    if (noteGrid_->size() != wanted) {
        noteGrid_->resize(wanted);
    }
}

void TTransitionGridDialog::FitToScreen()
{
    QWidget* window = DialogWidget();
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                   outer.bottom() - inner.bottom());
    if (!window->isVisible() && frame.isNull()) {
        frame = kLikelyFrame;
    }
    const QSize room = area.size().shrunkBy(frame);
    const QSize size = inner.size().boundedTo(room).expandedTo(window->minimumSize());
    if (size != inner.size()) {
        window->resize(size);
    }
    const QSize whole = size.grownBy(frame);
    const int x =
        std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - whole.width()));
    const int y =
        std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - whole.height()));
    if (QPoint(x, y) != outer.topLeft()) {
        window->move(x, y);
    }
}

} // namespace stochord
