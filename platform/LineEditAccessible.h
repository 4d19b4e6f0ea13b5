#pragma once

#include <QAccessibleWidget>

class QLineEdit;

namespace stochord {

// A one-line field as a screen reader reads it. Qt's own reading of a
// QLineEdit gives every text offset an attribute run that ends where it
// begins; Orca joins those runs and speaks the text without its last
// character ("50" as "5"). Here the field's text is one run. A field that
// has lost the focus keeps reporting the whole-text selection it had while
// focused, as the desktop's toolkit does; Qt drops it, and each Tab would be
// heard as "Text unselected".
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* field);

    void* interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    QLineEdit* field() const;
    QString shownText() const;
};

// Whether a field that is not focused should still read as wholly selected
// (it was when it lost the focus, and its text has not changed since).
bool keepsWholeSelection(const QLineEdit& field);

} // namespace stochord
