#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace stochord {

// Tracks a Generate writes as an earlier take wrote them: for each kept
// track (by its index in the song) the whole track chunk of that take's MIDI
// file, copied byte for byte in place of the one drawn. A kept track is still
// drawn, into nothing, so every other track gets the very values it would
// get without the keeping.
class KeptTracks {
public:
    // `chunk` is a whole track chunk ("MTrk", length, events).
    void keep(std::size_t track, std::string_view chunk);
    void keep(std::size_t track, std::string&& chunk);
    void release(std::size_t track);

    bool keeps(std::size_t track) const { return track < chunks_.size() && !chunks_[track].empty(); }
    // The kept chunk of `track`; empty when it is drawn.
    std::string_view chunk(std::size_t track) const;
    bool empty() const { return count_ == 0; }
    std::size_t count() const { return count_; }
    // The kept tracks' indices, ascending.
    std::vector<std::size_t> tracks() const;

private:
    std::vector<std::string> chunks_;
    std::size_t count_ = 0;
};

} // namespace stochord
