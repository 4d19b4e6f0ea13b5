/*
 * Pushes a cursor onto Qt's override stack on construction and pops one on destruction, so each
 * object leaves the stack as deep as it found it.
 */
#include "platform/BusyCursor.h"

#include "platform/Pictures.h"
#include "resources/CommandIds.h"

#include <QGuiApplication>

namespace stochord {

BusyCursor::BusyCursor()
{
    QGuiApplication::setOverrideCursor(cursor());
}

BusyCursor::~BusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

QCursor BusyCursor::cursor()
{
    const QPixmap picture = Pictures::cursor(CURSOR_BUSY, {32, 32}, qGuiApp->devicePixelRatio());
    if (picture.isNull()) {
        return QCursor(Qt::WaitCursor);
    }
    return QCursor(picture, 0, 0);
}

} // namespace stochord
