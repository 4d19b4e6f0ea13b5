#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace stochord {

// The strip on top of the song view: Previous and Next Take, which take is
// shown ("Take 3 of 7"), the stochord-cli line that writes that take again,
// and under them the last line about kept tracks that were released.
class TakeBar : public QWidget {
public:
    explicit TakeBar(QWidget* parent);

    void SetStepHandler(std::function<void(long steps)> handler) { stepHandler_ = std::move(handler); }

    // `position` empty: no take yet.
    void Show(const QString& position, bool hasOlder, bool hasNewer, const QString& commandLine,
              const QString& commandNote);
    void SetMessage(const QString& message);

    QString Position() const;
    QString CommandLine() const;
    QString Message() const;
    QToolButton* PreviousButton() const { return previous_; }
    QToolButton* NextButton() const { return next_; }

private:
    QToolButton* previous_;
    QToolButton* next_;
    QLabel* position_;
    QLineEdit* commandLine_;
    QLabel* message_;
    std::function<void(long)> stepHandler_;
};

} // namespace stochord
