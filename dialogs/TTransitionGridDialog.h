#pragma once

#include "model/TransitionTables.h"
#include "platform/TDialog.h"
#include "presets/DistributionPreset.h"

#include <QMargins>
#include <QMetaObject>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <string>
#include <vector>

class QScrollArea;

namespace stochord {

class HeatLegend;
class TransitionGridWidget;

// "Transition Grid" (dialog 409): the scratch track's whole note table
// (49 x 49) and length table (6 x 6) as heat maps, painted, typed and
// scrolled cell by cell, with row operations (clear, copy, paste, the six
// preset shapes) on the row at the cursor and a shift of the whole note
// table by semitones. OK writes back the rows that changed as the Note Edit
// and Conditional Rhythm Assignments dialogs would; Cancel changes nothing.
// The caption names the track. The note grid scrolls inside the window,
// which opens inside the screen's available area and can be made smaller
// than its template; the controls on the right scroll when the window is
// too low for them, OK, Cancel and Help stay in view.
class TTransitionGridDialog : public TDialog {
public:
    static constexpr int kHelpTopic = 870;
    static constexpr int kNoteGridFrame = 900;
    static constexpr int kLengthGridFrame = 901;
    static constexpr int kNoteLabel = 910;
    static constexpr int kLengthLabel = 911;
    static constexpr int kPaintWeight = 920;
    static constexpr int kSemitones = 921;
    static constexpr int kClearRow = 931;
    static constexpr int kCopyRow = 932;
    static constexpr int kPasteRow = 933;
    static constexpr int kShift = 934;
    static constexpr int kStatus = 940;
    static constexpr int kDeadEnds = 943;
    static constexpr int kLegendFrame = 902;
    static constexpr int kButtonLine = 205;

    // `octave` (0..4) names the keys. With `requireComplete` OK refuses a
    // track left without any note or length weight: the Track View stores it
    // straight into the song.
    TTransitionGridDialog(TWindow* parent, std::uint8_t octave, bool requireComplete);
    ~TTransitionGridDialog() override;

    void SetupWindow() override;
    bool CanClose() override;
    void Ok() override;

    TransitionGridWidget& NoteGrid() const { return *noteGrid_; }
    TransitionGridWidget& LengthGrid() const { return *lengthGrid_; }
    NoteRows noteRows() const;
    LengthRows lengthRows() const;

    // The grid the row operations act on: the one that had the focus last.
    TransitionGridWidget& ActiveGrid() const { return *active_; }
    void ClearRow();
    void CopyRow();
    void PasteRow();
    void ApplyPreset(void (DistributionPreset::*shape)());
    void Shift(int semitones);
    // The weight a click paints: the field's number, at most 99.
    std::uint8_t PaintWeight() const;

    // Lays the dialog out for its window's size: the note grid takes what the
    // window gains or loses, the controls on the right keep to the right
    // edge, OK, Cancel, Help and the lines under the grid to the bottom.
    void FitToSize();
    // Makes the window (with its frame) fit the screen's available area.
    void FitToScreen();

    QScrollArea& NoteScroll() const { return *noteScroll_; }
    QScrollArea& SideScroll() const { return *sideScroll_; }
    HeatLegend& Legend() const { return *legend_; }

    // "Dead ends (...): E4, G4." or empty: the keys and lengths of the grids
    // that a row leads to and that have no row of their own.
    static std::string DeadEndWarning(const std::vector<bool>& keys, std::uint8_t octave,
                                      const std::vector<bool>& lengths);

private:
    class ResizeWatch;
    struct Anchored {
        QWidget* widget;
        QRect designed;
    };
    void placeGrids();
    void anchorControls();
    void fitGridToViewport();
    int reflowSide(int width, int room);
    void showDeadEnds();
    void showRows(const NoteRows& notes, const LengthRows& lengths);
    void showStatus(const std::string& text);
    void showCell(const TransitionGridWidget& grid, int row, int column);
    void HandleShift();
    void HandleHelp();

    TransitionGridWidget* noteGrid_;
    TransitionGridWidget* lengthGrid_;
    TransitionGridWidget* active_;
    std::uint8_t octave_;
    bool requireComplete_;
    NoteRows loadedNotes_{};
    LengthRows loadedLengths_{};
    // A copied row of each grid; empty until Copy Row.
    std::vector<std::uint8_t> copiedNoteRow_;
    std::vector<std::uint8_t> copiedLengthRow_;
    QScrollArea* noteScroll_;
    QScrollArea* sideScroll_;
    QWidget* side_;
    HeatLegend* legend_;
    QSize designed_;
    QRect noteDesigned_;
    QRect sideDesigned_;
    int buttonsTop_ = 0;
    // OK, Cancel, Help and their line: kept to the bottom right.
    std::vector<Anchored> bottomRight_;
    // The controls of the column as the template places them in it.
    std::vector<Anchored> column_;
    // The scale, the dead ends and the status line: kept to the bottom, as wide as the grid.
    std::vector<Anchored> underGrid_;
    ResizeWatch* resizeWatch_ = nullptr;
    QMetaObject::Connection focusWatch_;
};

} // namespace stochord
