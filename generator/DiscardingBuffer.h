#pragma once

#include <algorithm>
#include <ios>
#include <streambuf>

namespace stochord {

// Takes every byte and keeps none, but knows where it is, because the MIDI
// writer goes back to fill in each chunk's length. The bytes land in a small
// scratch area first, so most of them cost no virtual call. What a take is
// drawn into when only its draws matter: the takes before the one wanted, a
// kept track's own notes.
class DiscardingBuffer : public std::streambuf {
public:
    DiscardingBuffer() { setp(scratch_, scratch_ + sizeof scratch_); }

protected:
    int_type overflow(int_type c) override
    {
        settle(position());
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            settle(position() + 1);
        return traits_type::not_eof(c);
    }

    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode which) override
    {
        const off_type here = position();
        end_ = std::max(end_, here);
        const off_type base = way == std::ios_base::beg ? 0 : way == std::ios_base::cur ? here : end_;
        return seekpos(pos_type(base + offset), which);
    }

    pos_type seekpos(pos_type target, std::ios_base::openmode) override
    {
        end_ = std::max(end_, position());
        if (off_type(target) < 0 || off_type(target) > end_)
            return pos_type(off_type(-1));
        settle(off_type(target));
        return target;
    }

private:
    off_type position() const { return start_ + (pptr() - pbase()); }

    // Makes `at` the current position with an empty scratch area.
    void settle(off_type at)
    {
        end_ = std::max(end_, at);
        start_ = at;
        setp(scratch_, scratch_ + sizeof scratch_);
    }

    char scratch_[4096];
    off_type start_ = 0;
    off_type end_ = 0;
};

} // namespace stochord
