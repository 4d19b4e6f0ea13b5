#pragma once

#include "io/UniqueFd.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace stochord {

// The generator's temporary MIDI file, "<number>.mid" in a directory private
// to the user. The file is always a new one: an existing file or link of that
// name is never opened, followed or truncated (the next free number is taken
// instead). Destroying the object closes the file and deletes it.
class TempMidiFile {
public:
    // Where the files go: $XDG_RUNTIME_DIR/stochord when that is set to an
    // absolute path, else <temp dir>/stochord-<uid>.
    static std::filesystem::path defaultDirectory();

    struct Created;

    // Creates `directory` with mode 0700 when it is missing (its parent must
    // exist), checks that it is a real directory owned by this user with no
    // rights for group or others, and creates the file there with mode 0600,
    // starting at `number` (0..32767) and counting on past names in use. A
    // scratch file of another kind (a sound) is named with its own `extension`.
    static Created create(const std::filesystem::path& directory, std::uint16_t number,
                          std::string_view extension = ".mid");

    TempMidiFile(TempMidiFile&&) noexcept = default;
    TempMidiFile& operator=(TempMidiFile&&) = delete;
    TempMidiFile(const TempMidiFile&) = delete;
    TempMidiFile& operator=(const TempMidiFile&) = delete;
    ~TempMidiFile();

    const std::filesystem::path& path() const { return path_; }
    int fd() const { return file_.get(); }

    // Closes the file; false when closing reported an error (errno is kept in closeError()).
    bool close();
    int closeError() const { return closeError_; }

    // Deletes the file now (closing it first if need be); false when it could not be deleted.
    bool remove();

private:
    TempMidiFile(UniqueFd directory, UniqueFd file, std::string name, std::filesystem::path path);

    UniqueFd directory_;
    UniqueFd file_;
    std::string name_;
    std::filesystem::path path_;
    int closeError_ = 0;
    bool removed_ = false;
};

struct TempMidiFile::Created {
    std::optional<TempMidiFile> file;
    std::string error; // why it could not be created, for a message
};

} // namespace stochord
