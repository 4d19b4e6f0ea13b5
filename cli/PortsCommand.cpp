/*
 * Matches a destination's words against the MIDI destinations present and makes a sequencer for
 * the match, and also prints those destinations as a command. Both paths ask listMidiDestinations
 * afresh, so each sees what is there at that moment. A destination that cannot be used ends with
 * status 2, a listing that cannot be written with status 1.
 */
#include "cli/CommandLine.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/FullProgram.h"
#include "cli/PortChoice.h"

#include "playback/ports/MidiDestination.h"
#include "playback/ports/PortSequencers.h"

namespace stochord::cli {

// Holds the sequencer, or the exit status from fail once the choice is refused.
std::variant<std::shared_ptr<Sequencer>, int>
portSequencer(std::string_view command, const std::string& words, const PortPlayOptions& play)
{
    const std::vector<MidiDestination> there = listMidiDestinations();
    if (const auto found = findMidiDestination(words, there)) {
        // Following the transport or the session and sending the clock need JACK, so a destination
        // on another api is refused before a sequencer is made. One option is named even when
        // several are given, in the order tested below: --link together with --clock reports
        // --link.
        if (found->api != MidiApi::Jack && (play.followTransport || play.followLink || play.sendClock)) {
            const char* option = play.followTransport ? "--follow-transport"
                                 : play.followLink    ? "--link"
                                                      : "--clock";
            return fail(command, 2,
                        std::string(option) +
                            " plays to a JACK destination: the transport, the session and the clock are "
                            "followed and sent on JACK, and " +
                            found->text() + " is on ALSA");
        }
        return makePortSequencer({found->api, found->name}, play);
    }
    std::string known;
    for (const MidiDestination& d : there)
        known += (known.empty() ? "" : ", ") + d.shownText();
    if (known.empty())
        return fail(command, 2,
                    "no MIDI destination is \"" + printableName(words) +
                        "\": there is none (no JACK server runs and no ALSA sequencer is there)");
    return fail(command, 2,
                "no one MIDI destination is \"" + printableName(words) + "\"; there are: " + known);
}

void addPortsCommand(CLI::App& program)
{
    CLI::App& command = *program.add_subcommand("ports", kPortsSummary);
    command.footer("\n  JACK's MIDI inputs (when a JACK server runs), then the ALSA sequencer's\n"
                   "  (where its device is). `play SONG --port DEST` plays to one of them.");
    setCommandRun(command, [name = command.get_name()] {
        std::string lines;
        for (const MidiDestination& d : listMidiDestinations())
            lines += d.shownText() + "\n";
        if (!writeStandardOutput(lines))
            return fail(name, 1, "cannot write to standard output");
        return 0;
    });
}

} // namespace stochord::cli
