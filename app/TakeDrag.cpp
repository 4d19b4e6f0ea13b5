/*
 * Carries the take on show out of the window as a drag. An event filter on the view remembers a
 * left press that may begin a drag and, once the pointer has moved far enough, has the mime data
 * built and hands it to the starter. Building it thins out earlier drag files, writes the take's
 * bytes under a name made from the song's, and offers both the file's URL and the bytes. An empty
 * folder path ends this before a file is removed or written.
 */
#include "app/TakeDrag.h"

#include "app/SongView.h"
#include "io/ReplaceFile.h"
#include "take/TakeHistory.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace stochord {

namespace {

constexpr std::size_t kMostNameBytes = 120;
constexpr auto kKeepDragFilesFor = std::chrono::hours(24);

// The song's name as a file manager shows it: after the last separator of
// either kind (old song names carry backslashes), without the extension.
std::string songStem(const std::string& fileName)
{
    const auto slash = fileName.find_last_of("/\\");
    std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    // A dot in first place belongs to the name, so ".mid" stays whole, while "Waltz.old.sng"
    // becomes "Waltz.old".
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

// Bytes of the form 10xxxxxx carry on a character that an earlier byte began; a cut right before
// one would split that character.
bool isUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Replaces, shortens and trims, in that order. Nothing is left of a name made only of dots and
// blanks, and the caller then puts in its fallback.
std::string safeName(std::string name)
{
    for (char& c : name) {
        // Where char is signed, the bytes of multi-byte characters are negative and would pass for
        // control characters below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    }
    if (name.size() > kMostNameBytes) {
        std::size_t cut = kMostNameBytes;
        // If a three-byte character starts at byte 119, name[120] is a continuation byte, so the
        // cut moves back to 119 and the character goes as a whole.
        while (cut > 0 && isUtf8Continuation(name[cut]))
            --cut;
        name.erase(cut);
    }
    // Leading dots would hide the file; leading or trailing blanks are lost by some programs.
    const auto first = name.find_first_not_of(". ");
    if (first == std::string::npos)
        return {};
    name.erase(0, first);
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

// Our own directory and no link, or nothing.
bool isPrivateFolder(const std::filesystem::path& folder)
{
    // lstat looks at the link itself and not at its target, so a link to a directory fails the
    // directory test.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    return (info.st_mode & 077) == 0 || ::chmod(folder.c_str(), 0700) == 0;
}

} // namespace

std::string takeDragFileName(const std::string& songFileName, unsigned takeNumber)
{
    std::string name = safeName(songStem(songFileName));
    if (name.empty())
        name = "Untitled";
    // The byte limit was applied to the song's part alone, so a long name never costs the take
    // number or the extension.
    return name + " - take " + std::to_string(takeNumber) + ".mid";
}

std::filesystem::path takeDragFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty())
        return {};
    const std::filesystem::path base = cache.toStdString();
    std::error_code error;
    // The error is not looked at: without the base folder, the mkdir below fails with something
    // other than EEXIST and the result is empty.
    std::filesystem::create_directories(base, error);
    const std::filesystem::path folder = base / "drags";
    // EEXIST also covers a link or a plain file of that name, which is why the check below follows
    // in either case.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivateFolder(folder) ? folder : std::filesystem::path();
}

void removeOldTakeDragFiles(const std::filesystem::path& folder, std::size_t keep)
{
    struct Entry {
        std::filesystem::path path;
        std::filesystem::file_time_type written;
    };
    std::vector<Entry> files;
    std::error_code error;
    // If the folder cannot be opened, the error form yields an end iterator and the loop does not
    // run.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code entryError;
        // is_regular_file follows links, so links need the test of their own.
        if (entry.path().extension() != ".mid" || !entry.is_regular_file(entryError) || entry.is_symlink())
            continue;
        const auto written = entry.last_write_time(entryError);
        if (!entryError)
            files.push_back({entry.path(), written});
    }
    std::sort(files.begin(), files.end(),
              [](const Entry& a, const Entry& b) { return a.written > b.written; });
    const auto now = std::filesystem::file_time_type::clock::now();
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The newest come first, so the index is the rank: with keep at 20, files 0 to 19 stay
        // unless they are over a day old.
        if (i >= keep || now - files[i].written > kKeepDragFilesFor)
            std::filesystem::remove(files[i].path, error);
    }
}

std::unique_ptr<QMimeData> takeMimeData(const TakeRecord& take, const std::string& songFileName,
                                        const std::filesystem::path& folder)
{
    if (take.midi.empty() || folder.empty())
        return nullptr;
    // This runs before the new file is written, so with keep at 20 a drag can leave 21 files.
    removeOldTakeDragFiles(folder);
    const std::filesystem::path file = folder / takeDragFileName(songFileName, take.number);
    // The folder may have been open to others before it was made private:
    // what they left under this name (a link to someone's file, a file of
    // their own) is taken away, so the take never goes through it or onto it.
    struct stat info {};
    if (::lstat(file.c_str(), &info) == 0 && (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) &&
        ::unlink(file.c_str()) != 0)
        return nullptr;
    if (replaceFileContents(file, take.midi) != FileWriteResult::Ok)
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    // QByteArray copies the bytes here, so the data does not depend on the history still holding
    // the take.
    data->setData(QStringLiteral("audio/midi"),
                  QByteArray(take.midi.data(), static_cast<qsizetype>(take.midi.size())));
    return data;
}

// As a child of the view the source is deleted along with it, so nobody has to hold the pointer.
TakeDragSource::TakeDragSource(SongView& view, std::function<const TakeRecord*()> shownTake,
                               std::function<std::string()> songFileName)
    : QObject(&view), view_(view), shownTake_(std::move(shownTake)), songFileName_(std::move(songFileName))
{
    starter_ = [this](std::unique_ptr<QMimeData> data) {
        auto* drag = new QDrag(&view_);
        // The drag takes over the mime data, hence the release.
        drag->setMimeData(data.release());
        drag->exec(Qt::CopyAction, Qt::CopyAction);
    };
    view.installEventFilter(this);
}

bool TakeDragSource::StartsDrag(QPoint point, Qt::KeyboardModifiers modifiers) const
{
    const TakeRecord* take = shownTake_ ? shownTake_() : nullptr;
    if (take == nullptr || take->midi.empty())
        return false;
    // The ruler under the header seeks while a take plays; only the header drags.
    const bool header = point.y() >= 0 && point.y() < SongView::kHeaderHeight;
    return header || (modifiers & Qt::ControlModifier);
}

// Returns false except for the move that begins a drag, so the view still gets its presses,
// releases and other moves.
bool TakeDragSource::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &view_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        if (mouse->button() == Qt::LeftButton && StartsDrag(at, mouse->modifiers()))
            pressAt_ = at;
        else
            pressAt_.reset();
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!pressAt_ || !(mouse->buttons() & Qt::LeftButton))
            break;
        if ((mouse->position().toPoint() - *pressAt_).manhattanLength() < QApplication::startDragDistance())
            break;
        // Forgotten before the drag runs: the release that ends a drag may not arrive here, and a
        // leftover press would begin another drag at the next move.
        pressAt_.reset();
        startDrag();
        return true;
    }
    case QEvent::MouseButtonRelease:
        pressAt_.reset();
        break;
    default:
        break;
    }
    return false;
}

void TakeDragSource::startDrag()
{
    // Asked for again, as the take shown may have changed since the press.
    const TakeRecord* take = shownTake_ ? shownTake_() : nullptr;
    if (take == nullptr)
        return;
    auto data = takeMimeData(*take, songFileName_ ? songFileName_() : std::string(), takeDragFolder());
    if (data && starter_)
        starter_(std::move(data));
}

} // namespace stochord
