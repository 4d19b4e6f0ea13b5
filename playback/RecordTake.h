#pragma once

#include <cstdint>
#include <filesystem>

namespace stochord {

class TakeFeed;

// Reads back the MIDI file Generate has just written, before it is played
// and deleted, and hands its notes to `feed` as the next take, with the
// random source's draw count before that Generate. A file that cannot be
// read or parsed gives no take; playing goes on regardless.
void recordTake(const std::filesystem::path& midiFile, std::uint32_t drawsBefore, TakeFeed& feed);

} // namespace stochord
