// The plug-in's state: the song's path, through the host's state:mapPath so
// that a session moved with its files still finds it. The take is the `take`
// port's value, which the host keeps with the state.

#include "lv2/Features.h"
#include "lv2/Generator.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace stochord::lv2 {

namespace {

void freePath(const LV2_Feature* const* features, char* path)
{
    if (const auto* free = static_cast<const LV2_State_Free_Path*>(feature(features, LV2_STATE__freePath)))
        free->free_path(free->handle, path);
    else
        std::free(path);
}

} // namespace

LV2_State_Status Generator::save(LV2_State_Store_Function store, LV2_State_Handle handle,
                                 const LV2_Feature* const* features)
{
    const std::string absolute = path_.get();
    if (absolute.empty())
        return LV2_STATE_SUCCESS;
    std::string value = absolute;
    if (const auto* map = static_cast<const LV2_State_Map_Path*>(feature(features, LV2_STATE__mapPath))) {
        if (char* abstract = map->abstract_path(map->handle, absolute.c_str())) {
            value = abstract;
            freePath(features, abstract);
        }
    }
    return store(handle, uris_.song, value.c_str(), value.size() + 1, uris_.atomPath,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

// Listed as state:threadSafeRestore: nothing here touches what the audio
// thread holds; the song goes to the worker (through the schedule the host
// gives restore(), else the instance's), and what it reads comes back to the
// audio thread as any song does.
LV2_State_Status Generator::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                                    const LV2_Feature* const* features)
{
    std::size_t size = 0;
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    const void* value = retrieve(handle, uris_.song, &size, &type, &flags);
    if (!value)
        return LV2_STATE_SUCCESS;
    if (type != uris_.atomPath)
        return LV2_STATE_ERR_BAD_TYPE;
    std::string path(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), size));
    if (const auto* map = static_cast<const LV2_State_Map_Path*>(feature(features, LV2_STATE__mapPath))) {
        if (char* absolute = map->absolute_path(map->handle, path.c_str())) {
            path = absolute;
            freePath(features, absolute);
        }
    }
    if (path.empty() || path.size() > kMaxPathBytes)
        return LV2_STATE_ERR_UNKNOWN;
    auto* schedule =
        static_cast<LV2_Worker_Schedule*>(const_cast<void*>(feature(features, LV2_WORKER__schedule)));
    if (!schedule)
        schedule = schedule_;
    unsigned char message[kMaxWorkBytes];
    const WorkHeader header{WorkKind::LoadSong, static_cast<std::uint32_t>(path.size()), 0, nullptr, nullptr};
    return schedule->schedule_work(schedule->handle, buildWork(message, header, path.c_str()), message) ==
                   LV2_WORKER_SUCCESS
               ? LV2_STATE_SUCCESS
               : LV2_STATE_ERR_UNKNOWN;
}

} // namespace stochord::lv2
