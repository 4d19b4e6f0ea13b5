/*
 * Shows help topics as rich text in one browser window that is made at the first Show and reused
 * after that. Show stores the file and the topic numbers, render turns the current topic into a
 * page, and a clicked topic link comes back through follow to render. Closing or Escape only hides
 * the window.
 */
#include "app/HelpWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QWindow>

namespace stochord {

namespace {

// Escape puts the help away, as it does a dialog: without a window manager's
// title bar (and for keyboard users) there is no other way to close it.
class HelpBrowser : public QTextBrowser {
protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            hide();
            return;
        }
        QTextBrowser::keyPressEvent(event);
    }
};

} // namespace

HelpWindow::HelpWindow() = default;

HelpWindow::~HelpWindow()
{
    // The browser has no parent, so it is deleted here; the QPointer reads null if it was never
    // made or is already gone.
    delete browser_.data();
}

void HelpWindow::Show(HelpFile file, int number, int indexTopic)
{
    file_ = std::move(file);
    current_ = number;
    indexTopic_ = indexTopic;
    if (!browser_) {
        browser_ = new HelpBrowser;
        // The browser must not load links by itself: a click then only emits anchorClicked, and
        // "topic:850" arrives with scheme "topic" and path "850".
        browser_->setOpenLinks(false);
        browser_->setOpenExternalLinks(false);
        browser_->resize(560, 440);
        browser_->document()->setDocumentMargin(12);
        QObject::connect(browser_, &QTextBrowser::anchorClicked, browser_, [this](const QUrl& url) {
            if (url.scheme() == QLatin1String("topic")) {
                bool ok = false;
                const int target = url.path().toInt(&ok);
                if (ok) {
                    follow(target);
                }
            }
        });
    }
    render();

    browser_->winId(); // makes the window handle
    QWindow* modalHandle = nullptr;
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != browser_) {
        modalHandle = modal->windowHandle();
    }
    // Set at every Show, also to null, so that the window does not stay tied to a dialog from an
    // earlier call.
    if (QWindow* handle = browser_->windowHandle()) {
        handle->setTransientParent(modalHandle);
    }
    browser_->show();
    browser_->raise();
    browser_->activateWindow();
}

void HelpWindow::Close()
{
    if (browser_) {
        browser_->hide();
    }
}

bool HelpWindow::IsVisible() const
{
    return browser_ && browser_->isVisible();
}

void HelpWindow::follow(int number)
{
    // A link to a number the file lacks leaves the page and the current topic as they are.
    if (file_.Find(number) != nullptr) {
        current_ = number;
        render();
    }
}

void HelpWindow::render()
{
    const HelpTopic* topic = file_.Find(current_);
    if (topic == nullptr || !browser_) {
        return;
    }
    const QString title = QString::fromStdString(topic->title);
    QString html = QStringLiteral("<h2>%1</h2>\n").arg(title.toHtmlEscaped());
    // The body goes in as markup, while the title above is plain text and has to be escaped.
    html += QString::fromStdString(topic->body);
    if (current_ != indexTopic_ && file_.Find(indexTopic_) != nullptr) {
        html += QStringLiteral("<hr><p><a href=\"topic:%1\">Contents</a></p>").arg(indexTopic_);
    }
    browser_->setHtml(html);
    browser_->setWindowTitle(QStringLiteral("Stochord Help - %1").arg(title));
}

} // namespace stochord
