#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QMimeData;

namespace stochord {

class SongView;
struct TakeRecord;

// The name a dragged take's file gets: "Song name - take 3.mid" from the
// song's file name (any folder and extension dropped; "Untitled" without
// one), with what file systems or file managers choke on replaced by '_'.
std::string takeDragFileName(const std::string& songFileName, unsigned takeNumber);

// Where dragged takes' files are written: a folder of the user's cache
// folder, made owner-only. Empty when it cannot be made safely (it is a link,
// or someone else's).
std::filesystem::path takeDragFolder();

// Files in `folder` left by earlier drags go once they are a day old, and
// beyond the newest `keep`; the receiving program has read them long before.
void removeOldTakeDragFiles(const std::filesystem::path& folder, std::size_t keep = 20);

// What a drag of `take` carries: its MIDI bytes written as a file in `folder`
// (as `text/uri-list`) and the same bytes as `audio/midi`, so a file manager
// copies the file and a program that reads the data needs no file. Null when
// the take has no bytes or the file cannot be written.
std::unique_ptr<QMimeData> takeMimeData(const TakeRecord& take, const std::string& songFileName,
                                        const std::filesystem::path& folder);

// Drags the song view's take out of the window: a press in the view's header
// line, or anywhere in the view with Ctrl held, followed by
// a move of the drag distance. Watches the view's events; the view itself
// knows nothing of it.
class TakeDragSource : public QObject {
public:
    // `shownTake` (the take the view shows, with its bytes; null: none) and
    // `songFileName` are asked for at each drag.
    TakeDragSource(SongView& view, std::function<const TakeRecord*()> shownTake,
                   std::function<std::string()> songFileName);

    // What starts the drag with the data; by default QDrag, copying.
    using Starter = std::function<void(std::unique_ptr<QMimeData>)>;
    void SetStarter(Starter starter) { starter_ = std::move(starter); }

    // Whether a press at `point` with `modifiers` may begin a drag.
    bool StartsDrag(QPoint point, Qt::KeyboardModifiers modifiers) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startDrag();

    SongView& view_;
    std::function<const TakeRecord*()> shownTake_;
    std::function<std::string()> songFileName_;
    Starter starter_;
    std::optional<QPoint> pressAt_;
};

} // namespace stochord
