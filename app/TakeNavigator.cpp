/*
 * Holds the takes made so far and the one shown, and works out which tracks the next take repeats.
 * TracksToKeep runs before a take is generated and leaves its list in keeping_; Record then moves
 * that list into the new history entry, so the order of the two matters. Step and Select parse the
 * stored bytes again, which keeps currentTake_ in line with the history's position.
 */
#include "app/TakeNavigator.h"

#include "midi/TrackChunks.h"
#include "take/KeepRelease.h"
#include "take/TakeReader.h"

#include <chrono>

namespace stochord {

void TakeNavigator::Record(const Take& take, const std::string& midi)
{
    TakeRecord record;
    record.number = take.number;
    record.draws = take.draws;
    record.time = std::chrono::system_clock::now();
    record.midi = midi;
    record.tracks = song_.tracks;
    record.notes = take.noteCount();
    record.kept = std::move(keeping_);
    // A moved-from vector need not be empty, so it is cleared before the next take.
    keeping_.clear();
    history_.add(std::move(record));
    takesSoFar_ = std::max(takesSoFar_, take.number);
    currentTake_ = std::make_shared<const Take>(take);
}

void TakeNavigator::ForgetTakes()
{
    history_ = TakeHistory(history_.budget());
    currentTake_.reset();
    kept_.clear();
    keeping_.clear();
}

bool TakeNavigator::Step(long steps)
{
    if (!history_.step(steps))
        return false;
    readCurrent();
    return true;
}

bool TakeNavigator::Select(std::size_t position)
{
    if (!history_.select(position))
        return false;
    readCurrent();
    return true;
}

void TakeNavigator::readCurrent()
{
    // Reset first, so bytes that cannot be read leave no notes at all and not those of the take
    // shown before.
    currentTake_.reset();
    const TakeRecord* record = history_.current();
    if (record == nullptr)
        return;
    TakeReadResult read = readTake(record->midi);
    if (!read.ok)
        return;
    read.take.number = record->number;
    read.take.draws = record->draws;
    currentTake_ = std::make_shared<const Take>(std::move(read.take));
}

void TakeNavigator::SetKept(std::size_t track, bool kept)
{
    if (kept)
        kept_.insert(track);
    else
        kept_.erase(track);
}

void TakeNavigator::KeepAllBut(std::size_t track)
{
    kept_.clear();
    for (std::size_t i = 0; i < song_.tracks.count(); ++i)
        if (i != track)
            kept_.insert(i);
}

KeptTracks TakeNavigator::TracksToKeep(std::vector<std::string>& released)
{
    keeping_.clear();
    KeptTracks kept;
    const TakeRecord* record = history_.current();
    if (kept_.empty())
        return kept;
    if (record == nullptr) {
        kept_.clear();
        return kept;
    }
    const TrackChunks chunks = splitTrackChunks(record->midi);
    // Only the keeping branch advances the iterator; erase already returns the next one.
    for (auto it = kept_.begin(); it != kept_.end();) {
        const std::size_t track = *it;
        std::string reason;
        // Track chunks start at index 1: song track 2 is chunks[3], so at least four chunks are
        // needed.
        if (track >= song_.tracks.count() || track >= record->tracks.count() || !chunks.ok ||
            track + 1 >= chunks.chunks.size())
            reason = "it is no longer in the song";
        else
            reason = keepReleaseReason(record->tracks.at(track), song_.tracks.at(track));
        if (!reason.empty()) {
            released.push_back(keepReleaseMessage(track, reason));
            it = kept_.erase(it);
            continue;
        }
        kept.keep(track, chunks.chunks[track + 1]);
        // A track the shown take itself kept came from an earlier take: the
        // bytes are the same, and the file of the take shown holds them.
        keeping_.push_back({track, record->number});
        ++it;
    }
    return kept;
}

} // namespace stochord
