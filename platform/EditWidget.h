#pragma once

#include <QFontMetrics>
#include <QLineEdit>
#include <QRect>

namespace stochord {

// A one-line edit field that can say where it lays out its text. A compact
// field gives that whole area to the text: a one-pixel frame (or none) and
// no inner margins, so that a two-digit weight in a field eight dialog units
// wide shows whole instead of scrolled.
class EditWidget : public QLineEdit {
public:
    EditWidget(bool framed, QWidget* parent);

    // `inset`: pixels between the frame and the text's start.
    void setCompact(bool compact, int inset = 0);
    bool isCompact() const { return compact_; }
    // The line QLineEdit lays the text out in, in widget coordinates, as it
    // computes it when it decides whether to scroll: the text is laid out
    // unscrolled when its advance, one pixel and fontOverhang() fit its width.
    QRect layoutLine() const;
    // The part of that line that shows: inside the frame.
    QRect textArea() const;
    // How far the font's glyphs may overhang their advance, left and right together.
    static int fontOverhang(const QFontMetrics& metrics);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Tab selects the text after the focus has been announced, not before,
    // so a screen reader reads "50 selected" once, not "50" and then again.
    void focusInEvent(QFocusEvent* event) override;

private:
    bool framed_;
    bool compact_ = false;
};

} // namespace stochord
