#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/log/log.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace stochord::test {

// One MIDI event the plug-in sent, at a frame counted from the first block.
struct PluginEvent {
    std::uint64_t frame;
    std::vector<std::uint8_t> bytes;
    bool operator==(const PluginEvent&) const = default;
};
void PrintTo(const PluginEvent& event, std::ostream* out);

// What the host tells of its transport in a time:Position object.
struct HostPosition {
    std::int64_t bar = 0; // from 0, as hosts count
    double barBeat = 0;
    double beatsPerBar = 4;
    std::int32_t beatUnit = 4;
    double beatsPerMinute = 120;
    double speed = 1;
};

// A host of the tests' own on lilv: the plug-in from the build tree's
// bundle, a URID map, a worker run in the host's thread after each block
// (as a host without a worker thread does), the log kept, state saved and
// restored through lilv, and blocks run one by one with events forged into
// the control port.
class LilvTestHost {
public:
    explicit LilvTestHost(double rate = 48000, std::uint32_t outputCapacity = 1 << 16);
    ~LilvTestHost();
    LilvTestHost(const LilvTestHost&) = delete;
    LilvTestHost& operator=(const LilvTestHost&) = delete;

    bool instantiated() const { return instance_ != nullptr; }

    // Events for the next block, at a frame of it.
    void queuePosition(std::uint32_t frame, const HostPosition& position);
    void queueSong(std::uint32_t frame, const std::string& path);
    void queueGet(std::uint32_t frame);
    void setTake(float take) { take_ = take; }

    // Runs one block, then the worker's requests and its answers. With
    // `countAllocations`, the calls into operator new during run() and
    // work_response() are added to allocationsInRun().
    void runBlock(std::uint32_t frames, bool countAllocations = false);

    // Blocks until the worker has nothing left (no block's MIDI is kept).
    void settle();

    const std::vector<PluginEvent>& midi() const { return midi_; }
    void clearMidi() { midi_.clear(); }
    // The song paths of the patch:Set messages the plug-in sent.
    const std::vector<std::string>& songReplies() const { return songReplies_; }
    const std::vector<std::string>& log() const { return log_; }
    std::uint64_t frame() const { return frame_; }
    std::size_t allocationsInRun() const { return allocations_; }
    // The most bytes the plug-in's output sequence held after a block.
    std::uint32_t largestOutput() const { return largestOutput_; }

    // lilv's state of the instance saved into `dir`, and restored from there
    // into this host's instance.
    void saveState(const std::string& dir);
    bool restoreState(const std::string& dir);

    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID urid);

private:
    static LV2_Worker_Status schedule(LV2_Worker_Schedule_Handle handle, std::uint32_t size,
                                      const void* data);
    static LV2_Worker_Status respond(LV2_Worker_Respond_Handle handle, std::uint32_t size, const void* data);
    void runWorker();
    void readOutput();
    void startControl();

    double rate_;
    LilvWorld* world_ = nullptr;
    const LilvPlugin* plugin_ = nullptr;
    LilvInstance* instance_ = nullptr;
    const LV2_Worker_Interface* worker_ = nullptr;

    std::map<std::string, LV2_URID> ids_;
    std::vector<std::string> uris_{""};
    LV2_URID_Map map_{};
    LV2_URID_Unmap unmap_{};
    LV2_Worker_Schedule schedule_{};
    LV2_Log_Log log_feature_{};
    std::vector<LV2_Feature> featureList_;
    std::vector<const LV2_Feature*> features_;

    // Fixed room for the worker's queues, so that scheduling from run()
    // allocates nothing of the host's that the count would see.
    struct Message {
        std::uint32_t size = 0;
        alignas(8) std::array<std::uint8_t, 8192> bytes{};
    };
    std::vector<Message> requests_;
    std::size_t requestCount_ = 0;
    std::vector<Message> responses_;
    std::size_t responseCount_ = 0;

    std::vector<std::uint8_t> control_;
    LV2_Atom_Forge forge_{};
    LV2_Atom_Forge_Frame sequenceFrame_{};
    std::vector<std::uint8_t> output_;
    std::uint32_t outputCapacity_;
    float take_ = 1;

    std::uint64_t frame_ = 0;
    std::vector<PluginEvent> midi_;
    std::vector<std::string> songReplies_;
    std::vector<std::string> log_;
    std::size_t allocations_ = 0;
    std::uint32_t largestOutput_ = 0;

    friend int hostLog(LV2_Log_Handle, LV2_URID, const char*, ...);
};

} // namespace stochord::test
