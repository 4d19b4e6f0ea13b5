/*
 * Works out menu states from the song's mode, file name, modified flag and tracks, and Undo and
 * Redo captions from its history. Both functions only read their arguments and return a value; no
 * menu is touched here.
 */
#include "songfile/SongMenuState.h"

namespace stochord {

SongMenuState songMenuFor(const SongState& song, SongMenuMoment moment)
{
    const bool random = song.mode == SongMode::ModeRandom;
    const bool conditional = song.mode == SongMode::ModeConditional;
    switch (moment) {
    case SongMenuMoment::ProgramStart:
    case SongMenuMoment::New:
        return {false, false, true, true};
    case SongMenuMoment::Opened:
        return {true, true, random, conditional};
    case SongMenuMoment::Written:
        return {true, std::nullopt, std::nullopt, std::nullopt};
    case SongMenuMoment::TrackViewUpdate:
    case SongMenuMoment::Learned:
        return {!song.fileName.empty(), true, random, conditional};
    case SongMenuMoment::TrackViewClosedEmpty:
        return {std::nullopt, std::nullopt, true, true};
    case SongMenuMoment::HistoryMoved: {
        const bool named = !song.fileName.empty();
        const bool empty = song.tracks.empty();
        // An untitled but modified song gets Save grayed and Save As enabled.
        return {named, named || song.modified, random || empty, conditional || empty};
    }
    }
    return {};
}

HistoryMenuState historyMenuFor(const SongHistory& history)
{
    const auto text = [](std::string_view verb, const std::string& step, std::string_view key) {
        std::string item(verb);
        // The tab and key follow even without a step name, so an empty one gives "&Undo\tCtrl+Z"
        // with no stray space.
        if (!step.empty())
            item += " " + step;
        item += "\t";
        item += key;
        return item;
    };
    return {history.canUndo(), text("&Undo", history.undoName(), "Ctrl+Z"), history.canRedo(),
            text("Re&do", history.redoName(), "Ctrl+Y")};
}

} // namespace stochord
