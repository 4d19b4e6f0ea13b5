#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace stochord {

// The bytes of a MIDI file, read in order from any offset: either bytes in
// memory or a file read through a buffer of kBufferBytes, so that a file is
// never held whole. Reading is confined to a range set by seek(); a read
// past its end, or one the system fails, gives false.
class SmfInput {
public:
    static constexpr std::size_t kBufferBytes = 64 * 1024;

    explicit SmfInput(std::string_view bytes);
    // `fd` stays the caller's; `size` is what it holds.
    SmfInput(int fd, std::uint64_t size);

    std::uint64_t size() const { return size_; }
    std::uint64_t position() const { return bufferStart_ + static_cast<std::uint64_t>(cur_ - base_); }
    std::uint64_t remaining() const { return limit_ - position(); }

    // Reads from `position` on, up to `limit` (both within size()).
    void seek(std::uint64_t position, std::uint64_t limit);

    bool byte(std::uint8_t& out)
    {
        if (cur_ == end_ && !fill())
            return false;
        out = *cur_++;
        return true;
    }

    bool peek(std::uint8_t& out)
    {
        if (cur_ == end_ && !fill())
            return false;
        out = *cur_;
        return true;
    }

    // Copies `count` bytes; false, and nothing certain in `out`, when fewer remain.
    bool read(char* out, std::size_t count);
    bool skip(std::uint64_t count);

    // The system's reason when reading the file failed (or it shrank); 0 when it did not.
    int readError() const { return error_; }

private:
    bool fill();
    void clampEnd();

    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t limit_ = 0;
    std::vector<unsigned char> buffer_;
    std::size_t loaded_ = 0;        // bytes of the file in the buffer (all of them, in memory)
    std::uint64_t bufferStart_ = 0; // the file offset of base_[0]
    const unsigned char* base_ = nullptr;
    const unsigned char* cur_ = nullptr;
    const unsigned char* end_ = nullptr; // the end of what may be read without filling
    int error_ = 0;
};

} // namespace stochord
