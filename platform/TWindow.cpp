/*
 * Drives the Qt widget behind a window and routes commands and messages to handlers looked up by
 * number. A chosen menu item goes to SendCommand, which offers it to CommandHook, then to the
 * bound handler, then to DefaultCommand. Messages from other threads enter Qt's event queue
 * through MessagePoster and reach their handlers by dispatchMessage. The flag destroying_ tells a
 * close already decided on from one that must still ask CanClose. Construction makes the widget,
 * Create shows it, and the destructor cuts off posting before it deletes the widget.
 */
#include "platform/TWindow.h"

#include "platform/Look.h"
#include "platform/TApplication.h"
#include "platform/WindowWidget.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace stochord {

namespace {

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

MessagePoster::MessagePoster(QObject* receiver) : receiver_(receiver) {}

// The lock is held across postEvent, not just the null check, so Detach cannot finish in between
// and let the receiver be deleted while an event is being queued for it. Qt owns the event once it
// is posted. True means queued, not handled.
bool MessagePoster::Post(unsigned message, std::intptr_t wParam, std::intptr_t lParam)
{
    std::lock_guard lock(mutex_);
    if (receiver_ == nullptr) {
        return false;
    }
    QCoreApplication::postEvent(receiver_, new WindowMessageEvent(message, wParam, lParam));
    return true;
}

void MessagePoster::Detach()
{
    std::lock_guard lock(mutex_);
    receiver_ = nullptr;
}

TWindow::TWindow(TWindow* parent, std::string_view title) : TWindow(parent, title, nullptr) {}

// The receiver is made before the poster, which keeps a bare pointer to it. Qt delivers posted
// events on the thread the receiver lives in, so the window must be constructed on the GUI thread.
TWindow::TWindow(TWindow* parent, std::string_view title, QWidget* widget)
    : parent_(parent), receiver_(std::make_unique<MessageReceiver>(*this))
{
    if (widget == nullptr) {
        widget = new WindowWidget(*this, parent != nullptr ? parent->Widget() : nullptr);
        Look::applyTo(*widget);
    }
    widget_ = widget;
    poster_ = std::make_shared<MessagePoster>(receiver_.get());
    widget_->setWindowTitle(toQString(title));
}

TWindow::~TWindow()
{
    // Setting the flag first makes closeRequested agree without calling CanClose, whose override
    // is already gone at this point. Shared copies of the poster may outlive the window, so it is
    // detached before the receiver is destroyed with the members.
    destroying_ = true;
    poster_->Detach();
    // The pointer is null when a parent widget has already deleted this one, which prevents a
    // second delete.
    if (widget_) {
        widget_->hide();
        delete widget_.data();
    }
}

QWidget* TWindow::Widget() const
{
    return widget_.data();
}

bool TWindow::Create()
{
    if (!widget_) {
        return false;
    }
    WindowClass windowClass;
    GetWindowClass(windowClass);
    widget_->setObjectName(QString::fromStdString(GetClassName()));
    if (!windowClass.icon.isNull()) {
        widget_->setWindowIcon(windowClass.icon);
    }
    widget_->setCursor(windowClass.cursor);
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::Window, windowClass.background);
    widget_->setPalette(palette);
    if (hasCreationGeometry_) {
        widget_->move(creationGeometry_.topLeft());
        widget_->resize(creationGeometry_.size());
    }
    // Runs before the first show, so what an override adds or changes is in place when the window
    // appears.
    SetupWindow();
    widget_->show();
    return true;
}

void TWindow::CloseWindow()
{
    if (CanClose()) {
        Destroy();
    }
}

void TWindow::Destroy()
{
    if (!widget_ || destroying_) {
        return;
    }
    // The flag makes closeRequested answer true at once, so CanClose is not asked, nor asked twice
    // after CloseWindow. That early answer also skips its quit for the main window, which is why
    // the quit is repeated below.
    destroying_ = true;
    widget_->close();
    destroying_ = false;
    if (auto* application = TApplication::Instance();
        application != nullptr && application->MainWindow() == this) {
        application->Quit(application->Status());
    }
}

bool TWindow::IsOpen() const
{
    return widget_ && widget_->isVisible();
}

bool TWindow::closeRequested()
{
    if (destroying_) {
        return true;
    }
    if (!CanClose()) {
        return false;
    }
    if (auto* application = TApplication::Instance();
        application != nullptr && application->MainWindow() == this) {
        application->Quit(application->Status());
    }
    return true;
}

void TWindow::GetWindowClass(WindowClass& windowClass)
{
    windowClass.cursor = QCursor(Qt::ArrowCursor);
    windowClass.background = Look::face();
}

void TWindow::SetCaption(std::string_view caption)
{
    if (widget_) {
        widget_->setWindowTitle(toQString(caption));
    }
}

std::string TWindow::GetCaption() const
{
    return widget_ ? widget_->windowTitle().toStdString() : std::string();
}

void TWindow::SetCreationGeometry(int x, int y, int width, int height)
{
    creationGeometry_ = QRect(x, y, width, height);
    hasCreationGeometry_ = true;
}

namespace {

constexpr const char* kShortcutText = "stochordShortcutText";

// "&New\tCtrl+N": the text after the tab is the item's shortcut. It is given
// as the action's shortcut, so that the menu shows it in its column and a
// screen reader reads it as the shortcut, not as part of the name; it acts
// only inside the open menu, the accelerator table does the work elsewhere.
void setMenuText(QAction& action, const QString& text)
{
    // In "&New\tCtrl+N" the tab is at 4, which gives the text "&New" and the shortcut "Ctrl+N".
    // The shortcut's own spelling is kept in a property so that MenuItemText can join the two
    // again as the template wrote them.
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    const QString shortcut = tab < 0 ? QString() : text.mid(tab + 1);
    action.setText(tab < 0 ? text : text.left(tab));
    action.setProperty(kShortcutText, shortcut);
    action.setShortcutContext(Qt::WidgetShortcut);
    action.setShortcut(QKeySequence::fromString(shortcut, QKeySequence::PortableText));
}

} // namespace

void TWindow::AssignMenu(const res::MenuTemplate& menu)
{
    if (!widget_) {
        return;
    }
    // Deleting the bar also deletes its popups and their actions, so the map of pointers to them
    // must be emptied with it. If two items share a command number, the map keeps the later one.
    delete menuBar_;
    menuItems_.clear();
    menuBar_ = new QMenuBar(widget_);
    for (const auto& popupTemplate : menu.popups) {
        QMenu* popup = menuBar_->addMenu(toQString(popupTemplate.text));
        for (const auto& item : popupTemplate.items) {
            if (item.command == 0) {
                popup->addSeparator();
                continue;
            }
            QAction* action = popup->addAction(QString());
            setMenuText(*action, toQString(item.text));
            action->setEnabled(!item.grayed);
            const int command = item.command;
            QObject::connect(action, &QAction::triggered, [this, command] { SendCommand(command); });
            menuItems_[command] = action;
        }
    }
    auto* layout = qobject_cast<QVBoxLayout*>(widget_->layout());
    if (layout == nullptr) {
        layout = new QVBoxLayout(widget_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch(1);
    }
    layout->setMenuBar(menuBar_);
}

void TWindow::EnableMenuItem(int command, bool enabled)
{
    if (auto it = menuItems_.find(command); it != menuItems_.end()) {
        it->second->setEnabled(enabled);
    }
}

void TWindow::CheckMenuItem(int command, bool checked)
{
    if (auto it = menuItems_.find(command); it != menuItems_.end()) {
        // Qt ignores setChecked on an action that is not checkable. Once checkable, the action
        // flips its own mark when chosen, before the handler runs.
        it->second->setCheckable(true);
        it->second->setChecked(checked);
    }
}

bool TWindow::IsMenuItemChecked(int command) const
{
    auto it = menuItems_.find(command);
    return it != menuItems_.end() && it->second->isChecked();
}

bool TWindow::IsMenuItemEnabled(int command) const
{
    auto it = menuItems_.find(command);
    return it != menuItems_.end() && it->second->isEnabled();
}

void TWindow::SetMenuItemText(int command, std::string_view text)
{
    if (auto it = menuItems_.find(command); it != menuItems_.end()) {
        setMenuText(*it->second, toQString(text));
    }
}

std::string TWindow::MenuItemText(int command) const
{
    auto it = menuItems_.find(command);
    if (it == menuItems_.end())
        return {};
    const QString shortcut = it->second->property(kShortcutText).toString();
    return (shortcut.isEmpty() ? it->second->text() : it->second->text() + QLatin1Char('\t') + shortcut)
        .toStdString();
}

bool TWindow::HasMenuItem(int command) const
{
    return menuItems_.count(command) != 0;
}

bool TWindow::ChooseMenuItem(int command)
{
    auto it = menuItems_.find(command);
    if (it == menuItems_.end() || !it->second->isEnabled()) {
        return false;
    }
    it->second->trigger();
    return true;
}

void TWindow::BindCommand(int id, CommandHandler handler)
{
    handlers_[id] = [handler = std::move(handler)](int) { handler(); };
}

void TWindow::BindClick(int id, CommandHandler handler)
{
    // Other codes are swallowed: for code 2 the wrapper does nothing, yet CallCommandHandler
    // returns true, so DefaultCommand is not reached. BindCommand, BindClick and BindNotify share
    // one map, so the latest binding of an id replaces the earlier one.
    handlers_[id] = [handler = std::move(handler)](int code) {
        if (code == kNotifyClicked) {
            handler();
        }
    };
}

void TWindow::BindNotify(int id, NotifyHandler handler)
{
    handlers_[id] = std::move(handler);
}

bool TWindow::HasHandler(int id) const
{
    return handlers_.count(id) != 0;
}

bool TWindow::CallCommandHandler(int id, int code)
{
    auto it = handlers_.find(id);
    if (it == handlers_.end()) {
        return false;
    }
    // A copy: the handler may rebind itself or close the window.
    NotifyHandler handler = it->second;
    handler(code);
    return true;
}

void TWindow::SendCommand(int id, int code, std::intptr_t param)
{
    if (CommandHook(id, code, param)) {
        return;
    }
    if (!CallCommandHandler(id, code)) {
        DefaultCommand(id, code, param);
    }
}

bool TWindow::CommandHook(int, int, std::intptr_t)
{
    return false;
}

void TWindow::DefaultCommand(int, int, std::intptr_t) {}

void TWindow::BindMessage(unsigned message, MessageHandler handler)
{
    messageHandlers_[message] = std::move(handler);
}

void TWindow::PostMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam)
{
    poster_->Post(message, wParam, lParam);
}

void TWindow::dispatchMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam)
{
    auto it = messageHandlers_.find(message);
    if (it != messageHandlers_.end()) {
        // Copied so that the handler may rebind its own message while it runs. A message without a
        // handler is dropped.
        MessageHandler handler = it->second;
        handler(wParam, lParam);
    }
}

} // namespace stochord
