/*
 * Adds a warning label below a dialog's content by making the window taller once, and words the
 * notice about weights shown as 99. The label is found again by its object name, so callers need
 * not keep the pointer.
 */
#include "dialogs/NoticeLine.h"

#include "platform/Accessibility.h"

#include <QDialog>
#include <QLabel>

namespace stochord {

namespace {
constexpr const char* kName = "noticeLine";
constexpr int kMargin = 6;
} // namespace

QLabel* showNoticeLine(QDialog& window, const QString& text, int lines)
{
    auto* line = window.findChild<QLabel*>(QLatin1String(kName));
    if (line == nullptr) {
        const int height = lines * window.fontMetrics().lineSpacing() + kMargin;
        line = new QLabel(&window);
        line->setObjectName(QLatin1String(kName));
        line->setWordWrap(true);
        line->setAccessibleName(QStringLiteral("Notice"));
        markAsLive(*line); // a warning is heard as it appears
        line->setStyleSheet(QStringLiteral("color: #a00000;"));
        // Placed at the old bottom edge, so this must come before the window grows; afterwards
        // height() would put the label below the visible area.
        line->setGeometry(kMargin, window.height(), window.width() - 2 * kMargin, height - 2);
        window.setFixedSize(window.width(), window.height() + height);
    }
    const bool shown = line->isVisible();
    line->setText(text);
    line->show();
    if (shown)
        announceLine(*line);
    return line;
}

QString clampedWeightsNotice(int count, unsigned stored, const QString& what)
{
    if (count <= 0) {
        return {};
    }
    // One weight without a name takes this wording too: "A weight above 99 in the song shows as
    // 99", as there is nothing to say which one it was.
    if (count > 1 || what.isEmpty()) {
        return QStringLiteral("%1 above 99 in the song %2 as 99, the most a field takes; OK stores 99.")
            .arg(count == 1 ? QStringLiteral("A weight") : QStringLiteral("%1 weights").arg(count),
                 count == 1 ? QStringLiteral("shows") : QStringLiteral("show"));
    }
    return QStringLiteral("The song's weight %1 %2 shows as 99, the most a field takes; OK stores 99.")
        .arg(stored)
        .arg(what);
}

} // namespace stochord
