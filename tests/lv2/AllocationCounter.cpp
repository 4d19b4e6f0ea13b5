/*
 * Replaces the global operator new and delete so that allocations can be counted per thread. The
 * forms of new defined here go through allocate(), which adds to the thread's total while at least
 * one CountingAllocations is alive there; the forms of delete end in free().
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace stochord::test {
namespace {

// A depth, not a flag, so scopes may nest.
thread_local int counting = 0;
thread_local std::size_t counted = 0;

void* allocate(std::size_t size, std::size_t alignment = 0)
{
    if (counting > 0)
        ++counted;
    if (size == 0)
        size = 1;
    // aligned_alloc is given a whole multiple of the alignment: 100 bytes at 64 become (100 + 63)
    // / 64 * 64 = 128. Both branches return memory that free() accepts, which the deletes rely on.
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size);
    if (!p)
        throw std::bad_alloc();
    return p;
}

} // namespace

CountingAllocations::CountingAllocations()
{
    ++counting;
}

CountingAllocations::~CountingAllocations()
{
    --counting;
}

// The total is not reset between scopes, so a caller takes the difference of two readings.
std::size_t allocationsCounted()
{
    return counted;
}

} // namespace stochord::test

using stochord::test::allocate;

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
