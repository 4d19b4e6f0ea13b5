#include "SmfFuzzCheck.h"

#include "midi/SmfReader.h"

#include <limits>
#include <string_view>

namespace stochord::fuzz {

std::string checkSmfBytes(const std::uint8_t* data, std::size_t size)
{
    const SmfReadResult result = readSmf(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!result.ok) {
        if (result.reason.empty() || result.reason.find('\n') != std::string::npos)
            return "a refusal without a one-line reason";
        if (!result.file.tracks.empty())
            return "a refused file came with tracks";
        return {};
    }
    const SmfFile& file = result.file;
    if (file.division == 0 || file.division > 0x7FFF)
        return "a division outside 1..32767";
    if (file.format > 1)
        return "a format other than 0 or 1";
    for (const SmfTrack& track : file.tracks) {
        for (std::size_t i = 0; i < track.notes.size(); ++i) {
            const SmfNote& note = track.notes[i];
            if (note.channel > 15 || note.key > 127 || note.velocity == 0 || note.velocity > 127)
                return "a note outside the MIDI ranges";
            if (std::numeric_limits<std::uint32_t>::max() - note.startTick < note.lengthTicks)
                return "a note ending past 32-bit time";
            if (i > 0) {
                const SmfNote& before = track.notes[i - 1];
                if (before.startTick > note.startTick ||
                    (before.startTick == note.startTick && before.key > note.key))
                    return "notes out of order";
            }
        }
        for (const SmfProgram& program : track.programs) {
            if (program.channel > 15 || program.program > 127)
                return "a program change outside the MIDI ranges";
        }
    }
    for (std::size_t i = 1; i < file.tempos.size(); ++i) {
        if (file.tempos[i - 1].tick > file.tempos[i].tick)
            return "tempo changes out of order";
    }
    for (std::size_t i = 1; i < file.metres.size(); ++i) {
        if (file.metres[i - 1].tick > file.metres[i].tick)
            return "metre changes out of order";
    }
    return {};
}

} // namespace stochord::fuzz
