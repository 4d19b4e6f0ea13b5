/*
 * Looks at the JACK graph through a short-lived client to tell whether the synthesizer's outputs
 * are connected to anything. The set from jackAudioOutputs, taken before the driver opens, is
 * handed to jackSynthUnheardReason afterwards, so that only newly appeared ports count. Built
 * without STOCHORD_HAVE_JACK, the two return an empty set and an empty reason.
 */
#include "playback/JackAutoconnect.h"

#ifdef STOCHORD_HAVE_JACK
#include <jack/jack.h>
#endif

#include <cstdlib>
#include <string_view>

namespace stochord {

namespace {

#ifdef STOCHORD_HAVE_JACK
// A client of our own beside FluidSynth's, to look at the graph; never a
// server of its own.
struct CheckClient {
    // Null when the client could not be opened; the destructor and both users check for it.
    jack_client_t* client;
    CheckClient()
    {
        jack_status_t status{};
        client = jack_client_open("Stochord-check", JackNoStartServer, &status);
    }
    ~CheckClient()
    {
        if (client != nullptr)
            jack_client_close(client);
    }
    CheckClient(const CheckClient&) = delete;
    CheckClient& operator=(const CheckClient&) = delete;
};

std::set<std::string> portNames(jack_client_t* client, unsigned long flags)
{
    std::set<std::string> names;
    const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, flags);
    if (ports == nullptr)
        return names;
    for (const char** p = ports; *p != nullptr; ++p)
        names.emplace(*p);
    jack_free(static_cast<void*>(ports));
    return names;
}

// The client name before the colon must be kSynthJackName, alone or followed by a dash:
// "Stochord:left" and "Stochord-01:left" match, while "Stochordia:left" leaves "ia" and does not.
bool isSynthPort(std::string_view port)
{
    const std::string_view own = kSynthJackName;
    const std::size_t colon = port.find(':');
    if (colon == std::string_view::npos || port.substr(0, own.size()) != own)
        return false;
    // The name holds no colon, so once the prefix has matched, colon is at least own.size() and
    // the subtraction cannot wrap.
    const std::string_view rest = port.substr(own.size(), colon - own.size());
    return rest.empty() || rest.front() == '-';
}
#endif

} // namespace

bool jackAutoconnectWanted()
{
    const char* value = std::getenv(kJackAutoconnectVariable);
    if (value == nullptr)
        return true;
    const std::string_view word = value;
    // Matched exactly, so an empty value, "1" or "OFF" leaves connecting on.
    return !(word == "0" || word == "no" || word == "off" || word == "false");
}

std::set<std::string> jackAudioOutputs()
{
#ifdef STOCHORD_HAVE_JACK
    const CheckClient check;
    if (check.client != nullptr)
        return portNames(check.client, JackPortIsOutput);
#endif
    return {};
}

std::string jackSynthUnheardReason(const std::set<std::string>& before)
{
#ifdef STOCHORD_HAVE_JACK
    const CheckClient check;
    if (check.client == nullptr)
        return "Nothing will be heard: the synthesizer's JACK outputs cannot be looked at.";
    std::string ours;
    for (const std::string& port : portNames(check.client, JackPortIsOutput)) {
        if (before.count(port) != 0 || !isSynthPort(port))
            continue;
        jack_port_t* handle = jack_port_by_name(check.client, port.c_str());
        // One connected port is enough, whatever the state of the others.
        if (handle != nullptr && jack_port_connected(handle) > 0)
            return {};
        ours += (ours.empty() ? "" : " and ") + port;
    }
    if (ours.empty())
        return "Nothing will be heard: the synthesizer's JACK outputs cannot be found.";
    // Tells a graph with nothing to connect to from one where the connection was not made.
    if (portNames(check.client, JackPortIsInput | JackPortIsPhysical).empty())
        return "Nothing will be heard: JACK has no playback port to connect the synthesizer's outputs (" +
               ours + ") to.";
    return "Nothing will be heard: the synthesizer's JACK outputs (" + ours +
           ") could not be connected to the playback ports.";
#else
    static_cast<void>(before);
    return {};
#endif
}

} // namespace stochord
