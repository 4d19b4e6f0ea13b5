#include "platform/TEdit.h"

#include "platform/TDialog.h"

#include <QDialog>
#include <QLineEdit>

namespace stochord {

namespace {

QLineEdit* makeEdit(TDialog& dialog, const res::ControlTemplate& control)
{
    auto* edit = new QLineEdit(dialog.DialogWidget());
    edit->setText(QString::fromUtf8(control.text.data(), static_cast<qsizetype>(control.text.size())));
    edit->setFrame((control.flags & res::kNoBorder) == 0);
    edit->setReadOnly((control.flags & res::kReadOnly) != 0);
    if ((control.flags & res::kCentered) != 0) {
        edit->setAlignment(Qt::AlignCenter);
    }
    edit->setTextMargins(0, 0, 0, 0);
    if (control.textLimit > 0) {
        edit->setMaxLength(control.textLimit);
    }
    return edit;
}

} // namespace

TEdit::TEdit(TDialog& dialog, const res::ControlTemplate& control)
    : TControl(dialog, control, makeEdit(dialog, control))
{
}

static QLineEdit* lineEdit(QWidget* widget)
{
    return static_cast<QLineEdit*>(widget);
}

std::string TEdit::GetText() const
{
    return lineEdit(Widget())->text().toStdString();
}

void TEdit::SetText(std::string_view text)
{
    auto* edit = lineEdit(Widget());
    // Qt would cut the text to the limit; the limit is only for typing.
    const int limit = edit->maxLength();
    edit->setMaxLength(32767);
    edit->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    edit->setMaxLength(limit);
}

void TEdit::SetTextLimit(int characters)
{
    lineEdit(Widget())->setMaxLength(characters > 0 ? characters : 32767);
}

int TEdit::TextLimit() const
{
    const int limit = lineEdit(Widget())->maxLength();
    return limit >= 32767 ? 0 : limit;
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

bool TEdit::IsReadOnly() const
{
    return lineEdit(Widget())->isReadOnly();
}

} // namespace stochord
