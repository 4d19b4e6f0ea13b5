// The plug-in's entry points: the C functions a host calls, each handing on
// to the Generator instance.

#include "lv2/Generator.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/worker/worker.h>

#include <cstring>

namespace stochord::lv2 {
namespace {

Generator* self(LV2_Handle instance)
{
    return static_cast<Generator*>(instance);
}

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features)
{
    // A null from create(), for a missing host feature or a failed allocation, goes straight back
    // to the host, which takes it as a failed instantiation.
    return Generator::create(rate, features);
}

void connectPort(LV2_Handle instance, uint32_t port, void* data)
{
    // The index is checked before the cast, so a port number past Take leaves the instance
    // untouched.
    if (port <= static_cast<uint32_t>(Port::Take))
        self(instance)->connect(static_cast<Port>(port), data);
}

void run(LV2_Handle instance, uint32_t frames)
{
    self(instance)->run(frames);
}

void cleanup(LV2_Handle instance)
{
    // Ends the object that create() made with new; its destructor deletes the song and take it
    // still holds.
    delete self(instance);
}

LV2_Worker_Status work(LV2_Handle instance, LV2_Worker_Respond_Function respond,
                       LV2_Worker_Respond_Handle handle, uint32_t size, const void* data)
{
    return self(instance)->work(respond, handle, size, data);
}

LV2_Worker_Status workResponse(LV2_Handle instance, uint32_t size, const void* data)
{
    return self(instance)->workResponse(size, data);
}

LV2_State_Status save(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t,
                      const LV2_Feature* const* features)
{
    return self(instance)->save(store, handle, features);
}

LV2_State_Status restore(LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                         uint32_t, const LV2_Feature* const* features)
{
    return self(instance)->restore(retrieve, handle, features);
}

const void* extensionData(const char* uri)
{
    // Static, because the host goes on using the returned interface after this call ends. The null
    // stands for end_run, which the plug-in does without.
    static const LV2_Worker_Interface worker = {work, workResponse, nullptr};
    static const LV2_State_Interface state = {save, restore};
    if (std::strcmp(uri, LV2_WORKER__interface) == 0)
        return &worker;
    if (std::strcmp(uri, LV2_STATE__interface) == 0)
        return &state;
    return nullptr;
}

// The two nulls are activate and deactivate, which LV2 lets a plug-in leave out.
const LV2_Descriptor descriptor = {kPluginUri, instantiate, connectPort, nullptr,
                                   run,        nullptr,     cleanup,     extensionData};

} // namespace
} // namespace stochord::lv2

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    // Hosts count the index up from 0 until they get null, so 1 ends the list after this single
    // plug-in.
    return index == 0 ? &stochord::lv2::descriptor : nullptr;
}
