/*
 * Shows where the user is among the takes and passes clicks on the arrows to a handler as -1 or 1.
 * The bar knows nothing of the history: its owner does the stepping and then calls Show() with
 * fresh texts and button states. The message line is set separately, so it survives calls to
 * Show() until SetMessage() replaces or empties it.
 */
#include "app/TakeBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace stochord {

TakeBar::TakeBar(QWidget* parent)
    : QWidget(parent), previous_(new QToolButton(this)), next_(new QToolButton(this)),
      position_(new QLabel(this)), commandLine_(new QLineEdit(this)), message_(new QLabel(this))
{
    previous_->setArrowType(Qt::LeftArrow);
    previous_->setToolTip(QStringLiteral("Previous Take (Alt+Left)"));
    previous_->setAccessibleName(QStringLiteral("Previous Take"));
    next_->setArrowType(Qt::RightArrow);
    next_->setToolTip(QStringLiteral("Next Take (Alt+Right)"));
    next_->setAccessibleName(QStringLiteral("Next Take"));
    // Clicking a step must not take the keys away from the song view.
    previous_->setFocusPolicy(Qt::NoFocus);
    next_->setFocusPolicy(Qt::NoFocus);
    connect(previous_, &QToolButton::clicked, this, [this] {
        // The handler is set after construction, so a click without one does nothing.
        if (stepHandler_)
            stepHandler_(-1);
    });
    connect(next_, &QToolButton::clicked, this, [this] {
        if (stepHandler_)
            stepHandler_(1);
    });
    // Room for four-digit numbers is reserved so that the Next button doesn't shift under the
    // pointer as the text grows from "Take 9 of 9" to "Take 10 of 10".
    position_->setMinimumWidth(
        position_->fontMetrics().horizontalAdvance(QStringLiteral("Take 0000 of 0000")));
    commandLine_->setReadOnly(true);
    commandLine_->setAccessibleName(QStringLiteral("Command line of this take"));
    commandLine_->setFrame(false);
    message_->setStyleSheet(QStringLiteral("color: #8a3a00"));
    message_->setWordWrap(true);
    message_->hide();

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(previous_);
    row->addWidget(position_);
    row->addWidget(next_);
    row->addWidget(commandLine_, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 2, 4, 2);
    column->setSpacing(1);
    column->addLayout(row);
    column->addWidget(message_);
    // Starts in the state without takes: both arrows disabled and the command line hidden.
    Show({}, false, false, {}, {});
}

// The note appears only in the tooltip, below the full command line.
void TakeBar::Show(const QString& position, bool hasOlder, bool hasNewer, const QString& commandLine,
                   const QString& commandNote)
{
    position_->setText(position.isEmpty() ? QStringLiteral("No take yet") : position);
    previous_->setEnabled(hasOlder);
    next_->setEnabled(hasNewer);
    commandLine_->setText(commandLine);
    // Setting the text leaves the cursor at its end, which would scroll a long line so that its
    // beginning is out of sight.
    commandLine_->setCursorPosition(0);
    commandLine_->setToolTip(commandNote.isEmpty() ? commandLine
                                                   : commandLine + QStringLiteral("\n") + commandNote);
    commandLine_->setVisible(!commandLine.isEmpty());
}

void TakeBar::SetMessage(const QString& message)
{
    message_->setText(message);
    message_->setVisible(!message.isEmpty());
}

QString TakeBar::Position() const
{
    return position_->text();
}

QString TakeBar::CommandLine() const
{
    return commandLine_->text();
}

QString TakeBar::Message() const
{
    return message_->text();
}

} // namespace stochord
