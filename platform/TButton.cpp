/*
 * Turns a control template into a ButtonWidget, either a clickable button or a mere picture.
 * faceOf picks the face from the kind, text and id; makeButton builds the widget for it, and the
 * constructor then loads the pictures and forwards clicks to the dialog as notifications.
 */
#include "platform/TButton.h"

#include "platform/ButtonWidget.h"
#include "platform/DialogUnits.h"
#include "platform/TDialog.h"
#include "platform/TWindow.h"

#include <QDialog>

namespace stochord {

namespace {

ButtonFace faceOf(const res::ControlTemplate& control)
{
    if (control.kind == res::ControlKind::PictureStatic) {
        return ButtonFace::Picture;
    }
    // A real caption on a push button beats the standard face: id kIdOk with the text "Save" stays
    // Text, while the same id with "Button" or no text becomes Ok. A bitmap button takes the
    // standard face whatever its text.
    if (control.kind == res::ControlKind::BitmapButton || control.text.empty() || control.text == "Button") {
        switch (control.id) {
        case res::kIdOk:
            return ButtonFace::Ok;
        case res::kIdCancel:
            return ButtonFace::Cancel;
        case res::kIdHelp:
            return ButtonFace::Help;
        default:
            break;
        }
    }
    return control.kind == res::ControlKind::BitmapButton ? ButtonFace::Bitmap : ButtonFace::Text;
}

ButtonWidget* makeButton(TDialog& dialog, const res::ControlTemplate& control)
{
    const ButtonFace face = faceOf(control);
    QString text = QString::fromUtf8(control.text.data(), static_cast<qsizetype>(control.text.size()));
    if (text == QStringLiteral("Button")) {
        text.clear(); // the resource editor's placeholder under a standard face
    }
    auto* button = new ButtonWidget(face, control.id, text, dialog.DialogWidget());
    button->setDefault((control.flags & res::kDefault) != 0);
    // In a QDialog an auto-default button becomes the default when it gets the focus, which a
    // picture must not.
    button->setAutoDefault(face != ButtonFace::Picture);
    return button;
}

} // namespace

TButton::TButton(TDialog& dialog, const res::ControlTemplate& control)
    : TControl(dialog, control, makeButton(dialog, control)), face_(faceOf(control))
{
    // A picture gets no click connection and so sends no command.
    if (face_ == ButtonFace::Picture) {
        static_cast<ButtonWidget*>(Widget())->showPictureAtItsSize(
            DialogUnits(dialog.DialogWidget()->font()));
    } else {
        // Now, not at the first resize, so HasPicture() holds before the dialog shows.
        static_cast<ButtonWidget*>(Widget())->loadPictures();
        QObject::connect(static_cast<ButtonWidget*>(Widget()), &QPushButton::clicked, Widget(),
                         [this] { Notify(kNotifyClicked); });
    }
}

bool TButton::IsDefault() const
{
    return static_cast<ButtonWidget*>(Widget())->isDefault();
}

bool TButton::HasPicture() const
{
    return static_cast<ButtonWidget*>(Widget())->hasPicture();
}

} // namespace stochord
