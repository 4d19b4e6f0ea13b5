/*
 * Builds the shell line that writes a take again from its record. Take files go by their number
 * alone, so the name given after -o for one take is the name a later take's --keep reads.
 */
#include "take/TakeCommandLine.h"

#include <algorithm>
#include <cctype>

namespace stochord {

std::string takeFileName(unsigned number)
{
    return "take-" + std::to_string(number) + ".mid";
}

std::string shellWord(const std::string& word)
{
    // An empty word is not plain: bare it would vanish from the line, so it comes out as ''.
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
               std::string_view("_./-+=,:@%").find(c) != std::string_view::npos;
    });
    if (plain)
        return word;
    std::string quoted = "'";
    for (const char c : word) {
        // Nothing can be escaped inside single quotes, so a quote closes the word, adds \' and
        // opens it again: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string takeCommandLine(const TakeRecord& record, const std::string& songPath)
{
    std::string line = "stochord-cli generate " +
                       (songPath.empty() ? std::string("SONG.skd") : shellWord(songPath)) + " -o " +
                       takeFileName(record.number) + " --draws " + std::to_string(record.draws);
    // Tracks count from 0 in the record and from 1 on the line: track 0 kept from take 3 gives
    // --keep 1=take-3.mid.
    for (const TakeRecord::Kept& kept : record.kept)
        line += " --keep " + std::to_string(kept.track + 1) + "=" + takeFileName(kept.fromTake);
    return line;
}

} // namespace stochord
