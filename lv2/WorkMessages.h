#pragma once

#include "model/SongState.h"
#include "transport/FollowedTake.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace stochord::lv2 {

// A song read by the worker, kept unchanged until the worker frees it.
struct LoadedSong {
    std::string path;
    SongState song;
};

// A take made by the worker from a song.
struct LoadedTake {
    FollowedTake take;
    unsigned long number = 1;
};

// What run() and restore() ask of the worker, and what it answers. Copied
// through the host's worker queue as plain bytes: a fixed header, then the
// path's bytes when there is one.
enum class WorkKind : std::uint32_t {
    LoadSong,   // path: read it (answer SongReady or SongFailed)
    MakeTake,   // song, take: generate it (answer TakeReady)
    FreeSong,   // song
    FreeTake,   // take
    SongReady,  // song, path
    SongFailed, // path
    TakeReady,  // take
};

struct WorkHeader {
    WorkKind kind;
    std::uint32_t pathSize;
    unsigned long takeNumber;
    LoadedSong* song;
    LoadedTake* take;
};

// The longest path the plug-in takes (a longer one is refused), and the
// largest message, so that run() can build messages in a fixed buffer.
inline constexpr std::uint32_t kMaxPathBytes = 4096;
inline constexpr std::uint32_t kMaxWorkBytes = sizeof(WorkHeader) + kMaxPathBytes;

// Builds a message into `buffer` (kMaxWorkBytes); its size.
inline std::uint32_t buildWork(unsigned char* buffer, const WorkHeader& header, const char* path)
{
    WorkHeader h = header;
    if (h.pathSize > kMaxPathBytes || !path)
        h.pathSize = 0;
    std::memcpy(buffer, &h, sizeof h);
    if (h.pathSize > 0 && path)
        std::memcpy(buffer + sizeof h, path, h.pathSize);
    return static_cast<std::uint32_t>(sizeof h + h.pathSize);
}

// Reads a message back; false for one too short to be ours.
inline bool readWork(const void* data, std::uint32_t size, WorkHeader& header, const char*& path)
{
    if (size < sizeof(WorkHeader))
        return false;
    std::memcpy(&header, data, sizeof header);
    if (header.pathSize > size - sizeof(WorkHeader))
        return false;
    path = static_cast<const char*>(data) + sizeof(WorkHeader);
    return true;
}

} // namespace stochord::lv2
