#pragma once

#include <QAccessibleInterface>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace stochord {

// A part of a widget that has no widget of its own (a table's cell or
// header, a lane of the song view): it reads through the widget that draws
// it, has no children, and takes its box from `localRect`, in the widget's
// coordinates (empty: none).
class AccessiblePart : public QAccessibleInterface {
public:
    explicit AccessiblePart(QWidget* owner) : owner_(owner) {}

    bool isValid() const override { return owner_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;

protected:
    virtual QRect localRect() const { return {}; }
    QWidget* owner() const { return owner_.data(); }
    // The owner's own interface, whatever `parent` a part reports.
    QAccessibleInterface* ownerInterface() const;

private:
    QPointer<QWidget> owner_;
};

} // namespace stochord
