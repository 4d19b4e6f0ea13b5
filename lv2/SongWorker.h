#pragma once

#include "lv2/WorkMessages.h"

#include <lv2/log/logger.h>
#include <lv2/worker/worker.h>

#include <string>

namespace stochord::lv2 {

// The worker's side, off the audio thread: reads songs, generates takes
// (the take K of a song is the one `stochord-cli generate SONG --take K`
// writes), frees what the audio thread let go, and reports songs that cannot
// be read through the host's log.
class SongWorker {
public:
    explicit SongWorker(LV2_Log_Logger& logger) : logger_(logger) {}

    LV2_Worker_Status work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle,
                           std::uint32_t size, const void* data);

    // Why a song cannot be played, or empty when it can.
    static std::string readSong(const std::string& path, SongState& song);

private:
    LV2_Log_Logger& logger_;
};

} // namespace stochord::lv2
