/*
 * Carries a MIDI file's bytes through a size-capped read and a parse, stamps the take with the
 * draw count and publishes it; either failure returns before the feed is touched.
 */
#include "playback/RecordTake.h"

#include "io/ReadFile.h"
#include "midi/SmfReader.h"
#include "take/TakeFeed.h"
#include "take/TakeReader.h"

#include <string>

namespace stochord {

void recordTake(const std::filesystem::path& midiFile, std::uint32_t drawsBefore, TakeFeed& feed)
{
    std::string bytes;
    if (readFileContents(midiFile, bytes, {true, kMaxSmfBytes}) != FileReadResult::Ok)
        return;
    TakeReadResult read = readTake(bytes);
    if (!read.ok)
        return;
    read.take.draws = drawsBefore;
    feed.publishTake(std::move(read.take), bytes);
}

} // namespace stochord
