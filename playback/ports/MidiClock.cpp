#include "playback/ports/MidiClock.h"

#include <algorithm>
#include <cmath>

namespace stochord {

namespace {

// A pulse exactly on a frame is due at that frame whatever the sum rounds.
constexpr double kDueTolerance = 1e-9;

constexpr std::uint8_t kPulse = 0xF8;
constexpr std::uint8_t kStart = 0xFA;
constexpr std::uint8_t kContinue = 0xFB;
constexpr std::uint8_t kStop = 0xFC;
constexpr std::uint8_t kSongPosition = 0xF2;

void writeByte(MidiSink& out, std::uint32_t frame, std::uint8_t byte)
{
    static_cast<void>(out.write(frame, &byte, 1));
}

} // namespace

void MidiClock::stop(std::uint32_t frame, MidiSink& out)
{
    if (running_ && !announce_)
        writeByte(out, frame, kStop);
    running_ = false;
    announce_ = false;
}

void MidiClock::place(double quarters, MidiSink& out)
{
    // The receiver is told the sixteenth the first pulse falls on.
    const auto sixteenth = std::clamp<std::int64_t>(
        static_cast<std::int64_t>(std::ceil(quarters * 4 - kDueTolerance)), 0, kMostSixteenths);
    nextPulse_ = sixteenth * kPulsesPerSixteenth;
    if (sixteenth == 0) {
        announcement_ = kStart;
    } else {
        const std::uint8_t pointer[] = {kSongPosition, static_cast<std::uint8_t>(sixteenth & 0x7F),
                                        static_cast<std::uint8_t>(sixteenth >> 7)};
        static_cast<void>(out.write(0, pointer, sizeof pointer));
        announcement_ = kContinue;
    }
    announce_ = true;
    running_ = true;
}

void MidiClock::cycle(const TransportPosition& at, bool jumped, std::uint32_t frames, double sampleRate,
                      MidiSink& out)
{
    if (!at.rolling) {
        stop(0, out);
        return;
    }
    if (running_ && jumped)
        stop(0, out);
    if (!running_)
        place(at.quarters, out);
    if (at.quartersPerSecond <= 0 || sampleRate <= 0)
        return;
    const double framesPerQuarter = sampleRate / at.quartersPerSecond;
    while (true) {
        const double due = static_cast<double>(nextPulse_) / kPulsesPerQuarter;
        const double offset = std::ceil((due - at.quarters) * framesPerQuarter - kDueTolerance);
        // A pulse passed over (a position that moved on by more than a
        // pulse without a jump) goes at once, so that none is lost.
        const auto frame = static_cast<std::uint32_t>(std::max(offset, 0.0));
        if (!(offset < static_cast<double>(frames)))
            break;
        if (announce_) {
            writeByte(out, frame, announcement_);
            announce_ = false;
        }
        writeByte(out, frame, kPulse);
        ++nextPulse_;
    }
}

} // namespace stochord
