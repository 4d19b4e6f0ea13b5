#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace stochord::fuzz {

// Walks a Standard MIDI File the way a strict reader of the format would,
// written apart from the generator so that it shares none of its mistakes:
// the header chunk, then exactly the header's number of track chunks and
// nothing after them; in each chunk every event inside the chunk's length,
// data bytes below 128 wherever the format wants a data byte, running status
// only after a channel message, and the end-of-track event last.
class MidiFileWalker {
public:
    explicit MidiFileWalker(std::string_view bytes);

    // The first thing wrong with the file, or an empty text.
    const std::string& problem() const { return problem_; }

    unsigned format() const { return format_; }
    unsigned trackCount() const { return trackCount_; }
    unsigned division() const { return division_; }
    // Note-on messages (0x9n), those with velocity 0 included.
    std::uint64_t noteOns() const { return noteOns_; }

private:
    bool walk();
    bool walkTrack(std::size_t end);
    bool walkChannelMessage(std::uint8_t status, std::size_t end);

    bool readByte(std::size_t end, std::uint8_t& byte);
    bool readDataByte(std::size_t end, std::uint8_t& byte);
    bool readVarLen(std::size_t end, std::uint32_t& value);
    bool readBigEndian(unsigned width, std::uint32_t& value);
    bool fail(std::string problem);

    std::string_view bytes_;
    std::size_t at_ = 0;
    std::string problem_;
    unsigned format_ = 0;
    unsigned trackCount_ = 0;
    unsigned division_ = 0;
    std::uint64_t noteOns_ = 0;
};

} // namespace stochord::fuzz
