#pragma once

#include "app/HelpFile.h"

#include <QPointer>
#include <QTextBrowser>

namespace stochord {

// The non-modal window that shows one help topic at a time. Links of the form
// "topic:NUMBER" lead to other topics of the same file; other links do nothing.
class HelpWindow {
public:
    HelpWindow();
    ~HelpWindow();
    HelpWindow(const HelpWindow&) = delete;
    HelpWindow& operator=(const HelpWindow&) = delete;

    // Shows `number` of `file` (which must hold it) and brings the window up.
    // While a modal dialog runs, the window is made its transient child so that
    // the dialog does not block it.
    void Show(HelpFile file, int number, int indexTopic);
    void Close();

    bool IsVisible() const;
    int CurrentTopic() const { return current_; }
    QTextBrowser* Browser() const { return browser_.data(); }

private:
    void follow(int number);
    void render();

    QPointer<QTextBrowser> browser_;
    HelpFile file_;
    int current_ = 0;
    int indexTopic_ = 0;
};

} // namespace stochord
