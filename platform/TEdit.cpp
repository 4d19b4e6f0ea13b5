#include "platform/TEdit.h"

#include "platform/EditWidget.h"
#include "platform/TDialog.h"

#include <QDialog>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace stochord {

namespace {

// Refuses a person's edit that makes the text longer than the limit. Text the
// program sets is not validated, so it may be longer (as the old edit control).
class LimitValidator : public QValidator {
public:
    LimitValidator(const int& limit, const int& length, QObject* parent)
        : QValidator(parent), limit_(limit), length_(length)
    {
    }
    State validate(QString& input, int&) const override
    {
        const int size = static_cast<int>(input.size());
        return limit_ > 0 && size > limit_ && size > length_ ? Invalid : Acceptable;
    }

private:
    const int& limit_;
    const int& length_;
};

// The advance of `digits` of the font's widest digit.
int widestDigits(const EditWidget& edit, int digits)
{
    const QFontMetrics metrics(edit.font());
    int widest = 0;
    for (char c = '0'; c <= '9'; ++c) {
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(c)));
    }
    return digits * widest;
}

// Whether they show whole where the style lays them out: QLineEdit leaves a
// text unscrolled while the cursor at its end stays on the line.
bool holdsDigits(const EditWidget& edit, int digits)
{
    return widestDigits(edit, digits) < edit.layoutLine().width();
}

EditWidget* makeEdit(TDialog& dialog, const res::ControlTemplate& control)
{
    auto* edit = new EditWidget((control.flags & res::kNoBorder) == 0, dialog.DialogWidget());
    edit->setText(QString::fromUtf8(control.text.data(), static_cast<qsizetype>(control.text.size())));
    edit->setReadOnly((control.flags & res::kReadOnly) != 0);
    if ((control.flags & res::kCentered) != 0) {
        edit->setAlignment(Qt::AlignCenter);
    }
    return edit;
}

EditWidget* lineEdit(QWidget* widget)
{
    return static_cast<EditWidget*>(widget);
}

} // namespace

TEdit::TEdit(TDialog& dialog, const res::ControlTemplate& control)
    : TControl(dialog, control, makeEdit(dialog, control)), limit_(control.textLimit)
{
    auto* edit = lineEdit(Widget());
    // A short number field that the style's frame and margins would cut
    // gives its whole box to the digits, which stand in the middle of any
    // room left.
    if (limit_ > 0 && limit_ <= kLongestNumber && !holdsDigits(*edit, limit_)) {
        edit->setCompact(true);
        edit->setCompact(true, std::max(0, (edit->textArea().width() - widestDigits(*edit, limit_)) / 2));
    }
    length_ = static_cast<int>(edit->text().size());
    edit->setValidator(new LimitValidator(limit_, length_, edit));
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [this](const QString& text) { length_ = static_cast<int>(text.size()); });
}

std::string TEdit::GetText() const
{
    return lineEdit(Widget())->text().toStdString();
}

void TEdit::SetText(std::string_view text)
{
    lineEdit(Widget())->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TEdit::SetTextLimit(int characters)
{
    limit_ = std::max(characters, 0);
}

int TEdit::TextLimit() const
{
    return limit_;
}

void TEdit::SetSelection(int start, int end)
{
    auto* edit = lineEdit(Widget());
    const int length = static_cast<int>(edit->text().size());
    if (end < 0 || end > length) {
        end = length;
    }
    start = std::clamp(start, 0, end);
    edit->setSelection(start, end - start);
}

std::string TEdit::GetSelectedText() const
{
    return lineEdit(Widget())->selectedText().toStdString();
}

QRect TEdit::TextArea() const
{
    return lineEdit(Widget())->textArea();
}

QRect TEdit::LayoutLine() const
{
    return lineEdit(Widget())->layoutLine();
}

bool TEdit::IsCompact() const
{
    return lineEdit(Widget())->isCompact();
}

bool TEdit::IsReadOnly() const
{
    return lineEdit(Widget())->isReadOnly();
}

} // namespace stochord
