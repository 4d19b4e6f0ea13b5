/*
 * Turns the host's control events into output block by block, and has songs and takes made and
 * freed outside run(). Requests go out through schedule() and reach worker_ by way of work(); the
 * answers come back to workResponse(), which installs the new song or take. A song that arrives
 * leads to a request for a take, and a take that arrives is given to follower_, which run() calls
 * for each stretch of frames. song_ and take_ are owned here until a free request passes them on.
 */
#include "lv2/Generator.h"
#include "lv2/Features.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace stochord::lv2 {

namespace {

// The negated comparison makes NaN give take 1 as well. 2.6 rounds to 3 and 20000 is cut to 10000;
// 0 is never returned, which leaves it free for askedTake_ to mean that nothing was asked.
unsigned long takeFromPort(float value)
{
    if (!(value >= 1))
        return 1;
    return static_cast<unsigned long>(std::lround(std::min(value, 10000.0f)));
}

} // namespace

Generator* Generator::create(double sampleRate, const LV2_Feature* const* features)
{
    auto* map = static_cast<LV2_URID_Map*>(const_cast<void*>(feature(features, LV2_URID__map)));
    auto* schedule =
        static_cast<LV2_Worker_Schedule*>(const_cast<void*>(feature(features, LV2_WORKER__schedule)));
    auto* log = static_cast<LV2_Log_Log*>(const_cast<void*>(feature(features, LV2_LOG__log)));
    if (!map || !schedule) {
        LV2_Log_Logger logger{};
        lv2_log_logger_init(&logger, map, log);
        lv2_log_error(&logger, "Stochord: the host gives no %s\n", map ? "worker" : "URID map");
        return nullptr;
    }
    return new (std::nothrow) Generator(sampleRate, map, schedule, log);
}

Generator::Generator(double sampleRate, LV2_URID_Map* map, LV2_Worker_Schedule* schedule, LV2_Log_Log* log)
    : sampleRate_(sampleRate), schedule_(schedule), uris_(*map), position_(uris_), worker_(logger_)
{
    lv2_log_logger_init(&logger_, map, log);
    lv2_atom_forge_init(&forge_, map);
}

Generator::~Generator()
{
    delete take_;
    delete song_;
}

void Generator::connect(Port port, void* data)
{
    switch (port) {
    case Port::Control:
        control_ = static_cast<const LV2_Atom_Sequence*>(data);
        break;
    case Port::Output:
        output_ = static_cast<LV2_Atom_Sequence*>(data);
        break;
    case Port::Take:
        takePort_ = static_cast<const float*>(data);
        break;
    }
}

void Generator::schedule(const WorkHeader& header, const char* path)
{
    schedule_->schedule_work(schedule_->handle, buildWork(message_, header, path), message_);
}

void Generator::askForSong(const char* path, std::uint32_t size)
{
    if (size == 0 || size > kMaxPathBytes)
        return;
    schedule({WorkKind::LoadSong, size, 0, nullptr, nullptr}, path);
}

void Generator::askForTake()
{
    // run() comes here in each block, so a request goes out only when the number differs from the
    // last one asked: with 3 asked and 3 wanted nothing is sent.
    if (!song_ || askedTake_ == wantedTake_)
        return;
    askedTake_ = wantedTake_;
    schedule({WorkKind::MakeTake, 0, wantedTake_, song_, nullptr});
}

void Generator::readTakePort()
{
    if (takePort_)
        wantedTake_ = takeFromPort(*takePort_);
    askForTake();
}

void Generator::replySong(std::uint32_t frame, AtomOutput& out)
{
    // patch:Set of the song's path, forged in a buffer of its own.
    alignas(8) unsigned char buffer[kMaxPathBytes + 128];
    LV2_Atom_Forge forge = forge_; // mapped once: mapping may allocate
    lv2_atom_forge_set_buffer(&forge, buffer, sizeof buffer);
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_object(&forge, &object, 0, uris_.patchSet);
    lv2_atom_forge_key(&forge, uris_.patchProperty);
    lv2_atom_forge_urid(&forge, uris_.song);
    lv2_atom_forge_key(&forge, uris_.patchValue);
    lv2_atom_forge_path(&forge, path_.data(), path_.size());
    lv2_atom_forge_pop(&forge, &object);
    const auto* atom = reinterpret_cast<const LV2_Atom*>(buffer);
    // The forged object begins with its own atom header, so atom + 1 is the body, which append()
    // puts behind a new header.
    out.append(frame, atom->type, atom + 1, atom->size);
}

void Generator::handleObject(std::uint32_t frame, const LV2_Atom_Object* object, AtomOutput& out)
{
    if (object->body.otype == uris_.timePosition) {
        follower_.setPosition(position_.read(object));
        return;
    }
    const LV2_Atom* property = nullptr;
    const LV2_Atom* value = nullptr;
    lv2_atom_object_get(object, uris_.patchProperty, &property, uris_.patchValue, &value, 0);
    const bool aboutSong = property && property->type == uris_.atomUrid &&
                           reinterpret_cast<const LV2_Atom_URID*>(property)->body == uris_.song;
    // A Get that names no property is answered too; one about another property is ignored.
    if (object->body.otype == uris_.patchGet && (!property || aboutSong)) {
        replySong(frame, out);
    } else if (object->body.otype == uris_.patchSet && aboutSong && value && value->type == uris_.atomPath) {
        // The body ends in its terminating zero, which the worker does not need.
        const char* path = static_cast<const char*>(LV2_ATOM_BODY_CONST(value));
        // strnlen stops at value->size, so a path without a zero is still read only within its
        // atom.
        askForSong(path, static_cast<std::uint32_t>(strnlen(path, value->size)));
    }
}

void Generator::run(std::uint32_t frames)
{
    AtomOutput out(output_, uris_.atomSequence, uris_.midiEvent);
    readTakePort();
    std::uint32_t at = 0;
    if (control_) {
        // Each event is copied out before it is read: some hosts' buffers
        // are only 4-byte aligned, and an event's frame is 8 bytes.
        const auto* body = reinterpret_cast<const std::uint8_t*>(&control_->body);
        const std::uint32_t size = control_->atom.size;
        std::uint32_t offset = sizeof(LV2_Atom_Sequence_Body);
        while (offset + sizeof(LV2_Atom_Event) <= size) {
            LV2_Atom_Event header;
            std::memcpy(&header, body + offset, sizeof header);
            const std::uint32_t total = static_cast<std::uint32_t>(sizeof header) + header.body.size;
            // The loop condition keeps offset below size, so the subtraction cannot wrap; an event
            // said to reach past the end stops the reading.
            if (total > size - offset)
                break;
            if (header.body.type == uris_.atomObject && total <= sizeof event_) {
                std::memcpy(event_, body + offset, total);
                // Frames never run backwards or past the block: with at = 100 and frames = 256, an
                // event at 40 counts as 100 and one at 300 as 256.
                const auto when =
                    static_cast<std::uint32_t>(std::clamp<std::int64_t>(header.time.frames, at, frames));
                // The stretch before the event is processed first, so a new position counts from
                // the event's frame on and a reply lands behind earlier output. An event at 64 in
                // a block of 256 gives 0 to 64 here, and 64 to 256 after the loop.
                follower_.process(at, when, sampleRate_, out);
                at = when;
                const auto* copy = reinterpret_cast<const LV2_Atom_Event*>(event_);
                handleObject(at, reinterpret_cast<const LV2_Atom_Object*>(&copy->body), out);
            }
            offset += lv2_atom_pad_size(total);
        }
    }
    follower_.process(at, frames, sampleRate_, out);
}

LV2_Worker_Status Generator::work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle,
                                  std::uint32_t size, const void* data)
{
    return worker_.work(respond, handle, size, data);
}

LV2_Worker_Status Generator::workResponse(std::uint32_t size, const void* data)
{
    WorkHeader answer{};
    const char* path = nullptr;
    if (!readWork(data, size, answer, path))
        return LV2_WORKER_ERR_UNKNOWN;
    switch (answer.kind) {
    case WorkKind::SongReady:
        path_.set(path, answer.pathSize);
        // The old song goes back to the worker because freeing memory may block, and LV2 makes
        // this call in the audio thread.
        if (song_)
            schedule({WorkKind::FreeSong, 0, 0, song_, nullptr});
        song_ = answer.song;
        // Zero is no number the port can give, so the same take is asked for again from the new
        // song. song_ must be replaced by now, as the request carries that pointer. The old take
        // stays with the follower until TakeReady.
        askedTake_ = 0;
        askForTake();
        break;
    case WorkKind::SongFailed:
        // Silent until a song that can be read comes.
        path_.set(path, answer.pathSize);
        // The follower lets go of the take before the request to free it goes out, so it is not
        // left with a pointer to freed memory.
        follower_.setTake(nullptr);
        if (take_)
            schedule({WorkKind::FreeTake, 0, 0, nullptr, take_});
        if (song_)
            schedule({WorkKind::FreeSong, 0, 0, song_, nullptr});
        take_ = nullptr;
        song_ = nullptr;
        askedTake_ = 0;
        break;
    case WorkKind::TakeReady:
        // The follower moves to the new take before the old one is handed off to be freed.
        follower_.setTake(&answer.take->take);
        if (take_)
            schedule({WorkKind::FreeTake, 0, 0, nullptr, take_});
        take_ = answer.take;
        break;
    default:
        return LV2_WORKER_ERR_UNKNOWN;
    }
    return LV2_WORKER_SUCCESS;
}

} // namespace stochord::lv2
