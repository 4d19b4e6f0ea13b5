#include "platform/TStatic.h"

#include "platform/TDialog.h"

#include <QDialog>
#include <QLabel>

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
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setLineWidth(1);
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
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
