// The other peer of the Link test, written straight on Link the way a
// program that shares start/stop would: one command a line on standard
// input, one answer a line on standard output.
//   tempo BPM          sets the session's tempo now
//   sync 0|1           shares start/stop or not
//   play | stop        starts (bar 1 at the next bar line) or stops, now;
//                      "play MICROS" / "stop MICROS", when it was asked
//   beat MICROS        "beat MICROS BEAT PLAYING TEMPO" with the quantum given
//   peers              "peers N"
#include <ableton/Link.hpp>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: link_peer QUANTUM TEMPO\n";
        return 2;
    }
    const double quantum = std::atof(argv[1]);
    ableton::Link link(std::atof(argv[2]));
    link.enable(true);
    std::cout.precision(9);
    std::cout << "ready " << link.clock().micros().count() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        const auto now = link.clock().micros();
        if (command == "tempo") {
            double bpm = 0;
            in >> bpm;
            auto state = link.captureAppSessionState();
            state.setTempo(bpm, now);
            link.commitAppSessionState(state);
            std::cout << "tempo " << bpm << std::endl;
        } else if (command == "sync") {
            int on = 0;
            in >> on;
            link.enableStartStopSync(on != 0);
            std::cout << "sync " << on << std::endl;
        } else if (command == "play" || command == "stop") {
            auto state = link.captureAppSessionState();
            const bool play = command == "play";
            state.setIsPlayingAndRequestBeatAtTime(play, now, 0.0, quantum);
            link.commitAppSessionState(state);
            std::cout << command << ' ' << now.count() << std::endl;
        } else if (command == "beat") {
            long long micros = 0;
            in >> micros;
            const auto state = link.captureAppSessionState();
            std::cout << "beat " << micros << ' '
                      << state.beatAtTime(std::chrono::microseconds(micros), quantum) << ' '
                      << state.isPlaying() << ' ' << state.tempo() << std::endl;
        } else if (command == "peers") {
            std::cout << "peers " << link.numPeers() << std::endl;
        } else if (command == "quit") {
            break;
        } else {
            std::cout << "unknown " << command << std::endl;
        }
    }
    return 0;
}
