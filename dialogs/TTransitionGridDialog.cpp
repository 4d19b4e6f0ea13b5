#include "dialogs/TTransitionGridDialog.h"

#include "dialogs/DialogHelp.h"
#include "dialogs/TransitionGridWidget.h"
#include "dialogs/WeightField.h"
#include "model/DecimalText.h"
#include "model/MusicVocabulary.h"
#include "model/SongState.h"
#include "platform/MessageBox.h"
#include "platform/TEdit.h"
#include "platform/TStatic.h"
#include "presets/PresetShapes.h"
#include "resources/CommandIds.h"

#include <QEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

namespace stochord {

namespace {

constexpr int kKeys = static_cast<int>(kKeyCount);
constexpr int kLengths = static_cast<int>(kRhythmCount);
constexpr int kOctaveSpan = 12;
constexpr int kMaxShift = kKeys - 1;
constexpr const char* kDefaultPaintWeight = "50";

// The short name of a key for the grid's edge: the sharp spelling alone.
QString shortName(const std::string& name)
{
    const auto slash = name.find(" / ");
    return QString::fromStdString(slash == std::string::npos ? name : name.substr(0, slash));
}

bool isBlackKey(int key)
{
    const int n = key % kOctaveSpan;
    return n == 1 || n == 3 || n == 6 || n == 8 || n == 10;
}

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

void setFieldNumbers(TEdit* field, int lowest, int highest)
{
    if (field == nullptr) {
        return;
    }
    auto* line = static_cast<QLineEdit*>(field->Widget());
    line->setValidator(new QIntValidator(lowest, highest, line));
}

} // namespace

// Lays the dialog out again whenever its window changes size.
class TTransitionGridDialog::ResizeWatch : public QObject {
public:
    explicit ResizeWatch(TTransitionGridDialog& dialog) : dialog_(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            dialog_.FitToSize();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TTransitionGridDialog& dialog_;
};

TTransitionGridDialog::TTransitionGridDialog(TWindow* parent, std::uint8_t octave, bool requireComplete)
    : TDialog(parent, DLG_TRANSITION_GRID), noteGrid_(new TransitionGridWidget(kKeys, kKeys, DialogWidget())),
      lengthGrid_(new TransitionGridWidget(kLengths, kLengths, DialogWidget())), active_(noteGrid_),
      octave_(std::min<std::uint8_t>(octave, kOctaveCount - 1)), requireComplete_(requireComplete)
{
    noteGrid_->setAxis(keyAxis(octave_));
    noteGrid_->setOctaveSpan(kOctaveSpan);
    noteGrid_->setAccessibleName(QStringLiteral("Note transitions"));
    lengthGrid_->setAxis(lengthAxis());
    lengthGrid_->setAccessibleName(QStringLiteral("Length transitions"));
    placeGrids();
    anchorControls();

    for (TransitionGridWidget* grid : {noteGrid_, lengthGrid_}) {
        grid->setPaintWeight([this] { return PaintWeight(); });
        grid->onActivated = [this, grid] {
            active_ = grid;
            showCell(*grid, grid->currentRow(), grid->currentColumn());
        };
        grid->onCursorMoved = [this, grid](int row, int column) { showCell(*grid, row, column); };
        grid->onChanged = [this, grid] { showCell(*grid, grid->currentRow(), grid->currentColumn()); };
        grid->onHover = [this, grid](int row, int column) {
            if (row >= 0) {
                showCell(*grid, row, column);
            } else {
                showCell(*active_, active_->currentRow(), active_->currentColumn());
            }
        };
    }

    const Track& track = songState().ScratchTrack;
    loadedNotes_ = loadNoteRows(track.noteTable);
    loadedLengths_ = loadLengthRows(track.rhythmTable);
    showRows(loadedNotes_, loadedLengths_);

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
        BindClick(shape.id, [this, apply = shape.apply] { ApplyPreset(apply); });
    }
    BindClick(kShift, [this] { HandleShift(); });
    BindClick(res::kIdHelp, [this] { HandleHelp(); });
}

TTransitionGridDialog::~TTransitionGridDialog()
{
    DialogWidget()->removeEventFilter(resizeWatch_);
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

void TTransitionGridDialog::placeGrids()
{
    const std::pair<int, TransitionGridWidget*> places[] = {{kNoteGridFrame, noteGrid_},
                                                            {kLengthGridFrame, lengthGrid_}};
    for (const auto& [frameId, grid] : places) {
        if (TControl* frame = FindControl(frameId); frame != nullptr) {
            // The frame only reserves the place; the grid draws its own edge.
            grid->setGeometry(frame->Widget()->geometry());
            frame->Show(false);
        }
        grid->raise();
    }
    const std::pair<int, TransitionGridWidget*> labels[] = {{kNoteLabel, noteGrid_},
                                                            {kLengthLabel, lengthGrid_}};
    for (const auto& [labelId, grid] : labels) {
        if (TControl* label = FindControl(labelId); label != nullptr) {
            if (auto* text = qobject_cast<QLabel*>(label->Widget())) {
                text->setBuddy(grid);
            }
        }
    }
}

void TTransitionGridDialog::anchorControls()
{
    // What the template gives is the smallest layout that reads well: the
    // window may grow from there, and the note grid's cells with it.
    QWidget* window = DialogWidget();
    designed_ = window->size();
    window->setMinimumSize(designed_);
    const QRect notes = noteGrid_->geometry();
    // From the line above OK, Cancel and Help down, controls keep to the bottom.
    const TControl* line = FindControl(kButtonLine);
    const int bottomRow = line != nullptr ? line->Widget()->geometry().top() : notes.bottom();
    for (TControl* control : Controls()) {
        QWidget* widget = control->Widget();
        if (widget == nullptr || control->Id() == kNoteGridFrame) {
            continue;
        }
        const QRect at = widget->geometry();
        anchored_.push_back({widget, at, at.left() > notes.right(), at.top() >= bottomRow});
    }
    anchored_.push_back({lengthGrid_, lengthGrid_->geometry(), true, false});
    anchored_.push_back({noteGrid_, notes, false, false});
    resizeWatch_ = new ResizeWatch(*this);
    window->installEventFilter(resizeWatch_);
}

void TTransitionGridDialog::FitToSize()
{
    const QSize now = DialogWidget()->size();
    const int dx = std::max(0, now.width() - designed_.width());
    const int dy = std::max(0, now.height() - designed_.height());
    for (const Anchored& item : anchored_) {
        QRect at = item.designed;
        if (item.widget == noteGrid_) {
            at.adjust(0, 0, dx, dy);
        } else if (!item.right && item.bottom) {
            at.translate(0, dy); // the status line under the grid
            at.setWidth(item.designed.width() + dx);
        } else {
            at.translate(item.right ? dx : 0, item.bottom ? dy : 0);
        }
        item.widget->setGeometry(at);
    }
}

void TTransitionGridDialog::SetupWindow()
{
    TDialog::SetupWindow();
    // The dialog is large: it opens where it fits on the screen, whatever its
    // opener's place.
    QWidget* window = DialogWidget();
    if (const QScreen* screen = window->screen(); screen != nullptr) {
        const QRect area = screen->availableGeometry();
        const QRect at = window->geometry();
        const int x = std::clamp(at.left(), area.left(), std::max(area.left(), area.right() - at.width()));
        const int y = std::clamp(at.top(), area.top(), std::max(area.top(), area.bottom() - at.height()));
        window->move(x, y);
    }
    noteGrid_->setFocus(Qt::OtherFocusReason);
    showCell(*noteGrid_, 0, 0);
}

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
    showStatus(grid.describe(row, column).toStdString());
}

void TTransitionGridDialog::ClearRow()
{
    TransitionGridWidget& grid = ActiveGrid();
    grid.setRow(grid.currentRow(), std::vector<std::uint8_t>(static_cast<std::size_t>(grid.columns()), 0));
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
    if (copied.empty()) {
        showStatus("Copy a row of this table first.");
        return;
    }
    grid.setRow(grid.currentRow(), copied);
    showStatus("Row pasted.");
}

void TTransitionGridDialog::ApplyPreset(void (DistributionPreset::*shape)())
{
    // The track dialog's preset buttons on this one row: the same shapes on
    // the same random source.
    TransitionGridWidget& grid = ActiveGrid();
    std::vector<std::uint8_t> row = grid.row(grid.currentRow());
    DistributionPreset preset(row, songState().random);
    (preset.*shape)();
    grid.setRow(grid.currentRow(), row);
    showStatus("Row shaped. Only cells with a weight take part.");
}

void TTransitionGridDialog::Shift(int semitones)
{
    unsigned dropped = 0;
    const NoteRows shifted = shiftNoteRows(noteRows(), semitones, dropped);
    showRows(shifted, lengthRows());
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
    if (semitones == 0 || semitones < -kMaxShift || semitones > kMaxShift) {
        showStatus("Type the semitones to shift by: 1 to 48 up, -1 to -48 down.");
        return;
    }
    Shift(static_cast<int>(semitones));
}

bool TTransitionGridDialog::CanClose()
{
    if (!requireComplete_) {
        return TDialog::CanClose();
    }
    const auto anyWeight = [](const auto& rows) {
        return std::any_of(rows.begin(), rows.end(), [](const auto& row) {
            return std::any_of(row.begin(), row.end(), [](std::uint8_t w) { return w != 0; });
        });
    };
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
    if (!CanClose()) {
        return;
    }
    Track& track = songState().ScratchTrack;
    storeNoteRows(track.noteTable, loadedNotes_, noteRows());
    storeLengthRows(track.rhythmTable, loadedLengths_, lengthRows());
    EndDialog(res::kIdOk);
}

void TTransitionGridDialog::HandleHelp()
{
    ShowHelpTopic(*this, kHelpTopic);
}

} // namespace stochord
