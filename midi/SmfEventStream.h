#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string_view>

namespace stochord {

// What a track chunk holds, event by event, told as SmfEventStream reads it.
// Ticks count from the start of the chunk.
class SmfEventListener {
public:
    virtual ~SmfEventListener() = default;
    // `chunk` counts the track chunks from 0.
    virtual void trackBegin(std::size_t /*chunk*/) {}
    virtual void noteOn(std::uint32_t /*tick*/, std::uint8_t /*channel*/, std::uint8_t /*key*/,
                        std::uint8_t /*velocity*/)
    {
    }
    // A note-off, or a note-on of velocity 0.
    virtual void noteOff(std::uint32_t /*tick*/, std::uint8_t /*channel*/, std::uint8_t /*key*/) {}
    virtual void program(std::uint32_t /*tick*/, std::uint8_t /*channel*/, std::uint8_t /*program*/) {}
    // Every other channel message: key and channel pressure, controllers,
    // pitch bend; `status` with its channel.
    virtual void otherMessage(std::uint32_t /*tick*/, std::uint8_t /*status*/, std::uint8_t /*data1*/,
                              std::uint8_t /*data2*/)
    {
    }
    virtual void sysEx(std::uint32_t /*tick*/) {}
    // A meta event other than the end of track; `data` is its first
    // kMaxMetaData bytes.
    virtual void meta(std::uint32_t /*tick*/, std::uint8_t /*type*/, std::string_view /*data*/) {}
    virtual void trackEnd(std::uint32_t /*tick*/) {}
    // True once nothing later can matter: the rest of the bytes is passed over unread.
    virtual bool done() const { return false; }
};

// Reads a Standard MIDI File from its bytes as they are handed over, in
// order, holding none of them: a take can be counted as it is written,
// however large. A track chunk ends at its end-of-track event, not at its
// length, which a writer may fill in only later.
class SmfEventStream {
public:
    static constexpr std::size_t kMaxMetaData = 16;

    // From the file's header, or from a track chunk's ("MTrk", its length).
    enum class Start { FileHeader, TrackChunk };

    SmfEventStream(SmfEventListener& listener, Start start);

    // False once the bytes are not a MIDI file's (problem() says why); the
    // rest is then ignored.
    bool feed(const char* bytes, std::size_t size);

    bool broken() const { return !problem_.empty(); }
    std::string_view problem() const { return problem_; }
    // True between chunks: every chunk begun was read to its end.
    bool betweenChunks() const { return state_ == State::ChunkHeader && got_ == 0; }
    std::size_t chunksEnded() const { return chunksEnded_; }
    std::uint16_t format() const { return format_; }
    std::uint16_t division() const { return division_; }

private:
    enum class State { FileHeader, ChunkHeader, Delta, Status, Data, MetaType, Length, Skip };

    void fail(std::string_view problem);
    void byte(std::uint8_t b);
    void beginEvent();
    void channelMessage();

    SmfEventListener& listener_;
    State state_;
    std::string_view problem_;
    std::array<std::uint8_t, 14> header_{};
    std::size_t got_ = 0;
    std::uint16_t format_ = 0;
    std::uint16_t division_ = 0;
    std::size_t chunk_ = 0;
    std::size_t chunksEnded_ = 0;
    std::uint64_t tick_ = 0;
    std::uint32_t number_ = 0; // the variable-length quantity being read
    int numberBytes_ = 0;
    std::uint8_t running_ = 0;
    std::uint8_t status_ = 0;
    std::array<std::uint8_t, 2> data_{};
    std::size_t dataGot_ = 0;
    // The event whose length is being read, or skipped: 0xF0 SysEx, 0xFF meta.
    std::uint8_t lengthOf_ = 0;
    std::uint8_t metaType_ = 0;
    std::uint32_t skipLeft_ = 0;
    std::array<char, kMaxMetaData> meta_{};
    std::size_t metaGot_ = 0;
};

// The stream a MIDI writer writes into, handing every byte to an
// SmfEventStream once. It may be positioned back, as a writer does to fill
// in a chunk's length: bytes written over ones already read are dropped.
class SmfEventStreamBuf : public std::streambuf {
public:
    explicit SmfEventStreamBuf(SmfEventStream& stream) : stream_(stream) {}

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int_type overflow(int_type c) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type target, std::ios_base::openmode which) override;

private:
    SmfEventStream& stream_;
    std::uint64_t position_ = 0;
    std::uint64_t end_ = 0;
};

} // namespace stochord
