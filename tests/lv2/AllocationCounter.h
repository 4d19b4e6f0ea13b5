#pragma once

#include <cstddef>

namespace stochord::test {

// Counts the calls into operator new (every form) made by this thread while
// a CountingAllocations is alive; the test binary replaces the global
// operator new and delete to do it.
class CountingAllocations {
public:
    CountingAllocations();
    ~CountingAllocations();
    CountingAllocations(const CountingAllocations&) = delete;
    CountingAllocations& operator=(const CountingAllocations&) = delete;
};

// Calls counted on this thread so far.
std::size_t allocationsCounted();

} // namespace stochord::test
