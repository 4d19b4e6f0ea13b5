#pragma once

#include <QObject>

#include <functional>
#include <string>

class QMimeData;
class QWidget;

namespace stochord {

// What a drop onto the main window would do with what it carries.
struct DroppedFile {
    enum class Kind { None, Song, MidiFile };
    Kind kind = Kind::None;
    std::string path;
};

// One local file whose name ends in .skd (a song) or .mid or .midi (a MIDI
// file), in any case; anything else, several files included, is no drop.
DroppedFile droppedFileOf(const QMimeData* data);

// Lets song files and MIDI files be dropped onto `frame` (the main window's
// frame) from other programs; everything else gets no drop cursor. The
// handlers run once the drop has ended, so the other program is not kept
// waiting while they ask their questions. Drags that start in this program
// (the song view's take) are not taken.
class SongDropTarget : public QObject {
public:
    using Handler = std::function<void(const std::string& path)>;
    SongDropTarget(QWidget& frame, Handler openSong, Handler learnMidi);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& frame_;
    Handler openSong_;
    Handler learnMidi_;
};

} // namespace stochord
