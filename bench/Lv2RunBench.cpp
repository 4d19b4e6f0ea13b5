// What the plug-in's run() costs per block: 256 frames at 48 kHz (5.33 ms)
// over five minutes of the benchmark song's take (100 tracks of 999
// measures of sixteenths, 1,598,400 notes), at 120 and 233 beats a minute.
// The instance is driven as a host drives it: the song set by patch:Set,
// read and its take made by the worker, then a time:Position and block
// after block; each run() is timed alone, and the median and the worst are
// printed with their share of the block.
//
//   cmake --preset release && cmake --build --preset release --target lv2_run_bench
//   build/release/bench/lv2_run_bench

#include "bench/BenchSongs.h"
#include "lv2/Generator.h"
#include "songfile/SongFile.h"

#include <lv2/atom/forge.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace stochord;

// A double, so kBlock / kRate further down divides as floating point and gives the block's length
// in seconds.
constexpr double kRate = 48000;
constexpr std::uint32_t kBlock = 256;

// Host and worker in one thread: what the generator schedules during run() is queued, and
// runBlock() carries it out afterwards. The handles given to the generator point into this object,
// which therefore has to stay at one address for its whole life.
class BenchHost {
public:
    BenchHost() : control_(1 << 16), output_(1 << 16)
    {
        map_.handle = this;
        map_.map = [](LV2_URID_Map_Handle h, const char* uri) {
            // Numbers start at 1 because LV2 reserves 0 for "no URID". emplace keeps an existing
            // entry, so a URI always gets the same number: the first one mapped is 1, the second
            // 2, and asking for the first again gives 1.
            auto& ids = static_cast<BenchHost*>(h)->ids_;
            return ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1)).first->second;
        };
        schedule_.handle = this;
        schedule_.schedule_work = [](LV2_Worker_Schedule_Handle h, std::uint32_t size, const void* data) {
            // The request is copied, since its data need only last for the duration of this call
            // while the work is done later.
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            static_cast<BenchHost*>(h)->requests_.emplace_back(bytes, bytes + size);
            return LV2_WORKER_SUCCESS;
        };
        features_ = {{LV2_URID__map, &map_}, {LV2_WORKER__schedule, &schedule_}};
        // LV2 passes features as an array of pointers ended by a null one.
        const LV2_Feature* list[] = {&features_[0], &features_[1], nullptr};
        generator_ = lv2::Generator::create(kRate, list);
        // The generator keeps these addresses between runs, so neither buffer may be resized once
        // connected.
        generator_->connect(lv2::Port::Control, control_.data());
        generator_->connect(lv2::Port::Output, output_.data());
        generator_->connect(lv2::Port::Take, &take_);
        lv2_atom_forge_init(&forge_, &map_);
        startControl();
    }
    // The body runs before the members are destroyed, so the map, features and buffers still exist
    // while the generator goes.
    ~BenchHost() { delete generator_; }

    LV2_URID map(const char* uri) { return map_.map(map_.handle, uri); }
    LV2_Atom_Forge& forge() { return forge_; }

    // One run(), timed (wall and this thread's CPU); then the worker's
    // requests and answers, untimed.
    double runBlock(double* cpu = nullptr)
    {
        // Closes the sequence that startControl() opened; anything the caller forged since then is
        // this block's input.
        lv2_atom_forge_pop(&forge_, &frame_);
        auto* out = reinterpret_cast<LV2_Atom_Sequence*>(output_.data());
        // By LV2 convention an output atom's size holds the room available when run() starts, here
        // 65536 - 8 = 65528 bytes, and the size written when it returns. It is set again for each
        // block because the last run replaced it.
        out->atom.size = static_cast<std::uint32_t>(output_.size() - sizeof(LV2_Atom));
        timespec cpuStart{};
        timespec cpuEnd{};
        // The CPU clock is read outside the wall clock's interval, so these two system calls don't
        // count towards the wall time.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuStart);
        const auto start = std::chrono::steady_clock::now();
        generator_->run(kBlock);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuEnd);
        if (cpu)
            *cpu = double(cpuEnd.tv_sec - cpuStart.tv_sec) + double(cpuEnd.tv_nsec - cpuStart.tv_nsec) * 1e-9;
        events_ += countEvents(out);
        // Repeats until nothing is queued, since a response may schedule further work.
        while (!requests_.empty()) {
            std::vector<std::vector<std::uint8_t>> requests;
            // Swapped out first: work() may append to requests_, which would invalidate a loop
            // running over it.
            requests.swap(requests_);
            for (const auto& r : requests) {
                generator_->work(
                    [](LV2_Worker_Respond_Handle h, std::uint32_t size, const void* data) {
                        const auto* bytes = static_cast<const std::uint8_t*>(data);
                        static_cast<BenchHost*>(h)->responses_.emplace_back(bytes, bytes + size);
                        return LV2_WORKER_SUCCESS;
                    },
                    this, static_cast<std::uint32_t>(r.size()), r.data());
            }
            for (const auto& r : responses_)
                generator_->workResponse(static_cast<std::uint32_t>(r.size()), r.data());
            responses_.clear();
        }
        // Empties the input, so an event reaches one block only, and leaves the sequence open for
        // the caller's next events.
        startControl();
        return spent.count();
    }

    std::uint64_t events() const { return events_; }

private:
    void startControl()
    {
        lv2_atom_forge_set_buffer(&forge_, control_.data(), control_.size());
        // The forge holds a pointer to frame_ until the pop in runBlock(), so it has to be a
        // member and not a local. Unit 0 stamps events in audio frames.
        lv2_atom_forge_sequence_head(&forge_, &frame_, 0);
    }
    static std::uint64_t countEvents(const LV2_Atom_Sequence* out)
    {
        std::uint64_t n = 0;
        LV2_ATOM_SEQUENCE_FOREACH(out, event)
        {
            static_cast<void>(event);
            ++n;
        }
        return n;
    }

    std::map<std::string, LV2_URID> ids_;
    LV2_URID_Map map_{};
    LV2_Worker_Schedule schedule_{};
    std::vector<LV2_Feature> features_;
    lv2::Generator* generator_ = nullptr;
    alignas(8) std::vector<std::uint8_t> control_;
    alignas(8) std::vector<std::uint8_t> output_;
    float take_ = 1;
    LV2_Atom_Forge forge_{};
    LV2_Atom_Forge_Frame frame_{};
    std::vector<std::vector<std::uint8_t>> requests_;
    std::vector<std::vector<std::uint8_t>> responses_;
    std::uint64_t events_ = 0;
};

void measure(const std::string& song, double bpm)
{
    // A new host for each tempo, so no instance state carries over.
    BenchHost host;
    LV2_Atom_Forge& forge = host.forge();
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_frame_time(&forge, 0);
    lv2_atom_forge_object(&forge, &object, 0, host.map(LV2_PATCH__Set));
    lv2_atom_forge_key(&forge, host.map(LV2_PATCH__property));
    lv2_atom_forge_urid(&forge, host.map("urn:stochord:generator#song"));
    lv2_atom_forge_key(&forge, host.map(LV2_PATCH__value));
    lv2_atom_forge_path(&forge, song.c_str(), static_cast<std::uint32_t>(song.size() + 1));
    lv2_atom_forge_pop(&forge, &object);
    const auto loading = std::chrono::steady_clock::now();
    // The worker's part is done inside this call, so the song and its take are ready before the
    // first timed block. The value returned covers run() alone, hence the separate clock around
    // it.
    host.runBlock();
    const std::chrono::duration<double> loaded = std::chrono::steady_clock::now() - loading;

    // Sent once, with the first timed block; the later blocks get an empty input and the generator
    // carries the position on by itself.
    lv2_atom_forge_frame_time(&forge, 0);
    lv2_atom_forge_object(&forge, &object, 0, host.map(LV2_TIME__Position));
    lv2_atom_forge_key(&forge, host.map(LV2_TIME__bar));
    lv2_atom_forge_long(&forge, 0);
    lv2_atom_forge_key(&forge, host.map(LV2_TIME__barBeat));
    lv2_atom_forge_float(&forge, 0);
    lv2_atom_forge_key(&forge, host.map(LV2_TIME__beatsPerMinute));
    lv2_atom_forge_float(&forge, static_cast<float>(bpm));
    lv2_atom_forge_key(&forge, host.map(LV2_TIME__speed));
    lv2_atom_forge_float(&forge, 1);
    lv2_atom_forge_pop(&forge, &object);

    // 300 s × 48000 / 256 = 56250 blocks.
    const auto blocks = static_cast<std::size_t>(5 * 60 * kRate / kBlock);
    std::vector<double> times;
    std::vector<double> cpuTimes;
    // Reserved up front so that no reallocation falls between blocks.
    times.reserve(blocks);
    cpuTimes.reserve(blocks);
    for (std::size_t i = 0; i < blocks; ++i) {
        double cpu = 0;
        times.push_back(host.runBlock(&cpu));
        cpuTimes.push_back(cpu);
    }
    std::sort(times.begin(), times.end());
    // Taken separately from the wall times, so it may belong to a different block than the worst
    // one. A wall time far above it suggests the thread was waiting or preempted.
    const double worstCpu = *std::max_element(cpuTimes.begin(), cpuTimes.end());
    const double block = kBlock / kRate;
    const double median = times[times.size() / 2];
    // Integer arithmetic: 56250 * 999 / 1000 is index 56193, with 56 slower blocks after it.
    const double high = times[times.size() * 999 / 1000];
    const double worst = times.back();
    // The notes come in bursts (every track's at each sixteenth), so most
    // blocks send nothing: the 99.9th percentile is the block with a burst.
    std::printf(
        "%3.0f bpm: %zu blocks, %.1f events a block; run() median %.2f us (%.3f %% of the block), "
        "99.9th percentile %.1f us (%.2f %%), worst %.1f us (%.2f %%; CPU %.1f us, %.2f %%); song read "
        "and take made on the worker in %.2f s\n",
        bpm, blocks, double(host.events()) / double(blocks), median * 1e6, median / block * 100, high * 1e6,
        high / block * 100, worst * 1e6, worst / block * 100, worstCpu * 1e6, worstCpu / block * 100,
        loaded.count());
}

} // namespace

int main()
{
    // A writable array, because mkdtemp puts the real name in place of the X's.
    char dir[] = "/tmp/stochord-lv2-bench-XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    const std::string song = std::string(dir) + "/bench.skd";
    if (writeSongFile(song, bench::randomSong()) != SongWriteResult::Ok)
        return 1;
    for (const double bpm : {120.0, 233.0})
        measure(song, bpm);
    std::filesystem::remove_all(dir);
    return 0;
}
