/*
 * Runs the dialog that edits the scratch track's two transition tables in a pair of grid widgets.
 * The constructor copies the tables into the grids, and from then on the grids hold the working
 * state: painting, row operations and shifts change only them, and noteRows() and lengthRows()
 * read them back. Callbacks from the grids keep the status line, the dead end line and the active
 * grid current. Ok checks the rows and hands the loaded and the edited ones to the store
 * functions, so until then the scratch track's tables stay as they were. The scratch track must
 * therefore be filled before the dialog is constructed.
 */
#include "dialogs/TTransitionGridDialog.h"

#include "dialogs/DialogHelp.h"
#include "dialogs/HeatLegend.h"
#include "dialogs/TransitionGridWidget.h"
#include "dialogs/WeightField.h"
#include "model/DecimalText.h"
#include "model/MusicVocabulary.h"
#include "model/SongState.h"
#include "model/Windows1252.h"
#include "platform/MessageBox.h"
#include "platform/TEdit.h"
#include "platform/TStatic.h"
#include "presets/PresetShapes.h"
#include "resources/CommandIds.h"

#include <QApplication>
#include <QEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace stochord {

namespace {

// Signed copies of the table sizes, since the grids count rows and columns in int and use negative
// values for "no cell".
constexpr int kKeys = static_cast<int>(kKeyCount);
constexpr int kLengths = static_cast<int>(kRhythmCount);
constexpr int kOctaveSpan = 12;
// The largest shift that still leaves a key on the keyboard: with 49 keys, 48 moves the lowest key
// onto the highest.
constexpr int kMaxShift = kKeys - 1;
constexpr const char* kDefaultPaintWeight = "50";

// "Transition Grid - Bass" or, without a description, the track's measures.
std::string captionFor(const Track& track)
{
    std::string description = windows1252ToUtf8(track.descriptionText());
    // Trailing blanks are padding, not text: a description made only of spaces ends up empty here
    // and gets the caption with the measures.
    while (!description.empty() && description.back() == ' ') {
        description.pop_back();
    }
    if (!description.empty()) {
        return "Transition Grid - " + description;
    }
    return "Transition Grid - Track of Measures " + std::to_string(track.startMeasure) + " to " +
           std::to_string(track.endMeasure);
}

// The short name of a key for the grid's edge: the sharp spelling alone.
QString shortName(const std::string& name)
{
    // A name without " / " has one spelling and is kept whole.
    const auto slash = name.find(" / ");
    return QString::fromStdString(slash == std::string::npos ? name : name.substr(0, slash));
}

bool isBlackKey(int key)
{
    // Counts from a C at key 0, so the octave the keys are named in does not matter: key 13 gives
    // 1, the black key above the second C.
    const int n = key % kOctaveSpan;
    return n == 1 || n == 3 || n == 6 || n == 8 || n == 10;
}

// The position in each list is the table index, so names, labels and shading must be appended
// together for every key. The octave changes only the names.
TransitionGridWidget::Axis keyAxis(std::uint8_t octave)
{
    TransitionGridWidget::Axis axis;
    for (int k = 0; k < kKeys; ++k) {
        const std::string name = noteName(static_cast<unsigned>(k), octave);
        axis.labels.push_back(shortName(name));
        axis.names.push_back(QString::fromStdString(name));
        axis.shaded.push_back(isBlackKey(k));
    }
    return axis;
}

TransitionGridWidget::Axis lengthAxis()
{
    TransitionGridWidget::Axis axis;
    for (unsigned code = 0; code < kRhythmCount; ++code) {
        // Headings begin with a capital, as the dialogs' other labels do.
        QString name = QString::fromLatin1(rhythmShortName(code));
        name[0] = name[0].toUpper();
        axis.labels.push_back(name);
        axis.names.push_back(name);
        axis.shaded.push_back(false);
    }
    return axis;
}

// Does nothing when the template has no such field. The validator is a child of the line edit and
// is deleted with it. It still lets unfinished text such as "" or "-" stand while typing, so code
// that reads the field must check the number again.
void setFieldNumbers(TEdit* field, int lowest, int highest)
{
    if (field == nullptr) {
        return;
    }
    auto* line = static_cast<QLineEdit*>(field->Widget());
    line->setValidator(new QIntValidator(lowest, highest, line));
}

} // namespace

// Lays the dialog out again whenever its window changes size, fits the
// grid to its viewport, and once the window shows (its frame known), fits
// the window to the screen.
class TTransitionGridDialog::ResizeWatch : public QObject {
public:
    explicit ResizeWatch(TTransitionGridDialog& dialog) : dialog_(dialog) {}

protected:
    // Sees two widgets: the dialog's window, whose resize moves everything, and the note grid's
    // viewport, whose resize concerns the grid alone. FitToSize itself resizes the scroll area,
    // which can bring the second case about. The event is passed on through the base class rather
    // than swallowed.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            if (watched == dialog_.DialogWidget()) {
                dialog_.FitToSize();
            } else {
                dialog_.fitGridToViewport();
            }
        } else if (event->type() == QEvent::Show && watched == dialog_.DialogWidget()) {
            dialog_.FitToScreen();
            // Some window managers tell the frame only a moment later.
            QTimer::singleShot(0, dialog_.DialogWidget(), [this] { dialog_.FitToScreen(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TTransitionGridDialog& dialog_;
};

// An octave past the last one is held at the last. The side panel starts without a parent;
// anchorControls hands it to its scroll area, which then owns it.
TTransitionGridDialog::TTransitionGridDialog(TWindow* parent, std::uint8_t octave, bool requireComplete)
    : TDialog(parent, DLG_TRANSITION_GRID), noteGrid_(new TransitionGridWidget(kKeys, kKeys, DialogWidget())),
      lengthGrid_(new TransitionGridWidget(kLengths, kLengths, DialogWidget())), active_(noteGrid_),
      octave_(std::min<std::uint8_t>(octave, kOctaveCount - 1)), requireComplete_(requireComplete),
      noteScroll_(new QScrollArea(DialogWidget())), sideScroll_(new QScrollArea(DialogWidget())),
      side_(new QWidget), legend_(new HeatLegend(DialogWidget()))
{
    SetCaption(captionFor(songState().ScratchTrack));
    noteGrid_->setAxis(keyAxis(octave_));
    noteGrid_->setOctaveSpan(kOctaveSpan);
    noteGrid_->setAccessibleName(QStringLiteral("Note transitions"));
    lengthGrid_->setAxis(lengthAxis());
    lengthGrid_->setAccessibleName(QStringLiteral("Length transitions"));
    // The order matters: placeGrids moves the scroll area onto its frame's place, and
    // anchorControls records that place as the designed one. The event filters come after both,
    // because FitToSize computes from the recorded rectangles.
    placeGrids();
    anchorControls();
    resizeWatch_ = new ResizeWatch(*this);
    DialogWidget()->installEventFilter(resizeWatch_);
    noteScroll_->viewport()->installEventFilter(resizeWatch_);

    // Wiring common to both grids. The pointer is captured by value, so each callback keeps its
    // own grid after the loop ends.
    for (TransitionGridWidget* grid : {noteGrid_, lengthGrid_}) {
        // Asked for through a callback rather than passed as a number, so that a newly typed
        // weight counts without telling the grids.
        grid->setPaintWeight([this] { return PaintWeight(); });
        grid->onActivated = [this, grid] {
            active_ = grid;
            showCell(*grid, grid->currentRow(), grid->currentColumn());
        };
        grid->onCursorMoved = [this, grid](int row, int column) { showCell(*grid, row, column); };
        grid->onChanged = [this, grid] {
            showCell(*grid, grid->currentRow(), grid->currentColumn());
            showDeadEnds();
        };
        // A negative row means that the pointer has left the cells; the status line then returns
        // to the cursor of the active grid, which need not be the grid that was hovered.
        grid->onHover = [this, grid](int row, int column) {
            if (row >= 0) {
                showCell(*grid, row, column);
            } else {
                showCell(*active_, active_->currentRow(), active_->currentColumn());
            }
        };
    }

    const Track& track = songState().ScratchTrack;
    // The rows as loaded are kept for Ok, which needs them beside the edited ones to tell what
    // changed.
    loadedNotes_ = loadNoteRows(track.noteTable);
    loadedLengths_ = loadLengthRows(track.rhythmTable);
    showRows(loadedNotes_, loadedLengths_);
    // The grid gets its new size first, because the scroll bars' ranges follow from it and a value
    // beyond the old range would be cut off.
    noteGrid_->onZoomed = [this](QPoint topLeft) {
        fitGridToViewport();
        noteScroll_->horizontalScrollBar()->setValue(topLeft.x());
        noteScroll_->verticalScrollBar()->setValue(topLeft.y());
        noteGrid_->update();
    };
    // Replaces the handler set in the loop above, so it has to show the cell as well as scroll to
    // it.
    noteGrid_->onCursorMoved = [this](int row, int column) {
        showCell(*noteGrid_, row, column);
        // The cursor stays in view, clear of the labels kept at the edges.
        const QRect cell = noteGrid_->cellRect(row, column);
        const QRect labels = noteGrid_->cellRect(0, 0);
        // The margins are the label strip plus one cell. If cell (0, 0) starts at x = 40 and cells
        // are 12 wide, the cell's centre stays at least 52 pixels from the viewport's sides, room
        // permitting.
        noteScroll_->ensureVisible(cell.center().x(), cell.center().y(), labels.left() + cell.width(),
                                   labels.top() + cell.height());
    };

    auto* paint = ControlAs<TEdit>(kPaintWeight);
    setFieldNumbers(paint, 0, TransitionGridWidget::kMaxWeight);
    if (paint != nullptr) {
        paint->SetText(kDefaultPaintWeight);
    }
    auto* semitones = ControlAs<TEdit>(kSemitones);
    setFieldNumbers(semitones, -kMaxShift, kMaxShift);
    if (semitones != nullptr) {
        semitones->SetText("1");
    }

    BindClick(kClearRow, [this] { ClearRow(); });
    BindClick(kCopyRow, [this] { CopyRow(); });
    BindClick(kPasteRow, [this] { PasteRow(); });
    for (const PresetShape& shape : kPresetShapes) {
        // The member pointer is copied into the handler; ApplyPreset calls it on a preset built
        // for the row at the cursor.
        BindClick(shape.id, [this, apply = shape.apply] { ApplyPreset(apply); });
    }
    BindClick(kShift, [this] { HandleShift(); });
    BindClick(res::kIdHelp, [this] { HandleHelp(); });
}

TTransitionGridDialog::~TTransitionGridDialog()
{
    // Destroying the window's children can move the focus, and this handler uses the side panel
    // and its scroll area, so it goes first.
    QObject::disconnect(focusWatch_);
    DialogWidget()->removeEventFilter(resizeWatch_);
    noteScroll_->viewport()->removeEventFilter(resizeWatch_);
    // The watch has no parent and is deleted here. It holds a reference to this dialog, so the
    // filters come off before that.
    delete resizeWatch_;
    // The grids go with the dialog's window, after this part of the dialog:
    // a focus change on the way must not reach it.
    for (TransitionGridWidget* grid : {noteGrid_, lengthGrid_}) {
        grid->onActivated = nullptr;
        grid->onCursorMoved = nullptr;
        grid->onChanged = nullptr;
        grid->onHover = nullptr;
    }
    ReleaseHelpFile(*this);
}

void TTransitionGridDialog::SetupWindow()
{
    TDialog::SetupWindow();
    // The dialog is large: it opens where it fits on the screen, whatever its
    // opener's place, and no larger than the screen leaves room for.
    FitToScreen();
    // Called directly because a hidden window gets its resize event only when it is shown, while
    // the layout has to match the size FitToScreen chose already.
    FitToSize();
    noteGrid_->setFocus(Qt::OtherFocusReason);
    showCell(*noteGrid_, 0, 0);
    showDeadEnds();
}

// Keys are named before lengths, and both count towards the limit of eight. With ten dead ends the
// first eight are named, followed by "and 2 more"; with none the result is empty, which clears the
// line. Entries beyond the known keys or lengths are ignored.
std::string TTransitionGridDialog::DeadEndWarning(const std::vector<bool>& keys, std::uint8_t octave,
                                                  const std::vector<bool>& lengths)
{
    // One line: the first few by name, then how many more.
    constexpr std::size_t kNamed = 8;
    std::vector<std::string> names;
    for (std::size_t k = 0; k < keys.size() && k < kKeyCount; ++k) {
        if (keys[k]) {
            names.push_back(shortName(noteName(static_cast<unsigned>(k), octave)).toStdString());
        }
    }
    for (std::size_t code = 0; code < lengths.size() && code < kRhythmCount; ++code) {
        if (lengths[code]) {
            std::string name(rhythmShortName(static_cast<unsigned>(code)));
            // The same capital as in the length grid's headings, so that the warning and the grid
            // agree.
            name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
            names.push_back(name);
        }
    }
    if (names.empty()) {
        return {};
    }
    std::string text =
        names.size() == 1 ? "Dead end (the track stops there): " : "Dead ends (the track stops there): ";
    for (std::size_t i = 0; i < names.size() && i < kNamed; ++i) {
        text += (i == 0 ? "" : ", ") + names[i];
    }
    if (names.size() > kNamed) {
        text += " and " + std::to_string(names.size() - kNamed) + " more";
    }
    return text + ".";
}

void TTransitionGridDialog::showDeadEnds()
{
    // Takes both grids together, since one line reports on both: a change in either rewrites the
    // whole text.
    if (auto* line = ControlAs<TStatic>(kDeadEnds)) {
        line->SetText(DeadEndWarning(noteGrid_->deadEnds(), octave_, lengthGrid_->deadEnds()));
    }
}

// Overwrites every row of both grids. Shift relies on this and passes the current length rows back
// in to keep them.
void TTransitionGridDialog::showRows(const NoteRows& notes, const LengthRows& lengths)
{
    for (int f = 0; f < kKeys; ++f) {
        const NoteRow& row = notes[static_cast<std::size_t>(f)];
        noteGrid_->setRow(f, std::vector<std::uint8_t>(row.begin(), row.end()));
    }
    for (int f = 0; f < kLengths; ++f) {
        const LengthRow& row = lengths[static_cast<std::size_t>(f)];
        lengthGrid_->setRow(f, std::vector<std::uint8_t>(row.begin(), row.end()));
    }
}

// Builds a fresh copy from the grid at each call, so later edits do not show in a result already
// taken.
NoteRows TTransitionGridDialog::noteRows() const
{
    NoteRows rows{};
    for (int f = 0; f < kKeys; ++f) {
        for (int t = 0; t < kKeys; ++t) {
            rows[static_cast<std::size_t>(f)][static_cast<std::size_t>(t)] = noteGrid_->weight(f, t);
        }
    }
    return rows;
}

LengthRows TTransitionGridDialog::lengthRows() const
{
    LengthRows rows{};
    for (int f = 0; f < kLengths; ++f) {
        for (int t = 0; t < kLengths; ++t) {
            rows[static_cast<std::size_t>(f)][static_cast<std::size_t>(t)] = lengthGrid_->weight(f, t);
        }
    }
    return rows;
}

std::uint8_t TTransitionGridDialog::PaintWeight() const
{
    const auto* field = ControlAs<TEdit>(kPaintWeight);
    const long value = field == nullptr ? 0 : decimalTextValue(field->GetText(), kWeightFieldChars);
    // Clamped before the value is narrowed to a byte: 300 would otherwise wrap to 44 instead of
    // stopping at the maximum. A missing field gives 0, the weight of an empty cell.
    return static_cast<std::uint8_t>(std::clamp<long>(value, 0, TransitionGridWidget::kMaxWeight));
}

void TTransitionGridDialog::showStatus(const std::string& text)
{
    if (auto* status = ControlAs<TStatic>(kStatus)) {
        status->SetText(text);
    }
}

void TTransitionGridDialog::showCell(const TransitionGridWidget& grid, int row, int column)
{
    QString text = grid.describe(row, column);
    if (const QString note = grid.deadEndNote(row, column); !note.isEmpty()) {
        text += QStringLiteral(". ") + note;
    }
    showStatus(text.toStdString());
}

void TTransitionGridDialog::ClearRow()
{
    TransitionGridWidget& grid = ActiveGrid();
    // As many zeros as this grid has columns: 49 for notes, 6 for lengths.
    grid.setRow(grid.currentRow(), std::vector<std::uint8_t>(static_cast<std::size_t>(grid.columns()), 0));
    showDeadEnds();
    showStatus("Row cleared.");
}

void TTransitionGridDialog::CopyRow()
{
    TransitionGridWidget& grid = ActiveGrid();
    (&grid == noteGrid_ ? copiedNoteRow_ : copiedLengthRow_) = grid.row(grid.currentRow());
    showStatus("Row copied.");
}

void TTransitionGridDialog::PasteRow()
{
    TransitionGridWidget& grid = ActiveGrid();
    const std::vector<std::uint8_t>& copied = &grid == noteGrid_ ? copiedNoteRow_ : copiedLengthRow_;
    // Empty means that nothing was copied yet. A copied row of zeros still has its full width, so
    // it passes and pasting it clears the row.
    if (copied.empty()) {
        showStatus("Copy a row of this table first.");
        return;
    }
    grid.setRow(grid.currentRow(), copied);
    showDeadEnds();
    showStatus("Row pasted.");
}

void TTransitionGridDialog::ApplyPreset(void (DistributionPreset::*shape)())
{
    // The track dialog's preset buttons on this one row: the same shapes on
    // the same random source.
    TransitionGridWidget& grid = ActiveGrid();
    // The preset works on this local copy, and the grid sees the outcome only through setRow
    // below.
    std::vector<std::uint8_t> row = grid.row(grid.currentRow());
    DistributionPreset preset(row, songState().random);
    (preset.*shape)();
    grid.setRow(grid.currentRow(), row);
    showDeadEnds();
    showStatus("Row shaped. Only cells with a weight take part.");
}

// Expects a shift other than 0, as the text knows only up and down. Shift(-1) that loses two
// weights reports "Notes shifted down by 1 semitone. 2 weights fell off the keyboard."
void TTransitionGridDialog::Shift(int semitones)
{
    unsigned dropped = 0;
    const NoteRows shifted = shiftNoteRows(noteRows(), semitones, dropped);
    // The length rows are read back and set again unchanged, because showRows fills both grids.
    showRows(shifted, lengthRows());
    showDeadEnds();
    std::string text = "Notes shifted " + std::string(semitones > 0 ? "up" : "down") + " by " +
                       std::to_string(std::abs(semitones)) +
                       (std::abs(semitones) == 1 ? " semitone." : " semitones.");
    if (dropped > 0) {
        text += " " + std::to_string(dropped) + (dropped == 1 ? " weight" : " weights") +
                " fell off the keyboard.";
    }
    showStatus(text);
}

void TTransitionGridDialog::HandleShift()
{
    const auto* field = ControlAs<TEdit>(kSemitones);
    const long semitones = field == nullptr ? 0 : decimalTextValue(field->GetText());
    // Zero also stands for a missing field. The range is tested on the long value, before the cast
    // to int, so a huge number is refused instead of being cut to a small one.
    if (semitones == 0 || semitones < -kMaxShift || semitones > kMaxShift) {
        showStatus("Type the semitones to shift by: 1 to 48 up, -1 to -48 down.");
        return;
    }
    Shift(static_cast<int>(semitones));
}

bool TTransitionGridDialog::CanClose()
{
    // Without the requirement an empty table is acceptable, and only the base class decides.
    if (!requireComplete_) {
        return TDialog::CanClose();
    }
    // Generic, since the two tables have different row types. One weight above 0 anywhere in a
    // table is enough.
    const auto anyWeight = [](const auto& rows) {
        return std::any_of(rows.begin(), rows.end(), [](const auto& row) {
            return std::any_of(row.begin(), row.end(), [](std::uint8_t w) { return w != 0; });
        });
    };
    // Both checks run before the message appears, so a track that lacks notes and lengths is told
    // so at once.
    std::string errors;
    if (!anyWeight(lengthRows())) {
        errors += "* No Rhythm's Assigned!\n\n";
    }
    if (!anyWeight(noteRows())) {
        errors += "* No Notes Assigned.\n";
    }
    if (!errors.empty()) {
        MessageBox(this, errors, "Error!", MbIcon::Exclamation);
        return false;
    }
    return TDialog::CanClose();
}

void TTransitionGridDialog::Ok()
{
    // Comes before any store, so a refused OK leaves the scratch track untouched and the dialog
    // open with its edits.
    if (!CanClose()) {
        return;
    }
    Track& track = songState().ScratchTrack;
    // Both states are passed, so that rows the user left alone can be told from edited ones.
    storeNoteRows(track.noteTable, loadedNotes_, noteRows());
    storeLengthRows(track.rhythmTable, loadedLengths_, lengthRows());
    EndDialog(res::kIdOk);
}

void TTransitionGridDialog::HandleHelp()
{
    ShowHelpTopic(*this, kHelpTopic);
}

} // namespace stochord
