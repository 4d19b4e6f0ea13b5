/*
 * Stores the kept chunks in a vector indexed by track, where an empty string means the track is
 * not kept, and holds count_ equal to the number of non-empty slots.
 */
#include "generator/KeptTracks.h"

namespace stochord {

void KeptTracks::keep(std::size_t track, std::string_view chunk)
{
    if (chunk.empty()) {
        release(track);
        return;
    }
    if (track >= chunks_.size())
        chunks_.resize(track + 1);
    // Tested before the slot is filled, so replacing a chunk already kept does not count it twice.
    if (chunks_[track].empty())
        ++count_;
    chunks_[track].assign(chunk);
}

void KeptTracks::keep(std::size_t track, std::string&& chunk)
{
    if (chunk.empty()) {
        release(track);
        return;
    }
    if (track >= chunks_.size())
        chunks_.resize(track + 1);
    if (chunks_[track].empty())
        ++count_;
    chunks_[track] = std::move(chunk);
}

void KeptTracks::release(std::size_t track)
{
    if (!keeps(track))
        return;
    chunks_[track].clear();
    chunks_[track].shrink_to_fit();
    --count_;
}

std::string_view KeptTracks::chunk(std::size_t track) const
{
    // The view points into the stored string, so a later keep or release of this track invalidates
    // it.
    return keeps(track) ? std::string_view(chunks_[track]) : std::string_view();
}

std::vector<std::size_t> KeptTracks::tracks() const
{
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < chunks_.size(); ++i)
        if (!chunks_[i].empty())
            kept.push_back(i);
    return kept;
}

} // namespace stochord
