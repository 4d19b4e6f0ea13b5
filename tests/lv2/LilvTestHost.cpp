/*
 * Plays the part of an LV2 host on one thread: loads the plugin through lilv, feeds it control
 * events, runs it block by block and collects what it sends back. Events are queued into a control
 * sequence that stays open until runBlock closes it, runs the plugin, reads its output, carries
 * out the work it scheduled, hands the answers back and opens the next sequence. Worker requests
 * and responses wait in two arrays of fixed size with a count each. Allocations are counted around
 * the plugin's run and its work_response calls, not around the work itself.
 */
#include "LilvTestHost.h"

#include "AllocationCounter.h"

#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace stochord::test {

// Found by GoogleTest when it prints a failed comparison: frame 48 with bytes 0x90 0x3c 0x64
// appears as "48: 90 3c 64". The cast to int keeps a byte from being printed as a character.
void PrintTo(const PluginEvent& event, std::ostream* out)
{
    *out << event.frame << ":";
    for (const std::uint8_t b : event.bytes)
        *out << ' ' << std::hex << int(b) << std::dec;
}

int hostLog(LV2_Log_Handle handle, LV2_URID, const char* format, ...)
{
    auto* host = static_cast<LilvTestHost*>(handle);
    char line[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    host->log_.emplace_back(line);
    return n;
}

namespace {

int hostLogV(LV2_Log_Handle handle, LV2_URID type, const char* format, va_list args)
{
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
    // A va_list cannot be passed on to a function that takes variable arguments, so the text is
    // formatted here and sent through "%s", which keeps a percent sign in it from being read as a
    // format again.
    return hostLog(handle, type, "%s", line);
}

const void* portValue(const char* symbol, void* user, std::uint32_t* size, std::uint32_t* type)
{
    // user is the pair made by saveState: the host to map the type, the float to read. A port
    // other than "take" gives null.
    auto* host = static_cast<std::pair<LilvTestHost*, float*>*>(user);
    if (std::strcmp(symbol, "take") != 0)
        return nullptr;
    *size = sizeof(float);
    *type = host->first->map(LV2_ATOM__Float);
    return host->second;
}

// Here user is the float itself, as restoreState passes it, not the pair that portValue gets.
void setPortValue(const char* symbol, void* user, const void* value, std::uint32_t size, std::uint32_t)
{
    if (std::strcmp(symbol, "take") == 0 && size == sizeof(float))
        std::memcpy(static_cast<float*>(user), value, sizeof(float));
}

} // namespace

LilvTestHost::LilvTestHost(double rate, std::uint32_t outputCapacity)
    : rate_(rate), requests_(64), responses_(64), control_(1 << 16), output_(outputCapacity + 64),
      outputCapacity_(outputCapacity)
{
    // The plugin gets this address as the handle of its callbacks, so the host must stay in place
    // while the instance lives.
    map_.handle = this;
    map_.map = [](LV2_URID_Map_Handle h, const char* uri) { return static_cast<LilvTestHost*>(h)->map(uri); };
    unmap_.handle = this;
    unmap_.unmap = [](LV2_URID_Unmap_Handle h, LV2_URID id) {
        return static_cast<LilvTestHost*>(h)->unmap(id);
    };
    schedule_.handle = this;
    schedule_.schedule_work = schedule;
    log_feature_.handle = this;
    log_feature_.printf = hostLog;
    log_feature_.vprintf = hostLogV;
    featureList_ = {{LV2_URID__map, &map_},
                    {LV2_URID__unmap, &unmap_},
                    {LV2_WORKER__schedule, &schedule_},
                    {LV2_LOG__log, &log_feature_}};
    // features_ holds pointers into featureList_, so that list must not grow or move afterwards;
    // the null entry ends the array as LV2 expects.
    for (const LV2_Feature& f : featureList_)
        features_.push_back(&f);
    features_.push_back(nullptr);

    world_ = lilv_world_new();
    const std::string bundle = std::string(STOCHORD_LV2_BUNDLE) + "/";
    LilvNode* bundleUri = lilv_new_file_uri(world_, nullptr, bundle.c_str());
    lilv_world_load_bundle(world_, bundleUri);
    lilv_node_free(bundleUri);
    LilvNode* uri = lilv_new_uri(world_, "urn:stochord:generator");
    plugin_ = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), uri);
    lilv_node_free(uri);
    if (!plugin_)
        return;
    instance_ = lilv_plugin_instantiate(plugin_, rate_, features_.data());
    if (!instance_)
        return;
    worker_ = static_cast<const LV2_Worker_Interface*>(
        lilv_instance_get_extension_data(instance_, LV2_WORKER__interface));
    lilv_instance_connect_port(instance_, 0, control_.data());
    lilv_instance_connect_port(instance_, 1, output_.data());
    lilv_instance_connect_port(instance_, 2, &take_);
    lilv_instance_activate(instance_);
    lv2_atom_forge_init(&forge_, &map_);
    startControl();
}

LilvTestHost::~LilvTestHost()
{
    if (instance_) {
        lilv_instance_deactivate(instance_);
        // Work still waiting calls into the instance, so it is finished before the instance is
        // freed.
        settle();
        lilv_instance_free(instance_);
    }
    lilv_world_free(world_);
}

LV2_URID LilvTestHost::map(const char* uri)
{
    // The ID is the position the URI will take in uris_: with five entries there, a new URI gets 5
    // and is stored at index 5. For a known URI emplace changes nothing and the earlier ID is
    // returned.
    const auto [at, added] = ids_.emplace(uri, static_cast<LV2_URID>(uris_.size()));
    if (added)
        uris_.emplace_back(uri);
    return at->second;
}

const char* LilvTestHost::unmap(LV2_URID urid)
{
    return urid < uris_.size() ? uris_[urid].c_str() : nullptr;
}

LV2_Worker_Status LilvTestHost::schedule(LV2_Worker_Schedule_Handle handle, std::uint32_t size,
                                         const void* data)
{
    auto* host = static_cast<LilvTestHost*>(handle);
    // The plugin's data is copied into a slot that already exists, so scheduling from within a run
    // adds no allocation of the host's to the count. A full queue or an oversized message is
    // refused, not cut short.
    if (host->requestCount_ >= host->requests_.size() || size > sizeof(Message::bytes))
        return LV2_WORKER_ERR_NO_SPACE;
    Message& m = host->requests_[host->requestCount_++];
    m.size = size;
    std::memcpy(m.bytes.data(), data, size);
    return LV2_WORKER_SUCCESS;
}

LV2_Worker_Status LilvTestHost::respond(LV2_Worker_Respond_Handle handle, std::uint32_t size,
                                        const void* data)
{
    auto* host = static_cast<LilvTestHost*>(handle);
    if (host->responseCount_ >= host->responses_.size() || size > sizeof(Message::bytes))
        return LV2_WORKER_ERR_NO_SPACE;
    Message& m = host->responses_[host->responseCount_++];
    m.size = size;
    std::memcpy(m.bytes.data(), data, size);
    return LV2_WORKER_SUCCESS;
}

void LilvTestHost::startControl()
{
    // The sequence opened here takes the events of the next block, so each queue call must come
    // before the runBlock that should deliver it, and in order of frame, since the forge appends.
    lv2_atom_forge_set_buffer(&forge_, control_.data(), control_.size());
    lv2_atom_forge_sequence_head(&forge_, &sequenceFrame_, 0);
}

void LilvTestHost::queuePosition(std::uint32_t frame, const HostPosition& p)
{
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_frame_time(&forge_, frame);
    lv2_atom_forge_object(&forge_, &object, 0, map(LV2_TIME__Position));
    lv2_atom_forge_key(&forge_, map(LV2_TIME__bar));
    lv2_atom_forge_long(&forge_, p.bar);
    lv2_atom_forge_key(&forge_, map(LV2_TIME__barBeat));
    lv2_atom_forge_float(&forge_, static_cast<float>(p.barBeat));
    lv2_atom_forge_key(&forge_, map(LV2_TIME__beatsPerBar));
    lv2_atom_forge_float(&forge_, static_cast<float>(p.beatsPerBar));
    lv2_atom_forge_key(&forge_, map(LV2_TIME__beatUnit));
    lv2_atom_forge_int(&forge_, p.beatUnit);
    lv2_atom_forge_key(&forge_, map(LV2_TIME__beatsPerMinute));
    lv2_atom_forge_float(&forge_, static_cast<float>(p.beatsPerMinute));
    lv2_atom_forge_key(&forge_, map(LV2_TIME__speed));
    lv2_atom_forge_float(&forge_, static_cast<float>(p.speed));
    lv2_atom_forge_pop(&forge_, &object);
}

void LilvTestHost::queueSong(std::uint32_t frame, const std::string& path)
{
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_frame_time(&forge_, frame);
    lv2_atom_forge_object(&forge_, &object, 0, map(LV2_PATCH__Set));
    lv2_atom_forge_key(&forge_, map(LV2_PATCH__property));
    lv2_atom_forge_urid(&forge_, map("urn:stochord:generator#song"));
    lv2_atom_forge_key(&forge_, map(LV2_PATCH__value));
    lv2_atom_forge_path(&forge_, path.c_str(), static_cast<std::uint32_t>(path.size() + 1));
    lv2_atom_forge_pop(&forge_, &object);
}

void LilvTestHost::queueGet(std::uint32_t frame)
{
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_frame_time(&forge_, frame);
    lv2_atom_forge_object(&forge_, &object, 0, map(LV2_PATCH__Get));
    lv2_atom_forge_pop(&forge_, &object);
}

void LilvTestHost::runWorker()
{
    // Requests made while answering are run in turn, as a worker thread would.
    std::size_t done = 0;
    while (done < requestCount_) {
        // requestCount_ is not reset until the loop ends, so a request made by work() lands behind
        // the others and is picked up here; the 64 slots must hold the whole pass.
        const Message m = requests_[done++];
        worker_->work(lilv_instance_get_handle(instance_), respond, this, m.size, m.bytes.data());
    }
    requestCount_ = 0;
}

void LilvTestHost::runBlock(std::uint32_t frames, bool countAllocations)
{
    lv2_atom_forge_pop(&forge_, &sequenceFrame_);
    auto* out = reinterpret_cast<LV2_Atom_Sequence*>(output_.data());
    // Before the run the size tells the plugin how much room it has; the plugin is expected to
    // write the real size over it, which readOutput then uses.
    out->atom.size = outputCapacity_;
    out->atom.type = 0;
    {
        // The counting scope ends before readOutput and runWorker, whose own allocations must not
        // count against the plugin.
        const std::size_t before = allocationsCounted();
        CountingAllocations counting;
        lilv_instance_run(instance_, frames);
        if (countAllocations)
            allocations_ += allocationsCounted() - before;
    }
    readOutput();
    runWorker();
    {
        // work_response belongs to the plugin's real-time side in LV2, so it is held to the same
        // count as the run.
        const std::size_t before = allocationsCounted();
        CountingAllocations counting;
        for (std::size_t i = 0; i < responseCount_; ++i)
            worker_->work_response(lilv_instance_get_handle(instance_), responses_[i].size,
                                   responses_[i].bytes.data());
        if (countAllocations)
            allocations_ += allocationsCounted() - before;
    }
    responseCount_ = 0;
    // Moved on after readOutput, which adds it to event times: with frame_ at 512, an event at
    // frame 10 of the block is stored as 522.
    frame_ += frames;
    startControl();
}

void LilvTestHost::readOutput()
{
    const auto* out = reinterpret_cast<const LV2_Atom_Sequence*>(output_.data());
    largestOutput_ = std::max(largestOutput_, out->atom.size);
    const LV2_URID midiEvent = map(LV2_MIDI__MidiEvent);
    const LV2_URID patchSet = map(LV2_PATCH__Set);
    LV2_ATOM_SEQUENCE_FOREACH(out, event)
    {
        if (event->body.type == midiEvent) {
            const auto* bytes = static_cast<const std::uint8_t*>(LV2_ATOM_BODY_CONST(&event->body));
            midi_.push_back({frame_ + static_cast<std::uint64_t>(event->time.frames),
                             std::vector<std::uint8_t>(bytes, bytes + event->body.size)});
        } else if (event->body.type == map(LV2_ATOM__Object)) {
            const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get(object, map(LV2_PATCH__value), &value, 0);
            if (object->body.otype == patchSet && value)
                songReplies_.emplace_back(static_cast<const char*>(LV2_ATOM_BODY_CONST(value)));
        }
    }
}

void LilvTestHost::settle()
{
    // A work_response may schedule more work, so both queues are emptied in turn until neither
    // holds anything.
    while (requestCount_ > 0 || responseCount_ > 0) {
        runWorker();
        for (std::size_t i = 0; i < responseCount_; ++i)
            worker_->work_response(lilv_instance_get_handle(instance_), responses_[i].size,
                                   responses_[i].bytes.data());
        responseCount_ = 0;
    }
}

void LilvTestHost::saveState(const std::string& dir)
{
    std::pair<LilvTestHost*, float*> user(this, &take_);
    LilvState* state =
        lilv_state_new_from_instance(plugin_, instance_, &map_, nullptr, dir.c_str(), dir.c_str(),
                                     dir.c_str(), portValue, &user, LV2_STATE_IS_POD, features_.data());
    lilv_state_save(world_, &map_, &unmap_, state, nullptr, dir.c_str(), "state.ttl");
    lilv_state_free(state);
}

bool LilvTestHost::restoreState(const std::string& dir)
{
    const std::string file = dir + "/state.ttl";
    LilvState* state = lilv_state_new_from_file(world_, &map_, nullptr, file.c_str());
    if (!state)
        return false;
    // The value goes straight into take_, which is connected as port 2, so the next run sees it.
    lilv_state_restore(state, instance_, setPortValue, &take_, 0, features_.data());
    lilv_state_free(state);
    return true;
}

} // namespace stochord::test
