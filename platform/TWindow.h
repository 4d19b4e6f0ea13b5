#pragma once

#include "resources/MenuTemplate.h"

#include <QColor>
#include <QCursor>
#include <QIcon>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class QObject;
class QWidget;
class QMenuBar;
class QAction;

namespace stochord {

class MessagePoster;
class WindowWidget;

// Notification codes carried with a command from a control.
inline constexpr int kNotifyClicked = 0;     // button click; also menu commands
inline constexpr int kNotifySelChange = 1;   // list box or drop-down selection changed by the user
inline constexpr int kNotifyDoubleClick = 2; // list box double click
inline constexpr int kNotifyAccelerator = 1; // a menu command that came from an accelerator

// What a window's class gives every window of it.
struct WindowClass {
    QIcon icon; // null = the standard application icon
    QCursor cursor{Qt::ArrowCursor};
    QColor background{192, 192, 192}; // the light gray face
};

// A window of the program: caption, an optional menu whose items are grayed
// and enabled by command number, commands dispatched to handlers bound by
// number, and window messages that other threads may post.
//
// The Qt widget is made by the constructor (hidden) so that every operation
// works at any time; Create() sets it up from the window class and the
// creation geometry and shows it.
class TWindow {
public:
    using CommandHandler = std::function<void()>;
    using NotifyHandler = std::function<void(int code)>;
    using MessageHandler = std::function<void(std::intptr_t wParam, std::intptr_t lParam)>;

    TWindow(TWindow* parent, std::string_view title);
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    TWindow* Parent() const { return parent_; }
    QWidget* Widget() const;

    // Applies GetWindowClass and the creation geometry, then SetupWindow, then
    // shows the window. Only for top-level windows; dialogs run through Execute.
    virtual bool Create();
    virtual void SetupWindow() {}
    // The close check: consulted before the window closes by any way other than
    // an explicit Destroy. The default asks nothing.
    virtual bool CanClose() { return true; }
    // Closes the window when CanClose() agrees.
    virtual void CloseWindow();
    // Closes the window without asking.
    void Destroy();
    bool IsOpen() const;

    virtual void GetWindowClass(WindowClass& windowClass);
    virtual std::string GetClassName() const { return "TWindow"; }

    void SetCaption(std::string_view caption);
    std::string GetCaption() const;

    // Screen pixels; used by Create().
    void SetCreationGeometry(int x, int y, int width, int height);

    // --- menu -------------------------------------------------------------
    void AssignMenu(const res::MenuTemplate& menu);
    bool HasMenu() const { return menuBar_ != nullptr; }
    // Unknown command numbers are ignored (EnableMenuItem) or reported as
    // not enabled (IsMenuItemEnabled).
    void EnableMenuItem(int command, bool enabled);
    bool IsMenuItemEnabled(int command) const;
    // A check mark beside the item (it becomes checkable); unknown numbers are ignored.
    void CheckMenuItem(int command, bool checked);
    bool IsMenuItemChecked(int command) const;
    bool HasMenuItem(int command) const;
    // The item's text as the menu template writes it ("&Undo\tCtrl+Z").
    void SetMenuItemText(int command, std::string_view text);
    std::string MenuItemText(int command) const;
    // Chooses a menu item as a person would: nothing happens while it is grayed.
    bool ChooseMenuItem(int command);
    QMenuBar* MenuBar() const { return menuBar_; }

    // --- commands ---------------------------------------------------------
    // Runs on every notification code of `id`.
    void BindCommand(int id, CommandHandler handler);
    // Runs only on the click notification (code 0): the rule for buttons.
    void BindClick(int id, CommandHandler handler);
    // Receives the notification code.
    void BindNotify(int id, NotifyHandler handler);
    bool HasHandler(int id) const;
    // Calls the handler bound to `id` directly, whatever the menu says
    // ("looked up by its command number"). False when nothing is bound.
    bool CallCommandHandler(int id, int code = kNotifyClicked);

    // Dispatches a command now: CommandHook first, then the bound handler,
    // then DefaultCommand.
    void SendCommand(int id, int code = kNotifyClicked, std::intptr_t param = 0);

    // --- window messages --------------------------------------------------
    void BindMessage(unsigned message, MessageHandler handler);
    // Queues a message for the handler bound to `message`; it runs on the GUI
    // thread from the event loop. Callable from any thread while the window
    // exists; from a thread that may outlive the window use Poster().
    void PostMessage(unsigned message, std::intptr_t wParam = 0, std::intptr_t lParam = 0);
    // A handle another thread may keep: posting through it after the window is
    // gone does nothing and returns false.
    std::shared_ptr<MessagePoster> Poster() const { return poster_; }

protected:
    // Sees every command first; return true to stop its dispatch.
    virtual bool CommandHook(int id, int code, std::intptr_t param);
    // What happens to a command no handler is bound to. Nothing, by default.
    virtual void DefaultCommand(int id, int code, std::intptr_t param);

    // For subclasses that make their own widget (dialogs). Takes ownership.
    TWindow(TWindow* parent, std::string_view title, QWidget* widget);

private:
    friend class WindowWidget;
    friend class MessageReceiver;
    friend class MessagePoster;
    void dispatchMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam);
    bool closeRequested(); // from the window system: true lets the window close

    TWindow* parent_;
    QPointer<QWidget> widget_;
    QMenuBar* menuBar_ = nullptr;
    std::map<int, QAction*> menuItems_;
    std::map<int, NotifyHandler> handlers_;
    std::map<unsigned, MessageHandler> messageHandlers_;
    std::unique_ptr<QObject> receiver_;
    std::shared_ptr<MessagePoster> poster_;
    QRect creationGeometry_;
    bool hasCreationGeometry_ = false;
    bool destroying_ = false;
};

// Thread-safe: posts a window message to a window if it still exists.
class MessagePoster {
public:
    explicit MessagePoster(QObject* receiver);
    bool Post(unsigned message, std::intptr_t wParam = 0, std::intptr_t lParam = 0);
    void Detach();

private:
    std::mutex mutex_;
    QObject* receiver_; // guarded by mutex_; null once the window is gone
};

} // namespace stochord
