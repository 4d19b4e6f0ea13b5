#pragma once

#include <thread>

namespace stochord {

// Reads the system's font configuration (fontconfig's files and caches) on a
// thread of its own while Qt connects to the display, so that the first text
// the window measures finds it read. Does nothing where Qt does not use
// fontconfig. The thread is joined when the reader goes.
class FontConfigurationReader {
public:
    FontConfigurationReader();
    ~FontConfigurationReader();
    FontConfigurationReader(const FontConfigurationReader&) = delete;
    FontConfigurationReader& operator=(const FontConfigurationReader&) = delete;

private:
    std::thread thread_;
};

} // namespace stochord
