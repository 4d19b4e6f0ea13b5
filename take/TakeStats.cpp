/*
 * Compares what a take drew with the weights in the song's tables and writes the result as text or
 * JSON. weighAgainst joins a weight table with the drawn counts into rows, and trackStats does so
 * for the keys and the lengths of a track. StatsReport builds the output in one string: the
 * constructor writes the opening, addTrack appends a track, and finish closes the report and gives
 * the string away, so they must be called in that order. The statsText and statsJson functions run
 * that sequence over a whole take.
 */
#include "take/TakeStats.h"

#include "model/MusicVocabulary.h"
#include "take/RollPicture.h"

#include <cstdio>
#include <map>

namespace stochord {

namespace {

using Key = std::pair<std::uint8_t, std::uint8_t>; // from, to

// Fills weights, draws and shares for one table; `drawn` is keyed like the table.
std::vector<WeightedCount> weighAgainst(const WeightTable& table, bool conditional,
                                        const std::map<Key, std::uint64_t>& drawn)
{
    // The rows are the union of both sides: a weighted value that was not drawn shows 0 drawn, and
    // a drawn value without an entry shows weight 0. The map also sorts them by from, then to.
    std::map<Key, WeightedCount> rows;
    for (const WeightEntry& entry : table.entries()) {
        // Outside conditional mode the from value is dropped, so entries 1 -> 5 of weight 2 and 2
        // -> 5 of weight 3 merge into one row for 5 of weight 5.
        const Key key{conditional ? entry.from : WeightEntry::kFromNone, entry.to};
        WeightedCount& row = rows[key];
        row.from = key.first;
        row.to = key.second;
        row.weight += entry.weight;
    }
    for (const auto& [key, count] : drawn) {
        WeightedCount& row = rows[key];
        row.from = key.first;
        row.to = key.second;
        row.drawn += count;
    }
    // Shares are taken within one from value, not over the whole table: weights 1 and 3 from the
    // same key give 0.25 and 0.75. This needs a pass of its own, as the totals must be complete
    // before the first division.
    std::map<std::uint8_t, std::pair<std::uint64_t, std::uint64_t>> totals; // per from: weight, drawn
    for (const auto& [key, row] : rows) {
        totals[key.first].first += row.weight;
        totals[key.first].second += row.drawn;
    }
    std::vector<WeightedCount> out;
    out.reserve(rows.size());
    for (auto& [key, row] : rows) {
        const auto& [weight, draws] = totals[key.first];
        // A from value may have draws but no weight, or the reverse; its share is then 0 instead
        // of a division by zero.
        row.weightShare = weight == 0 ? 0.0 : static_cast<double>(row.weight) / static_cast<double>(weight);
        row.drawnShare = draws == 0 ? 0.0 : static_cast<double>(row.drawn) / static_cast<double>(draws);
        out.push_back(row);
    }
    return out;
}

// Gives the plain counts the same kFromNone keys as the rows of the unconditional table, so both
// meet in one row. Zero counts are left out, or all 256 values would get a row.
std::map<Key, std::uint64_t> alone(const std::array<std::uint64_t, 256>& counts)
{
    std::map<Key, std::uint64_t> out;
    for (std::size_t v = 0; v < counts.size(); ++v) {
        if (counts[v] != 0)
            out[{WeightEntry::kFromNone, static_cast<std::uint8_t>(v)}] = counts[v];
    }
    return out;
}

// A table may hold a code beyond the known rhythms, which is then shown by its number.
std::string lengthName(unsigned code)
{
    return code < kRhythmCount ? std::string(rhythmName(code)) : "code " + std::to_string(code);
}

std::string keyName(unsigned key, const Track& track)
{
    return key < kKeyCount ? noteName(key, track.octave) : "key " + std::to_string(key);
}

// `format` must take exactly one double; text beyond 63 characters is cut off.
std::string formatted(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

TrackStats trackStats(const Track& track, const TakeCounts& counts, bool conditional)
{
    TrackStats stats;
    stats.notes = counts.notes;
    stats.unmatched = counts.unmatched;
    // In conditional mode the drawn total is smaller than the note count, because the first note
    // has no transition.
    stats.keys =
        weighAgainst(track.noteTable, conditional, conditional ? counts.keyTransitions : alone(counts.keys));
    stats.lengths = weighAgainst(track.rhythmTable, conditional,
                                 conditional ? counts.lengthTransitions : alone(counts.lengths));
    return stats;
}

TrackStats trackStats(const Track& track, const TakeTrack& take, bool conditional)
{
    return trackStats(track, countTake(take, track), conditional);
}

std::string noteCountText(std::uint64_t notes)
{
    return std::to_string(notes) + (notes == 1 ? " note" : " notes");
}

StatsReport::StatsReport(const SongState& song, unsigned take, std::uint32_t draws, bool json)
    : song_(song), conditional_(song.mode == SongMode::ModeConditional), json_(json)
{
    if (json_)
        out_ = "{\"take\": " + std::to_string(take) + ", \"draws\": " + std::to_string(draws) +
               ", \"mode\": " + jsonString(songModeName(song.mode)) + ", \"tracks\": [";
    else
        out_ = "take " + std::to_string(take) + ", --draws " + std::to_string(draws) + ", " +
               std::string(songModeName(song.mode)) + " mode\n";
}

void StatsReport::addTrack(std::size_t index, const TakeCounts& counts)
{
    // An index outside the song writes nothing and leaves tracks_ alone, so the JSON separators
    // stay right.
    if (index >= song_.tracks.count())
        return;
    const Track& track = song_.tracks.at(index);
    const TrackStats stats = trackStats(track, counts, conditional_);
    if (json_)
        addJson(index, track, stats);
    else
        addText(index, track, stats);
    ++tracks_;
}

void StatsReport::addText(std::size_t index, const Track& track, const TrackStats& stats)
{
    const bool conditional = conditional_;
    std::string& out = out_;
    out += "\ntrack " + std::to_string(index + 1) + ": " + laneLabel(track) + ", " +
           noteCountText(stats.notes) + "\n";
    const auto table = [&](const char* title, const std::vector<WeightedCount>& rows, bool keys) {
        const std::string heading = std::string(title) + (conditional ? " (from -> to)" : "");
        char line[160];
        std::snprintf(line, sizeof line, "  %-30s  %12s  %8s  %12s\n", heading.c_str(), "weight share",
                      "drawn", "drawn share");
        out += line;
        for (const WeightedCount& row : rows) {
            const auto name = [&](unsigned v) { return keys ? keyName(v, track) : lengthName(v); };
            const std::string value = conditional ? name(row.from) + " -> " + name(row.to) : name(row.to);
            // Four spaces and 28 columns take the same room as the heading's two and 30, so the
            // columns line up. The width counts bytes, and snprintf cuts a line that would overrun
            // the buffer.
            std::snprintf(line, sizeof line, "    %-28s  %11.2f%%  %8llu  %11.2f%%\n", value.c_str(),
                          row.weightShare * 100, static_cast<unsigned long long>(row.drawn),
                          row.drawnShare * 100);
            out += line;
        }
    };
    table("keys", stats.keys, true);
    table("lengths", stats.lengths, false);
    if (stats.unmatched != 0)
        out += "  " + noteCountText(stats.unmatched) + (stats.unmatched == 1 ? " matches" : " match") +
               " no key or length of the tables\n";
}

void StatsReport::addJson(std::size_t index, const Track& track, const TrackStats& stats)
{
    const bool conditional = conditional_;
    std::string& out = out_;
    // The separator goes before a track, so the last one has no trailing comma; addTrack raises
    // tracks_ after this call.
    out += tracks_ == 0 ? "\n" : ",\n";
    out += "  {\"track\": " + std::to_string(index + 1) + ", \"label\": " + jsonString(laneLabel(track)) +
           ", \"notes\": " + std::to_string(stats.notes) +
           ", \"unmatched\": " + std::to_string(stats.unmatched);
    const auto rows = [&](const char* name, const std::vector<WeightedCount>& list) {
        out += std::string(", \"") + name + "\": [";
        for (std::size_t r = 0; r < list.size(); ++r) {
            const WeightedCount& row = list[r];
            out += r == 0 ? "" : ", ";
            out += "{";
            if (conditional)
                out += "\"from\": " + std::to_string(row.from) + ", ";
            // Values are written as raw table numbers and shares as fractions: a quarter is
            // 0.250000 here, 25.00% in the text report.
            out += "\"to\": " + std::to_string(row.to) + ", \"weight\": " + std::to_string(row.weight) +
                   formatted(", \"weightShare\": %.6f, \"drawn\": ", row.weightShare) +
                   std::to_string(row.drawn) + formatted(", \"drawnShare\": %.6f}", row.drawnShare);
        }
        out += "]";
    };
    rows("keys", stats.keys);
    rows("lengths", stats.lengths);
    out += "}";
}

std::string StatsReport::finish()
{
    if (json_)
        out_ += "\n]}\n";
    // Moves the text out, so the report is not to be used after this.
    return std::move(out_);
}

namespace {

std::string report(const SongState& song, const Take& take, bool json)
{
    StatsReport report(song, take.number, take.draws, json);
    // Stops at the shorter of the two lists, so a take with fewer tracks than the song reports
    // just those it has.
    for (std::size_t i = 0; i < song.tracks.count() && i < take.tracks.size(); ++i)
        report.addTrack(i, countTake(take.tracks[i], song.tracks.at(i)));
    return report.finish();
}

} // namespace

std::string statsText(const SongState& song, const Take& take)
{
    return report(song, take, false);
}

std::string statsJson(const SongState& song, const Take& take)
{
    return report(song, take, true);
}

} // namespace stochord
