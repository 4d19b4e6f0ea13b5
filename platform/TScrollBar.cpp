#include "platform/TScrollBar.h"

#include "platform/TDialog.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace stochord {

namespace {

// The style draws no focus on a scroll bar; a dialog's bars are controls a
// person tabs to, so the focused one shows a dotted frame.
class FocusShowingBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    // Qt's scroll bars step a horizontal bar's value down on Right and Up; a
    // dialog's bar sets a value, so Right moves it the way its thumb goes on
    // screen and Up raises it, as a slider does. Vertical bars already move
    // their thumb up with Up and Right.
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        const bool arrow =
            key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
        if (orientation() != Qt::Horizontal || !arrow || (event->modifiers() & ~Qt::KeypadModifier) != 0) {
            QScrollBar::keyPressEvent(event);
            return;
        }
        const bool mirrored = isRightToLeft() != invertedAppearance();
        bool raise = key == Qt::Key_Up;
        if (key == Qt::Key_Right || key == Qt::Key_Left)
            raise = (key == Qt::Key_Right) != mirrored;
        triggerAction(raise ? SliderSingleStepAdd : SliderSingleStepSub);
        event->accept();
    }

    void paintEvent(QPaintEvent* event) override
    {
        QScrollBar::paintEvent(event);
        if (hasFocus()) {
            QPainter painter(this);
            painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
            // A one-pixel pen draws one pixel beyond the rectangle's width and height, hence -2
            // against 1: in a bar 20 pixels wide the frame runs from 1 to 18.
            painter.drawRect(rect().adjusted(1, 1, -2, -2));
        }
    }
};

QScrollBar* barOf(QWidget* widget)
{
    return static_cast<QScrollBar*>(widget);
}

QScrollBar* makeBar(TDialog& dialog, const res::ControlTemplate& control)
{
    auto* bar = new FocusShowingBar(control.kind == res::ControlKind::VerticalScrollBar ? Qt::Vertical
                                                                                        : Qt::Horizontal,
                                    dialog.DialogWidget());
    bar->setRange(0, 100);
    bar->setSingleStep(1);
    bar->setPageStep(10);
    bar->setValue(0);
    // Without the tab stop flag the bar takes focus from a click but is skipped by Tab.
    bar->setFocusPolicy((control.flags & res::kTabStop) != 0 ? Qt::StrongFocus : Qt::ClickFocus);
    return bar;
}

} // namespace

TScrollBar::TScrollBar(TDialog& dialog, const res::ControlTemplate& control)
    : TControl(dialog, control, makeBar(dialog, control))
{
    auto* bar = barOf(Widget());
    // Qt has already moved the slider when it reports an action; we undo that
    // and move it ourselves, so the steps are ours and every action reports.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this, bar](int action) {
        if (quiet_) {
            return;
        }
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            Perform(ScrollCode::LineUp);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            Perform(ScrollCode::LineDown);
            break;
        case QAbstractSlider::SliderPageStepSub:
            Perform(ScrollCode::PageUp);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            Perform(ScrollCode::PageDown);
            break;
        case QAbstractSlider::SliderToMinimum:
            Perform(ScrollCode::Top);
            break;
        case QAbstractSlider::SliderToMaximum:
            Perform(ScrollCode::Bottom);
            break;
        case QAbstractSlider::SliderMove:
            if (bar->isSliderDown()) {
                // Kept from before the dispatch, because the handler may move the bar; the drag's
                // position is put back afterwards, so a handler's SetPosition doesn't last here.
                const int position = bar->sliderPosition();
                bar->setProperty("dragging", true);
                Dialog().dispatchScroll(Id(), ScrollCode::ThumbTrack);
                moveQuietly(position);
            } else if (bar->sliderPosition() != bar->value()) {
                // The wheel: reported as line steps.
                const int position = bar->sliderPosition();
                // One line code is sent however far the wheel moved: from 50 to 53 is a single
                // LineDown, though the bar does go to 53.
                Dialog().dispatchScroll(Id(),
                                        position < bar->value() ? ScrollCode::LineUp : ScrollCode::LineDown);
                Dialog().dispatchScroll(Id(), ScrollCode::EndScroll);
                moveQuietly(position);
            }
            break;
        default:
            break;
        }
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [this, bar] {
        // A thumb pressed and let go without moving has sent no ThumbTrack, so it sends no ending
        // either.
        if (bar->property("dragging").toBool()) {
            bar->setProperty("dragging", false);
            Dialog().dispatchScroll(Id(), ScrollCode::ThumbPosition);
            Dialog().dispatchScroll(Id(), ScrollCode::EndScroll);
        }
    });
}

void TScrollBar::SetRange(int minimum, int maximum)
{
    if (maximum < minimum) {
        // Reversed limits are accepted: 100, 0 becomes 0 to 100. This also keeps the minimum from
        // exceeding the maximum, which the clamp in SetPosition relies on.
        std::swap(minimum, maximum);
    }
    const bool was = quiet_;
    quiet_ = true;
    barOf(Widget())->setRange(minimum, maximum);
    quiet_ = was;
}

int TScrollBar::GetMinimum() const
{
    return barOf(Widget())->minimum();
}

int TScrollBar::GetMaximum() const
{
    return barOf(Widget())->maximum();
}

void TScrollBar::SetPosition(int position)
{
    auto* bar = barOf(Widget());
    moveQuietly(std::clamp(position, bar->minimum(), bar->maximum()));
}

void TScrollBar::moveQuietly(int position)
{
    // The earlier value is restored, not false, so a call made while already quiet doesn't end the
    // quiet early.
    const bool was = quiet_;
    quiet_ = true;
    barOf(Widget())->setSliderPosition(position);
    quiet_ = was;
}

int TScrollBar::GetPosition() const
{
    // The slider position, not value(): while Qt is reporting an action, value() still lags
    // behind, and a handler must see where the bar has moved to.
    return barOf(Widget())->sliderPosition();
}

void TScrollBar::SetLineMagnitude(int step)
{
    // Zero and negative steps become 1, so a line action can't stand still or run backwards.
    barOf(Widget())->setSingleStep(std::max(step, 1));
}

void TScrollBar::SetPageMagnitude(int step)
{
    barOf(Widget())->setPageStep(std::max(step, 1));
}

int TScrollBar::LineMagnitude() const
{
    return barOf(Widget())->singleStep();
}

int TScrollBar::PageMagnitude() const
{
    return barOf(Widget())->pageStep();
}

void TScrollBar::Perform(ScrollCode code, int thumb)
{
    auto* bar = barOf(Widget());
    // When Qt reports an action, value() still holds the position before Qt's own move. With value
    // 50 and a line step of 1 the slider already stands at 51; counting from 50 gives 51, where
    // counting from the slider would give 52.
    const int position = bar->value();
    int target = position;
    switch (code) {
    case ScrollCode::LineUp:
        target = position - LineMagnitude();
        break;
    case ScrollCode::LineDown:
        target = position + LineMagnitude();
        break;
    case ScrollCode::PageUp:
        target = position - PageMagnitude();
        break;
    case ScrollCode::PageDown:
        target = position + PageMagnitude();
        break;
    case ScrollCode::ThumbPosition:
    case ScrollCode::ThumbTrack:
        target = thumb;
        break;
    case ScrollCode::Top:
        target = bar->minimum();
        break;
    case ScrollCode::Bottom:
        target = bar->maximum();
        break;
    // Leaves the bar where it is and is dispatched once below, which lets a caller finish a series
    // of ThumbTrack actions.
    case ScrollCode::EndScroll:
        break;
    }
    // The target may lie outside the range and is clamped here: PageDown by 10 from 95 in 0 to 100
    // stops at 100. The code is dispatched even if the bar could not move.
    SetPosition(target);
    Dialog().dispatchScroll(Id(), code);
    // A dragged thumb ends when it is let go; every other action ends at once.
    if (code != ScrollCode::ThumbTrack && code != ScrollCode::EndScroll) {
        Dialog().dispatchScroll(Id(), ScrollCode::EndScroll);
    }
}

} // namespace stochord
