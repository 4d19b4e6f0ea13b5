#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace stochord {

inline constexpr std::size_t kPatchCount = 129;
inline constexpr unsigned kDrumPatch = 128; // the drum entry, "Drums"
inline constexpr unsigned kDrumChannel = 10;

extern const std::array<std::string_view, kPatchCount> PatchNames;

// The name of patch 0..128; an empty name for any number past the list.
std::string_view patchName(unsigned patch);

// The name as a screen reader should say it: without the list's blanks and
// with its shortened words whole ("Acoust Grand Piano" is "Acoustic Grand
// Piano", "Elec Bass (pick)" "Electric Bass (pick)"); empty past the list.
std::string spokenPatchName(unsigned patch);

// The patch a list selects when the user types text: the first name that
// begins with it, ignoring case; std::nullopt when none does.
std::optional<unsigned> patchByPrefix(std::string_view text);

} // namespace stochord
