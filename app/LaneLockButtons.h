#pragma once

#include <QObject>

#include <cstddef>
#include <functional>
#include <vector>

class QToolButton;

namespace stochord {

class SongView;
struct SongState;

// A lock button at the right end of each lane of the song view: checked,
// the lane's track is kept by the next Generate. The buttons follow the
// lanes as the view scrolls; they only show while there is a take to keep from.
// K on the view's selected lane clicks its button.
class LaneLockButtons : public QObject {
public:
    LaneLockButtons(SongView& view, const SongState& song, std::function<bool(std::size_t)> isKept,
                    std::function<void(std::size_t, bool)> setKept);

    // Places and checks the buttons anew (after a take, a keep, a song change).
    void Refresh();
    // The lock of track `track`, or null when it has none.
    QToolButton* Button(std::size_t track) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    SongView& view_;
    const SongState& song_;
    std::function<bool(std::size_t)> isKept_;
    std::function<void(std::size_t, bool)> setKept_;
    std::vector<QToolButton*> buttons_;
};

} // namespace stochord
