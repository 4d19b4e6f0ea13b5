/*
 * Checks the conversion of a song to JSON and back: the exact text written, a round trip, the
 * order of what is read, and the refusal of bad input. The refusal tests build their input with
 * songWith(), which swaps one fragment of a valid song, and then look at the message from
 * songFromJson(). Refused input must also leave the caller's song as it was. The last test feeds
 * long runs of multi-byte characters and uses isUtf8() to see that the message was not cut inside
 * one. Each test makes its own SongState, so their order does not matter.
 */
#include "SongTestSupport.h"

#include "songfile/SongJson.h"

#include <gtest/gtest.h>

namespace stochord {
namespace {

using test::makeTrack;

// Pins the text byte for byte, including indentation, key order and the closing newline. Fields
// not set here, such as tempo 120 and octave 2, come from defaults, so a changed default fails
// this test too.
TEST(SongJson, OneTrackSongReadsAsWritten)
{
    SongState song;
    song.mode = SongMode::ModeRandom;
    // The description is held in Windows-1252, where E9 is é and 80 is €; the JSON below must show
    // both as UTF-8. The space also ends the first hex escape.
    song.tracks.insert(makeTrack({.description = "Caf\xE9 \x80",
                                  .startMeasure = 1,
                                  .endMeasure = 4,
                                  .notes = {{255, 24, 50}},
                                  .rhythms = {{255, 2, 99}}}));

    EXPECT_EQ(songToJson(song), R"({
  "format": 1,
  "mode": "random",
  "tracks": [
    {
      "description": "Café €",
      "startMeasure": 1,
      "endMeasure": 4,
      "patch": 0,
      "channel": 1,
      "tempo": 120,
      "timeSigNumerator": 4,
      "timeSigDenominator": 4,
      "octave": 2,
      "volume": 80,
      "noteTable": [
        {"from": 255, "to": 24, "weight": 50}
      ],
      "rhythmTable": [
        {"from": 255, "to": 2, "weight": 99}
      ]
    }
  ]
}
)");
}

// Goes through text and back for three modes, ModeNone included, so that mode needs a spelling in
// JSON as well.
TEST(SongJson, ExportedSongImportsToTheSameSong)
{
    for (SongMode mode : {SongMode::ModeRandom, SongMode::ModeConditional, SongMode::ModeNone}) {
        // The tracks added below join those of the sample song, and the whole table is compared at
        // the end.
        SongState song = test::sampleSong(mode);
        // Every byte a description can hold, the unassigned ones included.
        for (int first = 1; first < 256; first += 50) {
            // Runs of 50 bytes, the longest description the import accepts: 1 to 50, 51 to 100 and
            // so on, with 251 to 255 as a short last run. Byte 0 is left out because the import
            // refuses it.
            std::string text;
            for (int b = first; b < first + 50 && b < 256; ++b)
                text += static_cast<char>(b);
            song.tracks.insert(makeTrack({.description = text, .startMeasure = 7}));
        }
        // An empty description is valid and must come back as empty, not be taken for a missing
        // field.
        song.tracks.insert(makeTrack({.description = ""}));

        SongState back;
        const SongJsonResult result = songFromJson(songToJson(song), back);

        // Stops before the comparisons, which would say little about a song that was refused.
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(back.mode, mode);
        EXPECT_EQ(back.tracks, song.tracks);
    }
}

TEST(SongJson, TracksAndEntriesComeBackInOrder)
{
    // The text lists B, from measure 5, before A, from measure 1, and the note entries with from
    // 5, 2, 5. After reading, A must be first and the entry from 2 must lead, while the two
    // entries from 5 stay in file order: to 1, then to 3.
    const std::string text = R"({"mode": "conditional", "tracks": [
        {"description": "B", "startMeasure": 5, "endMeasure": 8, "patch": 0, "channel": 1, "tempo": 120,
         "timeSigNumerator": 4, "timeSigDenominator": 4, "octave": 2, "volume": 80,
         "noteTable": [{"from": 5, "to": 1, "weight": 1}, {"from": 2, "to": 2, "weight": 2},
                       {"from": 5, "to": 3, "weight": 3}], "rhythmTable": []},
        {"description": "A", "startMeasure": 1, "endMeasure": 9, "patch": 0, "channel": 1, "tempo": 120,
         "timeSigNumerator": 4, "timeSigDenominator": 4, "octave": 2, "volume": 80,
         "noteTable": [], "rhythmTable": []}]})";
    SongState song;

    ASSERT_TRUE(songFromJson(text, song).ok());

    // Guards the at(0) and at(1) calls below.
    ASSERT_EQ(song.tracks.count(), 2u);
    EXPECT_EQ(song.tracks.at(0).descriptionText(), "A");
    EXPECT_EQ(song.tracks.at(1).noteTable.entries(),
              (std::vector<WeightEntry>{{2, 2, 2}, {5, 1, 1}, {5, 3, 3}}));
}

// A valid one-track song with `replace` put in place of `find`.
std::string songWith(std::string_view find, std::string_view replace)
{
    std::string text = R"({"mode": "random", "tracks": [
        {"description": "Bass", "startMeasure": 1, "endMeasure": 4, "patch": 32, "channel": 2, "tempo": 120,
         "timeSigNumerator": 4, "timeSigDenominator": 4, "octave": 2, "volume": 80,
         "noteTable": [{"from": 255, "to": 24, "weight": 50}],
         "rhythmTable": [{"from": 255, "to": 2, "weight": 99}]}]})";
    // Only the first match is replaced, so a fragment has to be long enough to pick its place.
    // With the comma, "to": 2, hits the rhythm entry and not the note entry's 24.
    const auto at = text.find(find);
    // A fragment that no longer matches would leave the song valid, and a case that expects
    // success would then pass without testing anything.
    if (at == std::string::npos)
        throw std::logic_error("fixture text not found: " + std::string(find));
    return text.replace(at, find.size(), replace);
}

TEST(SongJson, RefusedInputNamesTrackAndFieldAndLeavesTheSongAlone)
{
    // `error` is the start of the expected message, not all of it; an empty one means the input
    // must be accepted. Limits are tried on both sides: a description of 50 bytes passes and one
    // of 51 is refused, and 254 is refused as `from` in a note entry but allowed in a rhythm
    // entry.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {songWith("\"tempo\": 120", "\"tempo\": 65536"), "tracks[0].tempo: 65536 is out of range 0..65535"},
        {songWith("\"tempo\": 120", "\"tempo\": -1"), "tracks[0].tempo: -1 is out of range 0..65535"},
        {songWith("\"tempo\": 120", "\"tempo\": 12.5"),
         "tracks[0].tempo: 12.5 is not a whole number 0..65535"},
        {songWith("\"tempo\": 120", "\"tempo\": \"120\""), "tracks[0].tempo: \"120\" is not a whole number"},
        {songWith("\"patch\": 32", "\"patch\": 256"), "tracks[0].patch: 256 is out of range 0..255"},
        {songWith("\"volume\": 80,", ""), "tracks[0].volume: is missing"},
        {songWith("\"octave\": 2", "\"octave\": 2, \"octav\": 2"),
         "tracks[0].octav: is not a field of tracks[0]"},
        {songWith("\"weight\": 99", "\"weight\": 300"),
         "tracks[0].rhythmTable[0].weight: 300 is out of range 0..255"},
        {songWith("{\"from\": 255, \"to\": 24, \"weight\": 50}", "{\"from\": 255, \"weight\": 50}"),
         "tracks[0].noteTable[0].to: is missing"},
        {songWith("[{\"from\": 255, \"to\": 24, \"weight\": 50}]", "5"),
         "tracks[0].noteTable: is not a list of entries"},
        {songWith("{\"from\": 255, \"to\": 24, \"weight\": 50}", "[255, 24, 50]"),
         "tracks[0].noteTable[0]: is not an entry"},
        // The song file ends a note section at a 254 and a rhythm section at a
        // 252 in the place of a `from`: such entries would not come back.
        {songWith("{\"from\": 255, \"to\": 24", "{\"from\": 254, \"to\": 24"),
         "tracks[0].noteTable[0].from: 254 cannot be kept in a song file's note table"},
        {songWith("{\"from\": 255, \"to\": 2,", "{\"from\": 252, \"to\": 2,"),
         "tracks[0].rhythmTable[0].from: 252 cannot be kept in a song file's rhythm table"},
        {songWith("{\"from\": 255, \"to\": 24", "{\"from\": 252, \"to\": 24"), ""},
        {songWith("{\"from\": 255, \"to\": 2,", "{\"from\": 254, \"to\": 2,"), ""},
        {songWith("\"Bass\"", "\"" + std::string(51, 'b') + "\""),
         "tracks[0].description: is 51 bytes in Windows-1252, more than 50"},
        {songWith("\"Bass\"", "\"" + std::string(50, 'b') + "\""), ""},
        {songWith("\"Bass\"", "\"Bass \u0100\""),
         "tracks[0].description: holds a character that has no Windows-1252 byte"},
        {songWith("\"Bass\"", "\"Ba\\u0000ss\""), "tracks[0].description: holds a zero character"},
        {songWith("\"description\": \"Bass\", ", ""), "tracks[0].description: is missing"},
        {songWith("\"random\"", "\"chance\""), "mode: \"chance\" is not one of"},
        {songWith("\"tracks\": [", "\"trax\": ["), "trax: is not a field of a song"},
        {songWith("\"tracks\": [", "\"tracks\": 1, \"x\": ["), "x: is not a field of a song"},
        {"[]", "song: is not a JSON object"},
        // Files say which layout they follow; files from before the key are format 1.
        {songWith("{\"mode\"", "{\"format\": 1, \"mode\""), ""},
        {songWith("\"tracks\": [", "\"format\": 1, \"tracks\": ["), ""},
        {songWith("{\"mode\"", "{\"format\": 2, \"mode\""),
         "format: 2 is newer than this program understands: it reads format 1"},
        {songWith("{\"mode\"", "{\"format\": 0, \"mode\""), "format: 0 is not a format number"},
        {songWith("{\"mode\"", "{\"format\": \"1\", \"mode\""), "format: \"1\" is not a format number"},
        {songWith("{\"mode\"", "{\"format\": 1.5, \"mode\""), "format: 1.5 is not a format number"},
        {"{\"mode\": \"random\"}", "tracks: is missing"},
        {songWith("\"tempo\": 120,", "\"tempo\": 120"), "malformed JSON: parse error at line 3, column"},
        {"", "malformed JSON"},
        {songWith("\"tempo\": 120", "\"tempo\": 1e7777"), "malformed JSON: number overflow parsing '1e7777'"},
        // A second key would silently replace the first: a second "tracks"
        // would drop every track.
        {songWith("]}]}", "]}], \"tracks\": []}"), "tracks: is given twice"},
        {songWith("\"tempo\": 120", "\"tempo\": 120, \"tempo\": 90"), "tracks[0].tempo: is given twice"},
        {songWith("\"weight\": 50", "\"weight\": 50, \"to\": 3"),
         "tracks[0].noteTable[0].to: is given twice"},
        // "-0" is 0.
        {songWith("\"patch\": 32", "\"patch\": -0"), ""},
        // The index named is the one in the file, also after entries read before it.
        {songWith("50}]", "50}, {\"from\": 255, \"to\": 1, \"weight\": 1}, 7]"),
         "tracks[0].noteTable[2]: is not an entry"},
        {songWith("\"weight\": 99}]}]", "\"weight\": 99}]}, [1]]"), "tracks[1]: is not a track object"},
        // Bad values are quoted flat and short, however deep or long.
        {songWith("\"Bass\"", "[[1, 2], {\"a\": 3}]"), "tracks[0].description: a list is not a text"},
        {songWith("\"Bass\"", "{\"text\": \"Bass\"}"), "tracks[0].description: an object is not a text"},
        {songWith("\"Bass\"", "\"Bass\""), ""},
        {songWith("\"random\"", "\"" + std::string(1000, 'r') + "\""),
         "mode: \"" + std::string(40, 'r') + "\" (cut; 1000 bytes) is not one of"},
        {songWith("\"Bass\"", std::string(100'000, '[') + std::string(100'000, ']')),
         "malformed JSON: nested more than 32 levels deep"},
        {songWith("\"Bass\"", std::string(100'000, '{')), "malformed JSON"},
        // The description sits three levels down: 29 more are 32 in all, 30 one too many.
        {songWith("\"Bass\"", std::string(29, '[') + std::string(29, ']')),
         "tracks[0].description: a list is not a text"},
        {songWith("\"Bass\"", std::string(30, '[') + std::string(30, ']')),
         "malformed JSON: nested more than 32 levels deep"},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh song for each case, in conditional mode while the fixture says random, so a mode
        // written before the refusal would show.
        SongState song = test::sampleSong(SongMode::ModeConditional);
        const TrackTable before = song.tracks;

        const SongJsonResult result = songFromJson(c.text, song);

        // An accepted import replaces the song, so the checks for an untouched one must be
        // skipped.
        if (c.error.empty()) {
            EXPECT_TRUE(result.ok()) << result.error;
            continue;
        }
        // substr() from 0 also works on a message shorter than expected: the comparison fails
        // instead of throwing.
        EXPECT_EQ(result.error.substr(0, c.error.size()), c.error) << result.error;
        // Holds for the inputs of 100,000 brackets too: the message must not grow with the input.
        EXPECT_LT(result.error.size(), 300u) << "one short line";
        EXPECT_EQ(song.mode, SongMode::ModeConditional);
        EXPECT_EQ(song.tracks, before);
    }
}

// Whether `text` is well-formed UTF-8: no stray or missing continuation bytes.
bool isUtf8(std::string_view text)
{
    // No step in the loop header: i moves on by the length of each character, at the end of the
    // body.
    for (std::size_t i = 0; i < text.size();) {
        // Where char is signed, bytes from 0x80 up would be negative and pass as ASCII without
        // this cast.
        const auto lead = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte give the length: C3 >> 5 is 6, so two bytes; E2 >> 4 is
        // E, so three; F0 >> 3 is 1E, so four. A continuation byte in this place matches none of
        // them and gives 0.
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // Length 0 must be refused here, or i would never advance. The second test keeps the reads
        // below inside the text when the last character is incomplete.
        if (length == 0 || i + length > text.size())
            return false;
        // Each following byte must have the top bits 10, which the mask C0 turns into 80.
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    // An empty text counts as well-formed.
    return true;
}

// The parser quotes what it read: a long quote is cut, never inside a
// character, and a character the parser stopped inside is not quoted in part.
TEST(SongJson, MalformedInputOfWideCharacters_GivesAShortMessageOfWholeCharacters)
{
    const char* const characters[] = {"\u00e9", "\u20ac", "\U0001D11E"}; // two, three and four bytes
    for (const char* character : characters) {
        std::string wide;
        // Gives 2000 to 4000 bytes, far more than the 300 a message may have.
        for (int i = 0; i < 1000; ++i)
            wide += character;
        // `cut` says whether the message must end in "...". The zero to three letters in front
        // shift the characters against a cut at a fixed byte, so for four-byte characters each
        // position inside one is met.
        const struct {
            std::string what;
            std::string garbage;
            bool cut;
        } cases[] = {
            {"a text never closed", "\"" + wide, true},
            {"a text never closed, after a letter", "\"x" + wide, true},
            {"a text never closed, after two letters", "\"xy" + wide, true},
            {"a text never closed, after three letters", "\"xyz" + wide, true},
            {"a word of them", wide, false},
            {"a word of letters, then them", "xyz" + wide, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what + " of " + character);
            SongState song = test::sampleSong(SongMode::ModeConditional);

            // The garbage replaces the quotes around Bass as well. An opening quote therefore runs
            // on to the one before startMeasure, and the bare word after it breaks the JSON; the
            // words without a quote are already no JSON value at their first letter.
            const SongJsonResult result = songFromJson(songWith("\"Bass\"", c.garbage), song);

            // The checks below read the message, which only a refusal has to give.
            ASSERT_FALSE(result.ok());
            EXPECT_TRUE(result.error.starts_with("malformed JSON")) << result.error;
            // Compared both ways: a long quote must be marked as cut, and a short one must not be.
            EXPECT_EQ(result.error.ends_with("..."), c.cut) << result.error;
            EXPECT_LT(result.error.size(), 300u);
            // Fails if the cut, or the place where the parser stopped, left part of a character in
            // the message.
            EXPECT_TRUE(isUtf8(result.error)) << result.error;
        }
    }
}

} // namespace
} // namespace stochord
