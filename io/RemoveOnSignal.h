#pragma once

#include <initializer_list>
#include <string>

namespace stochord {

// Names a file to delete should the process be stopped by one of the signals
// given to install(), for as long as this object lives. The handler deletes
// every file named, then lets the signal end the process as it would have.
// Meant for half-written temporary files; at most kSlots at once (more are
// simply not watched).
class RemoveOnSignal {
public:
    static constexpr int kSlots = 16;

    // Installs the handler for these signals; false when one could not be installed.
    static bool install(std::initializer_list<int> signals);

    // `path` must outlive this object.
    explicit RemoveOnSignal(const std::string& path);
    ~RemoveOnSignal();
    RemoveOnSignal(const RemoveOnSignal&) = delete;
    RemoveOnSignal& operator=(const RemoveOnSignal&) = delete;

    // Stops watching before the object goes (the file was kept or removed).
    void release();

private:
    int slot_ = -1;
};

} // namespace stochord
