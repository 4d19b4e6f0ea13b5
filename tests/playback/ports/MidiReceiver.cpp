// A JACK MIDI client for the tests: one input port "receiver:input"; prints
// every event it receives as "FRAME: HEX BYTES", FRAME being the cycle's
// first frame plus the event's offset on the server's clock. The process
// thread hands events to the main thread through a ring buffer; the main
// thread prints them, a line at a time, until SIGTERM or SIGINT.
// With --transport, each cycle that brought events is first described by a
// line of the JACK transport as that cycle saw it:
//   "T CYCLE_START STATE FRAME BAR BEAT TICK TICKS_PER_BEAT BPM BEATS_PER_BAR BEAT_TYPE"
// (STATE 0 stopped, 1 rolling; "-" for the bar and the rest without a
// timebase master), so that a test can place each event against it.
// With --times, each event line ends in " @MICROS": when its frame is due on
// CLOCK_MONOTONIC_RAW, the clock Link keeps time by.
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <jack/transport.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

struct Received {
    std::uint32_t frame;
    std::uint8_t size; // 0: a transport line
    std::uint8_t bytes[3];
    jack_transport_state_t state;
    jack_position_t position;
    std::int64_t rawMicros; // the frame's time on CLOCK_MONOTONIC_RAW
};

jack_client_t* client = nullptr;
jack_port_t* input = nullptr;
jack_ringbuffer_t* ring = nullptr;
std::atomic<bool> stopping = false;
bool showTransport = false;
bool showTimes = false;

std::int64_t rawMicrosNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

int process(jack_nframes_t frames, void*)
{
    void* buffer = jack_port_get_buffer(input, frames);
    const jack_nframes_t start = jack_last_frame_time(client);
    const std::uint32_t count = jack_midi_get_event_count(buffer);
    if (showTransport && count > 0) {
        Received t{};
        t.frame = start;
        t.state = jack_transport_query(client, &t.position);
        if (jack_ringbuffer_write_space(ring) >= sizeof t)
            jack_ringbuffer_write(ring, reinterpret_cast<const char*>(&t), sizeof t);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0 || event.size > 3)
            continue;
        Received r{};
        r.frame = start + event.time;
        r.size = static_cast<std::uint8_t>(event.size);
        if (showTimes) {
            // JACK's clock and the raw one read together: only the distance from now is taken from JACK's.
            const auto fromNow = static_cast<std::int64_t>(jack_frames_to_time(client, r.frame)) -
                                 static_cast<std::int64_t>(jack_get_time());
            r.rawMicros = rawMicrosNow() + fromNow;
        }
        for (std::size_t b = 0; b < event.size; ++b)
            r.bytes[b] = event.buffer[b];
        if (jack_ringbuffer_write_space(ring) >= sizeof r)
            jack_ringbuffer_write(ring, reinterpret_cast<const char*>(&r), sizeof r);
    }
    return 0;
}

void stop(int)
{
    stopping = true;
}

} // namespace

int main(int argc, char** argv)
{
    const char* name = "receiver";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--transport") == 0)
            showTransport = true;
        else if (std::strcmp(argv[i], "--times") == 0)
            showTimes = true;
        else
            name = argv[i];
    }
    jack_status_t status{};
    client = jack_client_open(name, JackNoStartServer, &status);
    if (client == nullptr) {
        std::fprintf(stderr, "receiver: no JACK server\n");
        return 1;
    }
    ring = jack_ringbuffer_create(1 << 20);
    input = jack_port_register(client, "input", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client, process, nullptr);
    std::signal(SIGTERM, stop);
    std::signal(SIGINT, stop);
    if (input == nullptr || jack_activate(client) != 0) {
        std::fprintf(stderr, "receiver: cannot open its port\n");
        return 1;
    }
    std::printf("rate %u\n", jack_get_sample_rate(client));
    std::fflush(stdout);
    while (!stopping) {
        Received r;
        while (jack_ringbuffer_read_space(ring) >= sizeof r) {
            jack_ringbuffer_read(ring, reinterpret_cast<char*>(&r), sizeof r);
            if (r.size == 0) {
                const jack_position_t& p = r.position;
                std::printf("T %u %d %u", r.frame, r.state == JackTransportRolling ? 1 : 0, p.frame);
                if ((p.valid & JackPositionBBT) != 0)
                    std::printf(" %d %d %d %.17g %.17g %.9g %.9g\n", p.bar, p.beat, p.tick, p.ticks_per_beat,
                                p.beats_per_minute, static_cast<double>(p.beats_per_bar),
                                static_cast<double>(p.beat_type));
                else
                    std::printf(" -\n");
                continue;
            }
            std::printf("%u:", r.frame);
            for (int b = 0; b < r.size; ++b)
                std::printf(" %02x", r.bytes[b]);
            if (showTimes)
                std::printf(" @%lld", static_cast<long long>(r.rawMicros));
            std::printf("\n");
        }
        std::fflush(stdout);
        usleep(2000);
    }
    jack_client_close(client);
    return 0;
}
