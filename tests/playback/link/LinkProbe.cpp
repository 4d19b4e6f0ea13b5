// Our side of the Link test: a LinkSession answering on standard output to
// one command a line on standard input.
//   state        "state PEERS TEMPO FOLLOWS PLAYING"
//   at MICROS    "at MICROS ROLLING QUARTERS QUARTERS_PER_SECOND"
//   now          "now MICROS"
#include "playback/link/LinkSession.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: link_probe QUANTUM_QUARTERS TEMPO_IF_ALONE\n";
        return 2;
    }
    stochord::LinkSession session(std::atof(argv[1]), std::atof(argv[2]));
    std::cout.precision(9);
    std::cout << "ready " << session.now().count() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "state") {
            std::cout << "state " << session.peers() << ' ' << session.tempo() << ' '
                      << session.followsStartStop() << ' ' << session.sessionPlaying() << std::endl;
        } else if (command == "at") {
            long long micros = 0;
            in >> micros;
            const auto p = session.positionAt(std::chrono::microseconds(micros));
            std::cout << "at " << micros << ' ' << p.rolling << ' ' << p.quarters << ' '
                      << p.quartersPerSecond << std::endl;
        } else if (command == "now") {
            std::cout << "now " << session.now().count() << std::endl;
        } else if (command == "quit") {
            break;
        } else {
            std::cout << "unknown " << command << std::endl;
        }
    }
    return 0;
}
