/*
 * Opens an X connection on construction, trying again about every 20 ms until the deadline, and
 * closes it on destruction.
 */
#include "platform/DisplayHold.h"

#include <cstdlib>
#include <string_view>
#include <thread>

#ifdef STOCHORD_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace stochord {

bool DisplayHold::wanted()
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        return false;
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Unset or empty counts as xcb, and just the first three characters are compared, so a value
    // with options after the name matches too.
    return platform == nullptr || *platform == '\0' || std::string_view(platform).substr(0, 3) == "xcb";
}

DisplayHold::DisplayHold(std::chrono::milliseconds patience)
{
#ifdef STOCHORD_HAVE_XCB
    if (!wanted()) {
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        ++attempts_;
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        // xcb_connect does not return null on failure, so the error has to be asked for.
        if (xcb_connection_has_error(connection) == 0) {
            connection_ = connection;
            return;
        }
        xcb_disconnect(connection); // also frees a connection in error
        // Tested after the attempt, so even a patience of 0 tries once.
        if (std::chrono::steady_clock::now() >= deadline) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
#else
    (void)patience;
#endif
}

DisplayHold::~DisplayHold()
{
#ifdef STOCHORD_HAVE_XCB
    if (connection_ != nullptr) {
        xcb_disconnect(connection_);
    }
#endif
}

} // namespace stochord
