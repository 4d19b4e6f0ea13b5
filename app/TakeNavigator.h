#pragma once

#include "generator/KeptTracks.h"
#include "model/SongState.h"
#include "take/Take.h"
#include "take/TakeHistory.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace stochord {

// The main window's takes: the history of every take since start-up, which
// one is shown, and which tracks the next Generate keeps. Moving through the
// history never touches the song; keeping reads the take shown.
class TakeNavigator {
public:
    explicit TakeNavigator(const SongState& song, std::size_t budget = TakeHistory::kDefaultBudget)
        : song_(song), history_(budget)
    {
    }

    // A take Generate has just written (its number already given), with its
    // file's bytes and the song's tracks as they are now; it becomes the one shown.
    void Record(const Take& take, const std::string& midi);

    const TakeHistory& History() const { return history_; }
    const TakeRecord* Current() const { return history_.current(); }
    // The notes of the take shown, read from its bytes once per move.
    const std::shared_ptr<const Take>& CurrentTake() const { return currentTake_; }
    // How many takes there were since start-up (the newest one's number).
    unsigned TakesSoFar() const { return takesSoFar_; }

    // Older (negative) or newer; false when there is none there.
    bool Step(long steps);
    bool Select(std::size_t position);

    bool IsKept(std::size_t track) const { return kept_.count(track) != 0; }
    void SetKept(std::size_t track, bool kept);
    // "Generate This Track Only": every other track of the song kept, this one not.
    void KeepAllBut(std::size_t track);
    void ReleaseAll() { kept_.clear(); }
    // Another song: its takes cannot be shown against it, so they go (the
    // numbering goes on, as the random source does).
    void ForgetTakes();
    std::vector<std::size_t> KeptTrackIndices() const { return {kept_.begin(), kept_.end()}; }

    // What the next Generate writes as the take shown wrote it. A kept track
    // that is no longer in the song, or whose settings changed since that
    // take, is released and one line saying why goes to `released`.
    KeptTracks TracksToKeep(std::vector<std::string>& released);

private:
    void readCurrent();

    const SongState& song_;
    TakeHistory history_;
    std::shared_ptr<const Take> currentTake_;
    unsigned takesSoFar_ = 0;
    std::set<std::size_t> kept_;
    // What the Generate under way keeps, for its record.
    std::vector<TakeRecord::Kept> keeping_;
};

} // namespace stochord
