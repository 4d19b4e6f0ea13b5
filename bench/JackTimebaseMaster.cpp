// A DAW-like JACK timebase master for the transport benchmark: 4/4, its bar,
// beat and tick computed each cycle from a tempo map of its own (exact, not
// summed cycle by cycle), so that its position never drifts from its frames.
//
//   jack_timebase_master TICKS_PER_BEAT BPM [QUARTER:BPM ...]
//
// Each QUARTER:BPM changes the tempo at the first cycle that starts at or
// after that quarter note, keeping the position where it is. On standard
// input "play" and "stop" start and stop the transport, "quit" ends. Each
// tempo change is printed as "change FRAME QUARTERS BPM" (the transport frame
// it took effect at and the position there), so that a test can compute
// every event's ideal frame.
#include <jack/jack.h>
#include <jack/transport.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Change {
    double quarters;
    double bpm;
};

struct Segment {
    jack_nframes_t frame = 0; // the transport frame it starts at
    double quarters = 0;      // the position there
    double bpm = 120;
};

double ticksPerBeat = 1920;
double sampleRate = 48000;
std::vector<Change> changes;
std::size_t nextChange = 0;
Segment segment;
// Written by the timebase callback, printed by the main thread at the end.
constexpr std::size_t kMostChanges = 64;
Segment applied[kMostChanges];
std::atomic<std::size_t> appliedCount = 0;

double quartersAt(jack_nframes_t frame)
{
    return segment.quarters + (static_cast<double>(frame) - segment.frame) * segment.bpm / 60 / sampleRate;
}

void timebase(jack_transport_state_t, jack_nframes_t, jack_position_t* pos, int, void*)
{
    double quarters = quartersAt(pos->frame);
    if (nextChange < changes.size() && nextChange < kMostChanges &&
        quarters >= changes[nextChange].quarters) {
        segment = Segment{pos->frame, quarters, changes[nextChange].bpm};
        applied[nextChange++] = segment;
        appliedCount.store(nextChange);
    }
    const double beats = quarters; // 4/4: a beat is a quarter
    const double bar = std::floor(beats / 4);
    const double inBar = beats - bar * 4;
    const double beat = std::floor(inBar);
    pos->valid = JackPositionBBT;
    pos->bar = static_cast<std::int32_t>(bar) + 1;
    pos->beat = static_cast<std::int32_t>(beat) + 1;
    pos->tick = static_cast<std::int32_t>(std::floor((inBar - beat) * ticksPerBeat));
    pos->bar_start_tick = bar * 4 * ticksPerBeat;
    pos->beats_per_bar = 4;
    pos->beat_type = 4;
    pos->ticks_per_beat = ticksPerBeat;
    pos->beats_per_minute = segment.bpm;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: jack_timebase_master TICKS_PER_BEAT BPM [QUARTER:BPM ...]\n");
        return 2;
    }
    ticksPerBeat = std::atof(argv[1]);
    segment.bpm = std::atof(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const std::string word = argv[i];
        const auto colon = word.find(':');
        if (colon == std::string::npos)
            return 2;
        changes.push_back(
            {std::atof(word.substr(0, colon).c_str()), std::atof(word.substr(colon + 1).c_str())});
    }
    jack_status_t status{};
    jack_client_t* client = jack_client_open("timebase-master", JackNoStartServer, &status);
    if (client == nullptr) {
        std::fprintf(stderr, "timebase master: no JACK server\n");
        return 1;
    }
    sampleRate = jack_get_sample_rate(client);
    if (jack_set_timebase_callback(client, 0, timebase, nullptr) != 0 || jack_activate(client) != 0) {
        std::fprintf(stderr, "timebase master: cannot become the master\n");
        return 1;
    }
    jack_transport_stop(client);
    jack_transport_locate(client, 0);
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "play")
            jack_transport_start(client);
        else if (line == "stop")
            jack_transport_stop(client);
        else if (line == "quit")
            break;
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    for (std::size_t i = 0; i < appliedCount.load(); ++i)
        std::printf("change %u %.17g %.17g\n", applied[i].frame, applied[i].quarters, applied[i].bpm);
    std::fflush(stdout);
    jack_client_close(client);
    return 0;
}
