#include "playback/ports/MidiClock.h"

#include "transport/TakeFollower.h"

#include <algorithm>
#include <cmath>

namespace stochord {

namespace {

// As the take's events: a pulse exactly on a frame is due at that frame
// whatever the sum rounds.
constexpr double kDueTolerance = TakeFollower::kDueTolerance;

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
        static_cast<std::int64_t>(std::ceil(quarters * 4 - 4 * kDueTolerance)), 0, kMostSixteenths);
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
    // The rule the take's events are placed by: a pulse is due at the first
    // frame k whose position at + k × rate / sampleRate reaches it.
    const auto positionAt = [&](std::uint32_t k) {
        return at.quarters + static_cast<double>(k) * at.quartersPerSecond / sampleRate;
    };
    while (true) {
        const double due = static_cast<double>(nextPulse_) / kPulsesPerQuarter - kDueTolerance;
        const double guess = (due - at.quarters) * sampleRate / at.quartersPerSecond;
        if (!(guess < static_cast<double>(frames) + 2))
            break;
        // A pulse passed over (a position that moved on by more than a
        // pulse without a jump) goes at once, so that none is lost.
        std::uint32_t frame = guess <= 0 ? 0 : static_cast<std::uint32_t>(std::ceil(guess));
        while (frame > 0 && positionAt(frame - 1) >= due)
            --frame;
        while (frame < frames && positionAt(frame) < due)
            ++frame;
        if (frame >= frames)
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
