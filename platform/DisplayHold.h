#pragma once

#include <chrono>

struct xcb_connection_t;

namespace stochord {

// A connection of our own to the X display, made before Qt makes its own and
// held until Qt has it. An X server with no clients resets itself, and a
// connection that arrives during the reset is closed at once, which Qt
// answers by aborting; while this connection is open the server has a client
// and does not reset. Connecting is retried until `patience` has passed.
// Does nothing where Qt will not use X (another platform chosen, no DISPLAY)
// or where the program was built without libxcb.
class DisplayHold {
public:
    explicit DisplayHold(std::chrono::milliseconds patience);
    ~DisplayHold();
    DisplayHold(const DisplayHold&) = delete;
    DisplayHold& operator=(const DisplayHold&) = delete;

    // Whether Qt will talk to an X server (by the environment).
    static bool wanted();
    bool connected() const { return connection_ != nullptr; }
    // Connection attempts made (0 when not wanted).
    int attempts() const { return attempts_; }

private:
    xcb_connection_t* connection_ = nullptr;
    int attempts_ = 0;
};

} // namespace stochord
