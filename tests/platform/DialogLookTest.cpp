// How every dialog template reads on screen: what its fields can show, how a
// disabled picture button looks, and pictures of every dialog at the scale
// the test runs at (QT_SCALE_FACTOR) in <build>/screenshots/.
#include "platform/Look.h"
#include "platform/Pictures.h"
#include "platform/TButton.h"
#include "platform/TDialog.h"
#include "platform/TEdit.h"
#include "resources/CommandIds.h"
#include "resources/DialogTemplate.h"
#include "resources/KeyboardLayout.h"
#include "tests/support/DialogProbe.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

using namespace stochord;

namespace {

// The widest text of `digits` digits in `font`: every digit string of that
// length is a legal value of the fields below (weights 0..99, measures 1..999).
QString widestNumber(const QFont& font, int digits)
{
    const QFontMetrics metrics(font);
    QChar widest = QLatin1Char('0');
    for (char c = '0'; c <= '9'; ++c) {
        if (metrics.horizontalAdvance(QLatin1Char(c)) > metrics.horizontalAdvance(widest)) {
            widest = QLatin1Char(c);
        }
    }
    return QString(digits, widest);
}

// What an edit control must show whole: nothing for the free-text fields
// (description, file name), which scroll by design; the fixed caption of the
// play dialog; the widest legal number of every number field.
struct FieldKind {
    bool freeText = false;
    int digits = 0;
    std::string fixedText;
    bool signed_ = false; // a minus sign before the digits is legal too
};

std::optional<FieldKind> fieldKind(const res::DialogTemplate& dialog, const res::ControlTemplate& control)
{
    const int id = control.id;
    const bool keyField = id >= res::kFirstKeyId && id < res::kFirstKeyId + res::kKeyCount;
    switch (dialog.id) {
    case DLG_RANDOM_TRACK:
        if (keyField) {
            return FieldKind{false, 2, {}};
        }
        if (id == 300 || id == 301) {
            return FieldKind{false, 3, {}};
        }
        if (id == 312) {
            return FieldKind{true, 0, {}};
        }
        break;
    case DLG_CONDITIONAL_TRACK:
        if (id == 300 || id == 301) {
            return FieldKind{false, 3, {}};
        }
        if (id == 312) {
            return FieldKind{true, 0, {}};
        }
        break;
    case DLG_NOTE_EDIT:
        if (keyField) {
            return FieldKind{false, 2, {}};
        }
        break;
    case DLG_CONDITIONAL_RHYTHM:
        if (id >= 1000 && id < 1036) {
            return FieldKind{false, 2, {}};
        }
        break;
    case DLG_TRANSITION_GRID:
        if (id == 920) { // the weight to paint, 0..99
            return FieldKind{false, 2, {}};
        }
        if (id == 921) { // semitones to shift by, -48..48
            return FieldKind{false, 2, {}, true};
        }
        break;
    case DLG_PLAY:
        return FieldKind{false, 0, std::string(control.text)};
    case DLG_SOUND_OUTPUT:
        if (id == 102) { // the SoundFont's path, scrolled within the field
            return FieldKind{true, 0, {}};
        }
        break;
    case DLG_FILE_OPEN:
    case DLG_FILE_SAVE_AS:
        if (id == 4095) {
            return FieldKind{true, 0, {}};
        }
        break;
    default:
        break;
    }
    return std::nullopt;
}

} // namespace

// Font metrics decide, not pixels: the widest legal text's advance must lie
// inside the area the field shows, and the digits' ink inside its height.
TEST(DialogLook, EveryEditFieldShowsItsLongestLegalTextWhole)
{
    for (const res::DialogTemplate& dialogTemplate : res::allDialogTemplates()) {
        TDialog dialog(nullptr, dialogTemplate);
        for (const res::ControlTemplate& control : dialogTemplate.controls) {
            if (control.kind != res::ControlKind::Edit) {
                continue;
            }
            SCOPED_TRACE("dialog " + std::to_string(dialogTemplate.id) + ", edit " +
                         std::to_string(control.id));
            const std::optional<FieldKind> kind = fieldKind(dialogTemplate, control);
            ASSERT_TRUE(kind.has_value()) << "an edit field nobody has said what it holds";
            auto* edit = dialog.ControlAs<TEdit>(control.id);
            ASSERT_NE(edit, nullptr);
            const auto* field = static_cast<const QLineEdit*>(edit->Widget());
            const QFont font = field->font();
            EXPECT_EQ(font, dialog.DialogWidget()->font()) << "the fields use the dialog font";
            const QFontMetrics metrics(font);
            const QRect area = edit->TextArea();
            ASSERT_FALSE(area.isEmpty());
            EXPECT_TRUE(field->rect().contains(area));

            if (kind->freeText) {
                // Scrolled sideways, but never cut through a line.
                EXPECT_GE(area.height(), metrics.ascent() + metrics.descent() - 3);
                continue;
            }
            const QString text = kind->digits > 0 ? (kind->signed_ ? QStringLiteral("-") : QString()) +
                                                        widestNumber(font, kind->digits)
                                                  : QString::fromStdString(kind->fixedText);
            // QLineEdit leaves the text unscrolled while the cursor at its end
            // stays on the line; the text then starts at the line's left (or
            // nearer the middle when centred) and must end inside the frame.
            const QRect line = edit->LayoutLine();
            const int advance = metrics.horizontalAdvance(text);
            EXPECT_LT(advance, line.width()) << text.toStdString();
            EXPECT_GE(line.left(), area.left()) << text.toStdString();
            EXPECT_LE(line.left() + advance, area.right() + 1) << text.toStdString();
            // QLineEdit centres a line of the font's height on the area; the
            // digits' ink must then lie inside the field.
            const int lineTop = area.top() + (area.height() - metrics.height() + 1) / 2;
            const QRect ink = metrics.tightBoundingRect(text).translated(0, lineTop + metrics.ascent());
            EXPECT_GE(ink.top(), 0) << text.toStdString();
            EXPECT_LE(ink.bottom(), field->height() - 1) << text.toStdString();
        }
    }
}

// Pictures of every template, its number fields holding values that were
// hard to tell apart in fields that cut them (38 and 88, 18 and L8), as
// <build>/screenshots/dialog-<id>@<scale>x.png (…@<scale>x-xcb.png under X).
TEST(DialogLook, PicturesOfEveryDialogAtThisScale)
{
    const qreal scale = qApp->devicePixelRatio();
    // Pictures taken on a real X server are kept apart from the offscreen ones.
    const std::string platform = QGuiApplication::platformName() == QStringLiteral("offscreen")
                                     ? std::string()
                                     : "-" + QGuiApplication::platformName().toStdString();
    const std::string suffix = "@" + std::to_string(static_cast<int>(scale + 0.5)) + "x" + platform;
    for (const res::DialogTemplate& dialogTemplate : res::allDialogTemplates()) {
        SCOPED_TRACE("dialog " + std::to_string(dialogTemplate.id));
        TDialog dialog(nullptr, dialogTemplate);
        static const char* const values[] = {"38", "18", "99", "50", "88", "7"};
        std::size_t next = 0;
        for (const res::ControlTemplate& control : dialogTemplate.controls) {
            const std::optional<FieldKind> kind = fieldKind(dialogTemplate, control);
            auto* edit = dialog.ControlAs<TEdit>(control.id);
            if (control.kind == res::ControlKind::Edit && kind && kind->digits > 0 && edit != nullptr) {
                const std::string value = values[next++ % std::size(values)];
                edit->SetText((kind->signed_ ? "-" : "") + (kind->digits == 3 ? "9" + value : value));
            }
        }
        const QPixmap picture = dialog.DialogWidget()->grab();
        EXPECT_EQ(picture.devicePixelRatio(), scale);
        EXPECT_EQ(picture.width(), qRound(dialog.DialogWidget()->width() * scale));
        EXPECT_FALSE(
            test::screenshot(*dialog.DialogWidget(), "dialog-" + std::to_string(dialogTemplate.id) + suffix)
                .empty());
    }
}

namespace {

// The darkest gray inside a button's face (its black outline left out).
int darkestInsideFace(QWidget& button)
{
    const QImage image = button.grab().toImage();
    const int margin = qRound(3 * image.devicePixelRatio());
    int darkest = 255;
    for (int y = margin; y < image.height() - margin; ++y) {
        for (int x = margin; x < image.width() - margin; ++x) {
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
        }
    }
    return darkest;
}

} // namespace

// Every button that shows a picture, in every template, drawn enabled and
// disabled: enabled it has black in its face, disabled nothing darker than
// the gray of disabled text, as a disabled text button shows.
TEST(DialogLook, DisabledPictureButtonsAreGrayed)
{
    int buttons = 0;
    for (const res::DialogTemplate& dialogTemplate : res::allDialogTemplates()) {
        TDialog dialog(nullptr, dialogTemplate);
        for (TControl* control : dialog.Controls()) {
            auto* button = dynamic_cast<TButton*>(control);
            if (button == nullptr || !button->HasPicture() ||
                control->Kind() == res::ControlKind::PictureStatic) {
                continue;
            }
            SCOPED_TRACE("dialog " + std::to_string(dialogTemplate.id) + ", button " +
                         std::to_string(control->Id()));
            ++buttons;
            control->Enable(true);
            EXPECT_LT(darkestInsideFace(*control->Widget()), 64);
            control->Enable(false);
            EXPECT_GE(darkestInsideFace(*control->Widget()), qGray(Look::shadow().rgb()));
        }
    }
    EXPECT_GT(buttons, 0);
}

// The conditional dialog's Toggle is built disabled: it must not look like
// the random dialog's working one.
TEST(DialogLook, TheConditionalDialogsToggleLooksDisabled)
{
    TDialog random(nullptr, *res::findDialogTemplate(DLG_RANDOM_TRACK));
    TDialog conditional(nullptr, *res::findDialogTemplate(DLG_CONDITIONAL_TRACK));
    QWidget* working = random.FindControl(267)->Widget();
    QWidget* disabled = conditional.FindControl(267)->Widget();
    ASSERT_TRUE(working->isEnabled());
    ASSERT_FALSE(disabled->isEnabled());
    EXPECT_LT(darkestInsideFace(*working), 64);
    EXPECT_GE(darkestInsideFace(*disabled), qGray(Look::shadow().rgb()));
    EXPECT_NE(working->grab().toImage(), disabled->grab().toImage());
}

// Sharp at any scale: a picture for a device pixel ratio is the SVG drawn at
// that many pixels, not the ordinary one enlarged; and the dialogs show them
// so (a picture static's pixels are those of its SVG drawn at its size on
// this screen).
TEST(DialogLook, PicturesAreDrawnAtTheDevicePixelRatio)
{
    const QSize size(40, 24);
    int differ = 0;
    for (int number = 1000; number < 4000; ++number) {
        if (!Pictures::hasBitmap(number)) {
            continue;
        }
        SCOPED_TRACE(number);
        const QPixmap sharp = Pictures::bitmap(number, size, 2);
        EXPECT_EQ(sharp.devicePixelRatio(), 2);
        EXPECT_EQ(sharp.size(), size * 2);
        EXPECT_EQ(sharp.toImage(), Pictures::bitmap(number, size * 2).toImage());
        const QImage enlarged = Pictures::bitmap(number, size).toImage().scaled(size * 2);
        differ += sharp.toImage().convertToFormat(enlarged.format()) != enlarged ? 1 : 0;
    }
    EXPECT_GT(differ, 0);

    const qreal scale = qApp->devicePixelRatio();
    TDialog dialog(nullptr, *res::findDialogTemplate(DLG_CONDITIONAL_TRACK));
    QWidget* picture = dialog.FindControl(278)->Widget();
    const QImage shown = picture->grab().toImage();
    EXPECT_EQ(shown.size(), picture->size() * scale);
    EXPECT_EQ(
        shown.convertToFormat(QImage::Format_ARGB32),
        Pictures::bitmap(1278, picture->size() * scale).toImage().convertToFormat(QImage::Format_ARGB32));
}
