/*
 * Ties a program's life to one QApplication, made here or already there. The constructor installs
 * an application-wide event filter, Run builds the main window and enters the event loop, and Quit
 * leaves it with a status. Key events go from the filter to translateKey, which looks them up in
 * the accelerator table and sends the command to the main window. A file-level pointer names the
 * application object constructed last, until that object is destroyed.
 */
#include "platform/TApplication.h"

#include "platform/Accessibility.h"
#include "platform/DisplayHold.h"
#include "platform/Look.h"
#include "platform/TWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSessionManager>
#include <QWidget>

namespace stochord {

namespace {
TApplication* currentApplication = nullptr;
}

// Sees key strokes before any widget so that accelerators win over the
// widgets' own shortcuts (and Alt+F4 reaches the Exit command).
class AcceleratorFilter : public QObject {
public:
    explicit AcceleratorFilter(TApplication& application) : application_(application) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (event->type() == QEvent::ShortcutOverride) {
                // Asks without acting: the same key stroke comes back as a key press, and acting
                // on both events would send the command twice.
                if (application_.translateKey(watched, key->key(), key->modifiers(), false)) {
                    event->accept(); // deliver it as a key press, which we take below
                    return true;
                }
                return false;
            }
            return application_.translateKey(watched, key->key(), key->modifiers(), true);
        }
        return false;
    }

private:
    TApplication& application_;
};

namespace {

std::unique_ptr<QApplication> makeQApplicationUnlessThere(int& argc, char** argv)
{
    // A null result leaves ownApplication_ empty, so the destructor does not delete a QApplication
    // that belongs to someone else.
    if (QApplication::instance() != nullptr)
        return nullptr;
    // Held while Qt connects, so that Qt never meets an X server in the
    // middle of a reset (see DisplayHold).
    const DisplayHold hold(std::chrono::seconds(5));
    auto application = std::make_unique<QApplication>(argc, argv);
    Look::apply(*application);
    return application;
}

} // namespace

TApplication::TApplication(std::string_view name, int& argc, char** argv, PlatformServices services)
    : name_(name), ownApplication_(makeQApplicationUnlessThere(argc, argv)), services_(std::move(services))
{
    QApplication::setApplicationName(QString::fromStdString(name_));
    currentApplication = this;
    installPlatformAccessibility();
    filter_ = std::make_unique<AcceleratorFilter>(*this);
    qApp->installEventFilter(filter_.get());
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, filter_.get(),
                     [this](QSessionManager& manager) {
                         // A main window that refuses to close also holds up the end of the
                         // session.
                         if (mainWindow_ && !mainWindow_->CanClose()) {
                             manager.cancel();
                         }
                     });
}

TApplication::~TApplication()
{
    // A QApplication owned elsewhere may be gone before this object.
    if (qApp != nullptr) {
        qApp->removeEventFilter(filter_.get());
    }
    mainWindow_.reset();
    // The filter is the context object of the commitDataRequest connection, so deleting it also
    // cuts the lambda that captured this.
    filter_.reset();
    // A later application object may have taken the pointer over; its entry must stay.
    if (currentApplication == this) {
        currentApplication = nullptr;
    }
}

TApplication* TApplication::Instance()
{
    return currentApplication;
}

int TApplication::Run()
{
    InitInstance();
    if (!mainWindow_ || !mainWindow_->IsOpen()) {
        return status_;
    }
    // Closing the last window does not end the loop by itself; it takes an exit call such as the
    // one in Quit.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::exec();
    return status_;
}

void TApplication::InitInstance()
{
    InitMainWindow();
    if (mainWindow_) {
        mainWindow_->Create();
    }
}

void TApplication::SetMainWindow(std::unique_ptr<TWindow> window)
{
    mainWindow_ = std::move(window);
}

void TApplication::SetAcceleratorTable(const res::AcceleratorTable* table)
{
    accelerators_ = table != nullptr ? AcceleratorTable(*table) : AcceleratorTable();
}

void TApplication::Quit(int status)
{
    status_ = status;
    QCoreApplication::exit(status);
}

bool TApplication::translateKey(QObject* target, int key, Qt::KeyboardModifiers modifiers, bool act)
{
    if (!mainWindow_ || accelerators_.IsEmpty() || QApplication::activeModalWidget() != nullptr) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(target);
    // The filter also sees objects that are not widgets and widgets of other windows; their keys
    // pass through untouched.
    if (widget == nullptr || widget->window() != mainWindow_->Widget()) {
        return false;
    }
    const int command = accelerators_.Translate(key, modifiers);
    if (command == 0) {
        return false;
    }
    // A command with no menu item has nothing to gray it and is sent regardless.
    if (act && (!mainWindow_->HasMenuItem(command) || mainWindow_->IsMenuItemEnabled(command))) {
        mainWindow_->SendCommand(command, kNotifyAccelerator);
    }
    return true; // also for a grayed item: the key stroke is used up and does nothing
}

} // namespace stochord
