#pragma once

#include "lv2/AtomOutput.h"
#include "lv2/PositionReader.h"
#include "lv2/SongPath.h"
#include "lv2/SongWorker.h"
#include "lv2/Uris.h"
#include "lv2/WorkMessages.h"
#include "transport/TakeFollower.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/log/logger.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <cstdint>

namespace stochord::lv2 {

enum class Port : std::uint32_t { Control = 0, Output = 1, Take = 2 };

// One instance of the plug-in. run() and workResponse() run on the audio
// thread and never allocate, lock or do I/O: songs are read, takes made and
// freed by the worker; what they exchange are pointers in plain messages.
class Generator {
public:
    // nullptr when the host lacks urid:map or work:schedule.
    static Generator* create(double sampleRate, const LV2_Feature* const* features);
    ~Generator();
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;

    void connect(Port port, void* data);
    void run(std::uint32_t frames);

    LV2_Worker_Status work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle,
                           std::uint32_t size, const void* data);
    LV2_Worker_Status workResponse(std::uint32_t size, const void* data);

    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle,
                          const LV2_Feature* const* features);
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                             const LV2_Feature* const* features);

private:
    Generator(double sampleRate, LV2_URID_Map* map, LV2_Worker_Schedule* schedule, LV2_Log_Log* log);

    void readTakePort();
    void handleObject(std::uint32_t frame, const LV2_Atom_Object* object, AtomOutput& out);
    void askForSong(const char* path, std::uint32_t size);
    void askForTake();
    void schedule(const WorkHeader& header, const char* path = nullptr);
    void replySong(std::uint32_t frame, AtomOutput& out);

    double sampleRate_;
    LV2_Worker_Schedule* schedule_;
    LV2_Log_Logger logger_{};
    LV2_Atom_Forge forge_{};
    Uris uris_;
    PositionReader position_;
    SongWorker worker_;
    TakeFollower follower_;

    const LV2_Atom_Sequence* control_ = nullptr;
    LV2_Atom_Sequence* output_ = nullptr;
    const float* takePort_ = nullptr;

    // The audio thread's own: what plays, and what it was asked for.
    LoadedSong* song_ = nullptr;
    LoadedTake* take_ = nullptr;
    unsigned long wantedTake_ = 1;
    unsigned long askedTake_ = 0; // 0: none asked of the song in hand
    SongPath path_;
    unsigned char message_[kMaxWorkBytes] = {};
    alignas(8) std::uint8_t event_[sizeof(LV2_Atom_Event) + kMaxPathBytes + 256] = {};
};

} // namespace stochord::lv2
