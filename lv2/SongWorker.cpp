/*
 * Carries out the requests that reach the worker as messages, and answers with messages that hold
 * pointers. A new song or take belongs to a unique_ptr until respond() has accepted the answer,
 * and is then released to the audio thread. It comes back as a FreeSong or FreeTake request, where
 * it is deleted.
 */
#include "lv2/SongWorker.h"

#include "generator/TakeRandom.h"
#include "songfile/SongFile.h"
#include "songfile/SongFileMessages.h"

#include <cerrno>
#include <memory>
#include <sstream>

namespace stochord::lv2 {

std::string SongWorker::readSong(const std::string& path, SongState& song)
{
    // Cleared first so that a failure that sets no errno is not explained by an older error.
    errno = 0;
    const SongReadResult result = readSongFile(path, song);
    if (result != SongReadResult::Ok)
        return songReadMessage(result, errno);
    if (song.tracks.empty())
        return "it holds no song tracks: is it a .skd song file?";
    return {};
}

LV2_Worker_Status SongWorker::work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle,
                                   std::uint32_t size, const void* data)
{
    WorkHeader request{};
    const char* path = nullptr;
    if (!readWork(data, size, request, path))
        return LV2_WORKER_ERR_UNKNOWN;
    unsigned char answer[kMaxWorkBytes];
    switch (request.kind) {
    case WorkKind::LoadSong: {
        auto loaded = std::make_unique<LoadedSong>();
        // The path in a message has no terminator, so its length must come from the header.
        loaded->path.assign(path, request.pathSize);
        const std::string why = readSong(loaded->path, loaded->song);
        WorkHeader reply{WorkKind::SongReady, request.pathSize, 0, nullptr, nullptr};
        if (!why.empty()) {
            lv2_log_error(&logger_, "Stochord: cannot play %s: %s\n", loaded->path.c_str(), why.c_str());
            reply.kind = WorkKind::SongFailed;
        } else {
            // A failed song leaves this pointer null, so `loaded` still owns the song and frees it
            // on return.
            reply.song = loaded.get();
        }
        // If the answer is not accepted, the early return destroys the song, since nobody else has
        // its pointer.
        if (respond(handle, buildWork(answer, reply, path), answer) != LV2_WORKER_SUCCESS)
            return LV2_WORKER_ERR_NO_SPACE;
        if (reply.song)
            loaded.release(); // the audio thread's now, until it asks for it to be freed
        return LV2_WORKER_SUCCESS;
    }
    case WorkKind::MakeTake: {
        std::ostringstream midi;
        // The request only borrows the song: it must stay alive and unchanged until this returns.
        writeTakeOfSong(request.song->song, request.takeNumber, midi);
        std::string reason;
        auto made = FollowedTake::fromMidi(midi.str(), &reason);
        if (!made) {
            lv2_log_error(&logger_, "Stochord: take %lu of %s: %s\n", request.takeNumber,
                          request.song->path.c_str(), reason.c_str());
            // No answer is sent here, so the audio thread gets no TakeReady for this number.
            return LV2_WORKER_ERR_UNKNOWN;
        }
        auto take = std::make_unique<LoadedTake>();
        take->take = std::move(*made);
        take->number = request.takeNumber;
        const WorkHeader reply{WorkKind::TakeReady, 0, request.takeNumber, nullptr, take.get()};
        if (respond(handle, buildWork(answer, reply, nullptr), answer) != LV2_WORKER_SUCCESS)
            return LV2_WORKER_ERR_NO_SPACE;
        take.release();
        return LV2_WORKER_SUCCESS;
    }
    case WorkKind::FreeSong:
        delete request.song;
        return LV2_WORKER_SUCCESS;
    case WorkKind::FreeTake:
        delete request.take;
        return LV2_WORKER_SUCCESS;
    // The answer kinds, such as SongReady, are not requests and end here.
    default:
        return LV2_WORKER_ERR_UNKNOWN;
    }
}

} // namespace stochord::lv2
