/*
 * Lets a song or MIDI file be dropped onto a window. droppedFileOf judges the dragged data by file
 * name alone, the event filter uses it both to accept the drag and to read the drop, and the
 * matching handler gets the path once the drop is over.
 */
#include "app/SongDrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace stochord {

DroppedFile droppedFileOf(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    // Several files at once are refused as a whole, since only one song can be opened.
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return {};
    const QString path = urls.front().toLocalFile();
    DroppedFile dropped;
    if (path.endsWith(QLatin1String(".skd"), Qt::CaseInsensitive))
        dropped.kind = DroppedFile::Kind::Song;
    else if (path.endsWith(QLatin1String(".mid"), Qt::CaseInsensitive) ||
             path.endsWith(QLatin1String(".midi"), Qt::CaseInsensitive))
        dropped.kind = DroppedFile::Kind::MidiFile;
    else
        return {};
    dropped.path = path.toStdString();
    return dropped;
}

SongDropTarget::SongDropTarget(QWidget& frame, Handler openSong, Handler learnMidi)
    : QObject(&frame), frame_(frame), openSong_(std::move(openSong)), learnMidi_(std::move(learnMidi))
{
    frame.setAcceptDrops(true);
    frame.installEventFilter(this);
}

bool SongDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &frame_)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // A source that is not null means the drag began inside this program; only drags from
        // outside are taken.
        if (drag->source() == nullptr && droppedFileOf(drag->mimeData()).kind != DroppedFile::Kind::None) {
            // Copy is forced so that a source offering a move does not remove its file afterwards.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const DroppedFile dropped = droppedFileOf(drop->mimeData());
        if (drop->source() != nullptr || dropped.kind == DroppedFile::Kind::None) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        const Handler& handler = dropped.kind == DroppedFile::Kind::Song ? openSong_ : learnMidi_;
        // The handler waits for the event loop, so a dialog it opens does not hold up the drag's
        // source. It is captured by copy, and the timer is dropped if this object goes first.
        QTimer::singleShot(0, this, [handler, path = dropped.path] {
            if (handler)
                handler(path);
        });
        return true;
    }
    default:
        return false;
    }
}

} // namespace stochord
