/*
 * Gives the size limit for a MIDI file and the texts that tell why one is refused. The readers
 * return a reason as a string_view in which empty means success, so no text here may be empty. The
 * views point at string literals, which live as long as the program, so they can be passed up
 * without a copy.
 */
#pragma once

#include <cstddef>
#include <string_view>

namespace stochord {

// Larger inputs are refused before anything is read.
inline constexpr std::size_t kMaxSmfBytes = 64u * 1024 * 1024;

} // namespace stochord

namespace stochord::smf_messages {

// Why a MIDI file is refused, one line each; the same words from every reader.
inline constexpr std::string_view kNotMidi = "Not a MIDI file";
// The figure repeats kMaxSmfBytes by hand: change both together.
inline constexpr std::string_view kTooLarge = "The MIDI file is larger than 64 MB";
// learnSongFromInput also gives this reason when a later reading of an already surveyed track
// fails.
inline constexpr std::string_view kTruncated = "The MIDI file is truncated";
inline constexpr std::string_view kChunkPastEnd =
    "A chunk of the MIDI file is longer than the rest of the file";
inline constexpr std::string_view kZeroDivision = "The MIDI file's division is zero";
inline constexpr std::string_view kSmpte =
    "The MIDI file counts time in SMPTE frames; only ticks per quarter note are supported";
inline constexpr std::string_view kFormat2 = "Format 2 MIDI files (independent patterns) are not supported";
inline constexpr std::string_view kUnknownFormat = "The MIDI file has an unknown format";
inline constexpr std::string_view kNoStatus =
    "A track of the MIDI file has a data byte where an event must begin";
inline constexpr std::string_view kBadStatus =
    "A track of the MIDI file holds an event no MIDI file may hold";
inline constexpr std::string_view kBadData = "A track of the MIDI file holds a malformed event";
inline constexpr std::string_view kBadNumber =
    "A track of the MIDI file holds a malformed variable-length number";
inline constexpr std::string_view kTooLong = "The MIDI file lasts too long";

} // namespace stochord::smf_messages
