#include "songfile/SongJson.h"

#include "model/Windows1252.h"
#include "songfile/SongFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace stochord {

namespace {

using nlohmann::json;

// The five bytes Windows-1252 leaves unassigned travel as the C1 code points of
// the same number, so every description survives export and import.
constexpr std::array<unsigned char, 5> kUnassigned = {0x81, 0x8D, 0x8F, 0x90, 0x9D};

bool isUnassigned(unsigned char byte)
{
    for (unsigned char u : kUnassigned) {
        if (u == byte)
            return true;
    }
    return false;
}

std::string descriptionToUtf8(std::string_view bytes)
{
    std::string out;
    for (char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (isUnassigned(byte)) {
            out += '\xC2';
            out += ch;
        } else {
            out += windows1252ToUtf8(std::string_view(&ch, 1));
        }
    }
    return out;
}

std::optional<std::string> utf8ToDescription(std::string_view text)
{
    std::string out;
    std::size_t segment = 0;
    auto flush = [&](std::size_t end) {
        const auto converted = utf8ToWindows1252(text.substr(segment, end - segment));
        if (!converted)
            return false;
        out += *converted;
        return true;
    };
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        // 0xC2 is always a lead byte, so cutting the text before it never splits a character.
        if (text[i] == '\xC2' && isUnassigned(static_cast<unsigned char>(text[i + 1]))) {
            if (!flush(i))
                return std::nullopt;
            out += text[i + 1];
            segment = i + 2;
            ++i;
        }
    }
    if (!flush(text.size()))
        return std::nullopt;
    return out;
}

std::string jsonString(std::string_view text)
{
    return json(text).dump();
}

void appendTable(std::string& out, std::string_view name, const WeightTable& table, bool last)
{
    out += "      \"" + std::string(name) + "\": [";
    const auto& entries = table.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const WeightEntry& e = entries[i];
        out += i == 0 ? "\n" : ",\n";
        out += "        {\"from\": " + std::to_string(e.from) + ", \"to\": " + std::to_string(e.to) +
               ", \"weight\": " + std::to_string(e.weight) + "}";
    }
    out += entries.empty() ? "]" : "\n      ]";
    out += last ? "\n" : ",\n";
}

void appendTrack(std::string& out, const Track& track)
{
    auto field = [&out](std::string_view name, const std::string& value) {
        out += "      \"" + std::string(name) + "\": " + value + ",\n";
    };
    out += "    {\n";
    field("description", jsonString(descriptionToUtf8(track.descriptionText())));
    field("startMeasure", std::to_string(track.startMeasure));
    field("endMeasure", std::to_string(track.endMeasure));
    field("patch", std::to_string(track.patch));
    field("channel", std::to_string(track.channel));
    field("tempo", std::to_string(track.tempo));
    field("timeSigNumerator", std::to_string(track.timeSigNumerator));
    field("timeSigDenominator", std::to_string(track.timeSigDenominator));
    field("octave", std::to_string(track.octave));
    field("volume", std::to_string(track.volume));
    appendTable(out, "noteTable", track.noteTable, false);
    appendTable(out, "rhythmTable", track.rhythmTable, true);
    out += "    }";
}

// Thrown inside songFromJson only; carries the finished message.
struct Invalid : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& where, const std::string& what)
{
    throw Invalid(where + ": " + what);
}

// A short, flat excerpt of a bad value: a message quotes no more than this
// however long or deep the value is.
constexpr std::size_t kExcerptBytes = 40;

std::string describe(const json& value)
{
    if (value.is_array())
        return "a list";
    if (value.is_object())
        return "an object";
    if (!value.is_string())
        return value.dump();
    const std::string& text = value.get_ref<const std::string&>();
    if (text.size() <= kExcerptBytes)
        return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
    std::size_t cut = kExcerptBytes;
    // Cut before a whole character, never inside one.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return json(text.substr(0, cut)).dump(-1, ' ', false, json::error_handler_t::replace) + " (cut; " +
           std::to_string(text.size()) + " bytes)";
}

// A message names at most this much of a key, and of a path.
constexpr std::size_t kNameBytes = 40;
constexpr std::size_t kMaxPathBytes = 160;
// Longer than any field of a song: such a key is refused as soon as it is read.
constexpr std::size_t kMaxKeyBytes = 64;

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// `bytes`, or fewer so that no character is cut.
std::size_t cutBefore(std::string_view text, std::size_t bytes)
{
    if (bytes >= text.size())
        return text.size();
    while (bytes > 0 && isContinuation(text[bytes]))
        --bytes;
    return bytes;
}

// A key as a message names it: as it stands when it is a plain word, else
// quoted, with control characters escaped (a terminal would obey them) and
// cut short with "…".
std::string nameOf(std::string_view key)
{
    const bool plain =
        !key.empty() && key.size() <= kNameBytes && std::all_of(key.begin(), key.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
        });
    if (plain)
        return std::string(key);
    const std::size_t cut = cutBefore(key, kNameBytes);
    std::string out = "\"";
    for (std::size_t i = 0; i < cut; ++i) {
        const auto byte = static_cast<unsigned char>(key[i]);
        // U+0080..U+009F, two bytes in UTF-8, are control characters too.
        const bool c1 = byte == 0xC2 && i + 1 < cut && static_cast<unsigned char>(key[i + 1]) < 0xA0;
        if (byte < 0x20 || byte == 0x7F || c1) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c1 ? static_cast<unsigned char>(key[++i]) : byte);
            out += escape;
        } else {
            if (byte == '"' || byte == '\\')
                out += '\\';
            out += static_cast<char>(byte);
        }
    }
    out += '"';
    if (cut < key.size())
        out += "…";
    return out;
}

// A path as a message names it: a deep one keeps its start and its end.
std::string shortPath(std::string path)
{
    if (path.size() <= kMaxPathBytes)
        return path;
    const std::size_t head = cutBefore(path, kMaxPathBytes / 3);
    std::size_t tail = path.size() - (kMaxPathBytes - head);
    while (tail < path.size() && isContinuation(path[tail]))
        ++tail;
    return path.substr(0, head) + "…" + path.substr(tail);
}

const json& member(const json& object, const std::string& where, const char* name)
{
    const auto it = object.find(name);
    if (it == object.end())
        fail(where.empty() ? name : where + "." + name, "is missing");
    return *it;
}

void refuseUnknown(const json& object, const std::string& where,
                   std::initializer_list<std::string_view> known)
{
    for (const auto& [key, value] : object.items()) {
        bool found = false;
        for (std::string_view k : known)
            found = found || k == key;
        if (!found)
            fail(shortPath(where.empty() ? nameOf(key) : where + "." + nameOf(key)),
                 "is not a field of " + (where.empty() ? "a song" : where));
    }
}

template <typename T> T number(const json& object, const std::string& where, const char* name)
{
    const std::string path = where + "." + name;
    const json& value = member(object, where, name);
    constexpr std::uint64_t kMax = std::numeric_limits<T>::max();
    const std::string range = "0.." + std::to_string(kMax);
    if (value.is_number_float()) {
        const double v = value.get<double>();
        if (!(v >= 0 && v <= static_cast<double>(kMax)))
            fail(path, describe(value) + " is out of range " + range);
        if (std::floor(v) == v)
            fail(path, describe(value) + " is written as a decimal number: write the whole number " +
                           std::to_string(static_cast<std::uint64_t>(v)) + " (" + range + ")");
    }
    if (!value.is_number_integer())
        fail(path, describe(value) + " is not a whole number " + range);
    if (value.is_number_integer() && !value.is_number_unsigned() && value.get<std::int64_t>() == 0)
        return 0; // written "-0"
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > kMax)
        fail(path, describe(value) + " is out of range " + range);
    return static_cast<T>(value.get<std::uint64_t>());
}

// `endMarker` is the byte that ends this table's section of a song file when it
// stands where a `from` would: an entry with that `from` could not be read back.
WeightEntry readEntry(const json& e, const std::string& at, const char* tableName, std::uint8_t endMarker)
{
    if (!e.is_object())
        fail(at, "is not an entry {\"from\", \"to\", \"weight\"}");
    refuseUnknown(e, at, {"from", "to", "weight"});
    const WeightEntry entry{number<std::uint8_t>(e, at, "from"), number<std::uint8_t>(e, at, "to"),
                            number<std::uint8_t>(e, at, "weight")};
    if (entry.from == endMarker)
        fail(at + ".from", std::to_string(endMarker) + " cannot be kept in a song file's " + tableName);
    return entry;
}

// The table's entries: those read while parsing (`streamed`), then any still
// in the value.
void readTable(const json& track, const std::string& where, const char* name, const char* tableName,
               std::uint8_t endMarker, std::vector<WeightEntry> streamed, WeightTable& table)
{
    const std::string path = where + "." + name;
    const json& entries = member(track, where, name);
    if (!entries.is_array())
        fail(path, "is not a list of entries");
    for (std::size_t i = 0; i < entries.size(); ++i)
        streamed.push_back(
            readEntry(entries[i], path + "[" + std::to_string(streamed.size()) + "]", tableName, endMarker));
    table.addAll(std::move(streamed));
}

void readDescription(const json& track, const std::string& where, Track& out)
{
    const std::string path = where + ".description";
    const json& value = member(track, where, "description");
    if (!value.is_string())
        fail(path, describe(value) + " is not a text");
    const auto bytes = utf8ToDescription(value.get_ref<const std::string&>());
    if (!bytes)
        fail(path, "holds a character that has no Windows-1252 byte");
    if (bytes->find('\0') != std::string::npos)
        fail(path, "holds a zero character");
    if (bytes->size() > Track::kMaxDescriptionLength)
        fail(path, "is " + std::to_string(bytes->size()) + " bytes in Windows-1252, more than " +
                       std::to_string(Track::kMaxDescriptionLength));
    out.setDescription(*bytes);
}

Track readTrack(const json& value, const std::string& where, const Track& defaults,
                std::vector<WeightEntry> notes = {}, std::vector<WeightEntry> rhythms = {})
{
    if (!value.is_object())
        fail(where, "is not a track object");
    refuseUnknown(value, where,
                  {"description", "startMeasure", "endMeasure", "patch", "channel", "tempo",
                   "timeSigNumerator", "timeSigDenominator", "octave", "volume", "noteTable", "rhythmTable"});
    Track track = defaults;
    readDescription(value, where, track);
    track.startMeasure = number<std::uint16_t>(value, where, "startMeasure");
    track.endMeasure = number<std::uint16_t>(value, where, "endMeasure");
    track.patch = number<std::uint8_t>(value, where, "patch");
    track.channel = number<std::uint8_t>(value, where, "channel");
    track.tempo = number<std::uint16_t>(value, where, "tempo");
    track.timeSigNumerator = number<std::uint8_t>(value, where, "timeSigNumerator");
    track.timeSigDenominator = number<std::uint8_t>(value, where, "timeSigDenominator");
    track.octave = number<std::uint8_t>(value, where, "octave");
    track.volume = number<std::uint8_t>(value, where, "volume");
    track.noteTable.clear();
    track.rhythmTable.clear();
    readTable(value, where, "noteTable", "note table", kMarkRhythms, std::move(notes), track.noteTable);
    readTable(value, where, "rhythmTable", "rhythm table", kMarkTrack, std::move(rhythms), track.rhythmTable);
    return track;
}

// Absent in files written before the key existed; those are format 1.
void checkFormat(const json& root)
{
    const auto it = root.find("format");
    if (it == root.end())
        return;
    const std::string reads = std::to_string(kSongJsonFormat);
    if (!it->is_number_unsigned() || it->get<std::uint64_t>() == 0)
        fail("format", describe(*it) + " is not a format number (this program reads format " + reads + ")");
    if (it->get<std::uint64_t>() > kSongJsonFormat)
        fail("format", describe(*it) + " is newer than this program understands: it reads format " + reads +
                           "; a newer Stochord can read this file");
}

SongMode readMode(const json& root)
{
    const json& value = member(root, "", "mode");
    if (value.is_string()) {
        const auto& name = value.get_ref<const std::string&>();
        for (SongMode mode : {SongMode::ModeRandom, SongMode::ModeConditional, SongMode::ModeNone}) {
            if (name == songModeName(mode))
                return mode;
        }
    }
    fail("mode", describe(value) + " is not one of \"random\", \"conditional\", \"none\"");
}

// The length of the well-formed UTF-8 character at the start of `text`; 0
// when there is none (a stray continuation byte, a character cut short).
std::size_t utf8CharacterLength(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text.front());
    std::size_t length = 0;
    if (lead < 0x80)
        length = 1;
    else if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (length == 0 || length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 0;
    return length;
}

// nlohmann's messages begin with "[json.exception.parse_error.101] "; the rest
// says where and why, and quotes what was read, which is cut short here. The
// parser stops at the first byte it cannot take, which may be the first of a
// character: such bytes become U+FFFD, so that the message is always text.
std::string parseMessage(const json::exception& error)
{
    constexpr std::size_t kMaxMessage = 160;
    std::string_view what = error.what();
    if (const auto close = what.find("] "); close != std::string_view::npos && what.front() == '[')
        what.remove_prefix(close + 2);
    std::string message;
    while (!what.empty()) {
        const std::size_t length = utf8CharacterLength(what);
        const std::string_view character =
            length == 0 ? std::string_view("\xEF\xBF\xBD") : what.substr(0, length);
        if (message.size() + character.size() > kMaxMessage)
            return message + "...";
        message += character;
        what.remove_prefix(length == 0 ? 1 : length);
    }
    return message;
}

// Far longer than any text of a song (a field name is a word, a description
// 50 characters, 300 bytes as \u escapes): a longer one is refused before
// parsing, which would hold it several times over.
constexpr std::size_t kMaxTextBytes = 4096;

// The one-line refusal of the first text in `text` longer than kMaxTextBytes,
// quoting its start short and printable; empty when there is none.
std::string refuseLongText(std::string_view text)
{
    bool inText = false;
    bool escaped = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!inText) {
            inText = c == '"';
            start = i + 1;
            continue;
        }
        if (escaped)
            escaped = false;
        else if (c == '\\')
            escaped = true;
        else if (c == '"')
            inText = false;
        if (!inText || i - start < kMaxTextBytes)
            continue;
        std::size_t end = i;
        for (bool escape = escaped; end < text.size() && (escape || text[end] != '"'); ++end)
            escape = !escape && text[end] == '\\';
        std::size_t after = end + 1;
        while (after < text.size() && std::isspace(static_cast<unsigned char>(text[after])) != 0)
            ++after;
        const bool name = after < text.size() && text[after] == ':';
        const std::size_t line =
            1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + start, '\n'));
        const std::size_t lineStart = text.rfind('\n', start - 1);
        const std::size_t column = start - (lineStart == std::string_view::npos ? 0 : lineStart + 1);
        // The excerpt as text: a byte that starts no character stands as U+FFFD.
        std::string excerpt;
        for (std::string_view rest = text.substr(start, kNameBytes + 4); !rest.empty();) {
            const std::size_t length = utf8CharacterLength(rest);
            excerpt += length == 0 ? std::string_view("\xEF\xBF\xBD") : rest.substr(0, length);
            rest.remove_prefix(length == 0 ? 1 : length);
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": a " +
               (name ? "field name" : "text") + " of " + std::to_string(end - start) + " bytes (" +
               nameOf(excerpt) + "), longer than any a song holds";
    }
    return {};
}

// Deeper than any song needs (a table entry sits five levels down), and far
// from where anything that walks a value recursively could run out of stack.
constexpr std::size_t kMaxDepth = 32;

// Reads while parsing, so that memory holds one track's values at a time, not
// the whole document: each table entry becomes a WeightEntry and each track a
// Track as soon as it is complete, and is dropped from the document. Refuses
// nesting past kMaxDepth and a key given twice in one object.
class StreamingReader {
public:
    explicit StreamingReader(const Track& defaults) : defaults_(defaults) {}

    std::vector<Track> tracks;

    bool operator()(int, json::parse_event_t event, json& parsed)
    {
        switch (event) {
        case json::parse_event_t::object_start:
        case json::parse_event_t::array_start:
            if (event == json::parse_event_t::array_start)
                refuseOddElement();
            if (frames_.size() >= kMaxDepth)
                throw Invalid("malformed JSON: nested more than " + std::to_string(kMaxDepth) +
                              " levels deep (a song needs 5)");
            if (event == json::parse_event_t::object_start && inTracks()) {
                notes_.clear();
                rhythms_.clear();
            }
            frames_.push_back({event == json::parse_event_t::object_start, {}, 0, {}});
            return true;
        case json::parse_event_t::key: {
            Frame& top = frames_.back();
            const auto& key = parsed.get_ref<const std::string&>();
            if (key.size() > kMaxKeyBytes) {
                const std::string where = pathTo(frames_.size() - 1, false);
                fail(shortPath(where.empty() ? nameOf(key) : where + "." + nameOf(key)),
                     "is not a field of " + (where.empty() ? std::string("a song") : where));
            }
            top.key = key;
            if (!top.keys.insert(top.key).second)
                fail(pathTo(frames_.size() - 1, true),
                     "is given twice (a second one would silently replace it)");
            return true;
        }
        case json::parse_event_t::value:
            refuseOddElement();
            endElement();
            return true;
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            return finish(parsed);
        }
        return true;
    }

private:
    struct Frame {
        bool object;
        std::string key;       // the key being read, in an object
        std::size_t index = 0; // elements read so far, in a list
        std::set<std::string> keys;
    };

    // The path of the value being read at frame `depth` ("tracks[2].tempo"),
    // with its current key when `withKey`.
    std::string pathTo(std::size_t depth, bool withKey) const
    {
        std::string path;
        for (std::size_t i = 0; i < depth; ++i) {
            const Frame& f = frames_[i];
            if (f.object)
                path += (path.empty() ? "" : ".") + nameOf(f.key);
            else
                path += "[" + std::to_string(f.index) + "]";
        }
        if (withKey && frames_[depth].object)
            path += (path.empty() ? "" : ".") + nameOf(frames_[depth].key);
        return shortPath(std::move(path));
    }

    // The root's "tracks" list is the top frame.
    bool inTracks() const
    {
        return frames_.size() == 2 && frames_[0].object && frames_[0].key == "tracks" && !frames_[1].object;
    }
    // A track's table list is the top frame; its name, or nullptr.
    const char* inTable() const
    {
        if (frames_.size() != 4 || !frames_[0].object || frames_[0].key != "tracks" || frames_[1].object ||
            !frames_[2].object || frames_[3].object)
            return nullptr;
        const std::string& key = frames_[2].key;
        return key == "noteTable" ? "noteTable" : key == "rhythmTable" ? "rhythmTable" : nullptr;
    }

    // What only a track or an entry may stand in is checked where it stands,
    // so that the index in the message is the one in the file.
    void refuseOddElement() const
    {
        if (inTracks())
            fail(pathTo(frames_.size(), false), "is not a track object");
        if (inTable())
            fail(pathTo(frames_.size(), false), "is not an entry {\"from\", \"to\", \"weight\"}");
    }

    void endElement()
    {
        if (!frames_.empty() && !frames_.back().object)
            ++frames_.back().index;
    }

    bool finish(const json& parsed)
    {
        const bool object = frames_.back().object;
        const std::string where = pathTo(frames_.size() - 1, false);
        frames_.pop_back();
        bool keep = true;
        if (object && inTable()) {
            const bool notes = std::string_view(inTable()) == "noteTable";
            (notes ? notes_ : rhythms_)
                .push_back(readEntry(parsed, where, notes ? "note table" : "rhythm table",
                                     notes ? kMarkRhythms : kMarkTrack));
            keep = false;
        } else if (object && inTracks()) {
            tracks.push_back(readTrack(parsed, where, defaults_, std::move(notes_), std::move(rhythms_)));
            notes_.clear();
            rhythms_.clear();
            keep = false;
        }
        endElement();
        return keep;
    }

    const Track& defaults_;
    std::vector<Frame> frames_;
    std::vector<WeightEntry> notes_;
    std::vector<WeightEntry> rhythms_;
};

} // namespace

std::string songToJson(const SongState& song)
{
    std::string out = "{\n  \"format\": " + std::to_string(kSongJsonFormat) +
                      ",\n  \"mode\": " + jsonString(songModeName(song.mode)) + ",\n  \"tracks\": [";
    const auto& tracks = song.tracks.tracks();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        out += i == 0 ? "\n" : ",\n";
        appendTrack(out, tracks[i]);
    }
    out += tracks.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

SongJsonResult songFromJson(std::string_view text, SongState& song)
{
    StreamingReader reader(song.DefaultTrack);
    // JSON holds no zero byte, not even in a text (it is written \u0000), and
    // the parser would take one for the end of the text.
    if (const std::size_t zero = text.find('\0'); zero != std::string_view::npos)
        return {"malformed JSON: a zero byte at byte " + std::to_string(zero + 1) +
                ", which no JSON text holds"};
    if (std::string refusal = refuseLongText(text); !refusal.empty())
        return {std::move(refusal)};
    json root;
    try {
        root = json::parse(text.begin(), text.end(), std::ref(reader));
    } catch (const Invalid& invalid) {
        return {invalid.what()};
    } catch (const json::exception& error) { // a syntax error, or a number too large for a double
        return {"malformed JSON: " + parseMessage(error)};
    }
    try {
        if (!root.is_object())
            fail("song", "is not a JSON object");
        refuseUnknown(root, "", {"format", "mode", "tracks"});
        checkFormat(root);
        const SongMode mode = readMode(root);
        const json& tracks = member(root, "", "tracks");
        if (!tracks.is_array())
            fail("tracks", "is not a list of tracks");
        song.mode = mode;
        song.tracks.insertAll(std::move(reader.tracks));
    } catch (const Invalid& invalid) {
        return {invalid.what()};
    }
    return {};
}

} // namespace stochord
