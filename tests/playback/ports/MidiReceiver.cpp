// A JACK MIDI client for the tests: one input port "receiver:input"; prints
// every event it receives as "FRAME: HEX BYTES", FRAME being the cycle's
// first frame plus the event's offset on the server's clock. The process
// thread hands events to the main thread through a ring buffer; the main
// thread prints them, a line at a time, until SIGTERM or SIGINT.
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

namespace {

struct Received {
    std::uint32_t frame;
    std::uint8_t size;
    std::uint8_t bytes[3];
};

jack_client_t* client = nullptr;
jack_port_t* input = nullptr;
jack_ringbuffer_t* ring = nullptr;
std::atomic<bool> stopping = false;

int process(jack_nframes_t frames, void*)
{
    void* buffer = jack_port_get_buffer(input, frames);
    const jack_nframes_t start = jack_last_frame_time(client);
    const std::uint32_t count = jack_midi_get_event_count(buffer);
    for (std::uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0 || event.size > 3)
            continue;
        Received r{start + event.time, static_cast<std::uint8_t>(event.size), {0, 0, 0}};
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
    const char* name = argc > 1 ? argv[1] : "receiver";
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
            std::printf("%u:", r.frame);
            for (int b = 0; b < r.size; ++b)
                std::printf(" %02x", r.bytes[b]);
            std::printf("\n");
        }
        std::fflush(stdout);
        usleep(2000);
    }
    jack_client_close(client);
    return 0;
}
