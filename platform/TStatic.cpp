#include "platform/TStatic.h"

#include "platform/TDialog.h"

#include <QDialog>
#include <QLabel>
#include <QPalette>

namespace stochord {

namespace {

QLabel* makeStatic(TDialog& dialog, const res::ControlTemplate& control)
{
    auto* label = new QLabel(dialog.DialogWidget());
    if (control.kind == res::ControlKind::BlackFrame) {
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(1);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        return label;
    }
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromUtf8(control.text.data(), static_cast<qsizetype>(control.text.size())));
    label->setAlignment(((control.flags & res::kCentered) != 0 ? Qt::AlignHCenter : Qt::AlignLeft) |
                        Qt::AlignTop);
    label->setWordWrap(true);
    label->setIndent(0);
    label->setMargin(0);
    if ((control.flags & res::kBorder) != 0) {
        // A read-out of the control beside it (a bar's value): drawn flat on
        // the dialog's face with a thin line, so that it does not pass for a
        // field one could type into.
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(1);
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(false);
        QPalette palette = label->palette();
        const QColor ink = palette.color(QPalette::Active, QPalette::WindowText);
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
        palette.setColor(QPalette::Text, ink);
        label->setPalette(palette);
        label->setForegroundRole(QPalette::Text); // the digits in the text's colour, the line paler
    }
    return label;
}

} // namespace

TStatic::TStatic(TDialog& dialog, const res::ControlTemplate& control)
    : TControl(dialog, control, makeStatic(dialog, control))
{
}

std::string TStatic::GetText() const
{
    return static_cast<QLabel*>(Widget())->text().toStdString();
}

void TStatic::SetText(std::string_view text)
{
    static_cast<QLabel*>(Widget())->setText(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace stochord
