/*
 * Moves the settings of the scratch track into a dialog's controls and back. SetupWindow fills the
 * lists and then sets the controls from the track; the change handlers keep the two number
 * displays current and tie the drum channel to the drum patch. CanClose shows the messages
 * gathered by SettingsErrors, and StoreSettings writes the controls back, so the check has to pass
 * before the store. No control change reaches the track before StoreSettings. Controls are looked
 * up in the dialog by id, and a missing one is skipped or read as zero or empty text.
 */
#include "dialogs/TTrackSettingsControls.h"

#include "model/DecimalText.h"
#include "model/MusicVocabulary.h"
#include "model/PatchNames.h"
#include "model/SongState.h"
#include "model/Windows1252.h"
#include "platform/MessageBox.h"
#include "platform/TComboBox.h"
#include "platform/TDialog.h"
#include "platform/TEdit.h"
#include "platform/TRadioButton.h"
#include "platform/TScrollBar.h"
#include "platform/TStatic.h"
#include "platform/TWindow.h"

#include <cstdio>

namespace stochord {

namespace {

// The handlers count channel entries from 0 and channels from 1, hence the minus one.
constexpr int kChannelEntryOfDrums = kDrumChannel - 1;
// The measure fields use the same limit for typing and for reading, so a number that fits the
// field is read whole.
constexpr std::size_t kMeasureChars = 3;
constexpr std::size_t kListChars = 2;

std::string threeDigits(long value)
{
    // Three is a minimum width: 7 gives 007, while 1000 keeps all four digits. The buffer has room
    // for a 64-bit value with its sign.
    char text[24];
    std::snprintf(text, sizeof text, "%03ld", value);
    return text;
}

// The first `count` characters of UTF-8 text (a character is a lead byte and
// its continuation bytes).
std::string firstCharacters(const std::string& text, std::size_t count)
{
    // Cuts only in front of a lead byte, so no character is split. For count 2 and the bytes 61 C3
    // A9 62, seen reaches 2 at C3, A9 is passed over as a continuation, and 62 ends the copy after
    // three bytes.
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        if (!continuation && seen++ == count) {
            return text.substr(0, i);
        }
    }
    return text;
}

} // namespace

TTrackSettingsControls::TTrackSettingsControls(TDialog& dialog) : dialog_(dialog)
{
    if (TEdit* description = edit(kDescriptionId)) {
        description->SetTextLimit(kDescriptionLimit);
    }
    for (int id : {kStartId, kEndId}) {
        if (TEdit* measure = edit(id)) {
            measure->SetTextLimit(static_cast<int>(kMeasureChars));
        }
    }
    if (TComboBox* numerator = list(kNumeratorId)) {
        numerator->SetTextLimit(static_cast<int>(kListChars));
    }
    // The handlers capture this and call virtual methods, so a dialog's override is used. This
    // object must live as long as the bindings can fire.
    dialog_.BindScroll(kTempoBarId, [this](ScrollCode) { TempoChanged(); });
    dialog_.BindScroll(kVolumeBarId, [this](ScrollCode) { VolumeChanged(); });
    dialog_.BindNotify(kChannelId, [this](int code) { ChannelChanged(code); });
    dialog_.BindNotify(kPatchId, [this](int code) { PatchChanged(code); });
}

TEdit* TTrackSettingsControls::edit(int id) const
{
    return dialog_.ControlAs<TEdit>(id);
}

TStatic* TTrackSettingsControls::display(int id) const
{
    return dialog_.ControlAs<TStatic>(id);
}

TScrollBar* TTrackSettingsControls::bar(int id) const
{
    return dialog_.ControlAs<TScrollBar>(id);
}

TComboBox* TTrackSettingsControls::list(int id) const
{
    return dialog_.ControlAs<TComboBox>(id);
}

TRadioButton* TTrackSettingsControls::radio(int id) const
{
    return dialog_.ControlAs<TRadioButton>(id);
}

void TTrackSettingsControls::FillLists()
{
    const auto fill = [this](int id, const auto& texts) {
        if (TComboBox* box = list(id)) {
            box->ClearList();
            for (const auto& text : texts) {
                box->AddString(text);
            }
        }
    };
    fill(kChannelId, channelListTexts());
    fill(kNumeratorId, numeratorListTexts());
    fill(kDenominatorId, denominatorListTexts());
    // Patch entries must stay in number order, since StoreSettings takes the selected index as the
    // patch number.
    fill(kPatchId, PatchNames);
}

void TTrackSettingsControls::SetupWindow()
{
    // The selections made further down need the list entries to be there first.
    FillLists();
    const Track& track = songState().ScratchTrack;

    // Bars before displays: a value from a file outside a bar's range must
    // still show as stored, even if positioning a bar were reported as a move.
    if (TScrollBar* tempo = bar(kTempoBarId)) {
        tempo->SetRange(kMinTempo, kMaxTempo);
        tempo->SetPosition(track.tempo);
    }
    if (TStatic* tempo = display(kTempoDisplayId)) {
        tempo->SetText(threeDigits(track.tempo));
    }
    if (TScrollBar* volume = bar(kVolumeBarId)) {
        volume->SetRange(0, kMaxVolume);
        // The bar runs opposite to the volume: position 0 is full volume and position kMaxVolume
        // is volume 0.
        volume->SetPosition(kMaxVolume - track.volume);
    }
    if (TStatic* volume = display(kVolumeDisplayId)) {
        volume->SetText(threeDigits(track.volume));
    }
    if (TEdit* description = edit(kDescriptionId)) {
        description->SetText(windows1252ToUtf8(track.descriptionText()));
    }
    const std::pair<int, long> measures[] = {{kStartId, track.startMeasure}, {kEndId, track.endMeasure}};
    for (const auto& [id, value] : measures) {
        if (TEdit* measure = edit(id)) {
            measure->SetText(threeDigits(value));
            measure->SelectAll();
        }
    }
    for (int i = 0; i < static_cast<int>(kOctaveCount); ++i) {
        if (TRadioButton* octave = radio(kFirstOctaveId + i)) {
            octave->SetCheck(i == track.octave ? kChecked : kUnchecked);
        }
    }
    const std::pair<int, unsigned> listValues[] = {{kNumeratorId, track.timeSigNumerator},
                                                   {kDenominatorId, track.timeSigDenominator},
                                                   {kChannelId, track.channel}};
    for (const auto& [id, value] : listValues) {
        if (TComboBox* box = list(id)) {
            box->SetSelString(listText(value));
        }
    }
    if (TComboBox* patch = list(kPatchId)) {
        // Past the 129 names (only a song file brings such a number) nothing is selected.
        if (track.patch < kPatchCount) {
            patch->SetSelString(patchName(track.patch));
        } else {
            patch->SetSelIndex(-1);
        }
    }
}

long TTrackSettingsControls::fieldValue(int id, std::size_t maxChars) const
{
    const TControl* control = dialog_.FindControl(id);
    return control == nullptr ? 0 : decimalTextValue(control->GetText(), maxChars);
}

std::optional<std::string> TTrackSettingsControls::storableDescription() const
{
    const TEdit* description = edit(kDescriptionId);
    if (description == nullptr) {
        return std::string{};
    }
    // Cutting comes before converting, so an unstorable fiftieth character does not fail the
    // check: it would not be kept anyway. The field's text is UTF-8, which is why the cut counts
    // characters and not bytes.
    return utf8ToWindows1252(firstCharacters(description->GetText(), kStoredDescriptionLength));
}

std::string TTrackSettingsControls::SettingsErrors() const
{
    // The tests do not stop at the first failure, so several messages can come back together.
    // Start 12 and end 5 give the order message even when both lie within the range of kMeasure.
    std::string errors;
    const long start = fieldValue(kStartId, kMeasureChars);
    const long end = fieldValue(kEndId, kMeasureChars);
    const long numerator = fieldValue(kNumeratorId, kListChars);
    using track_limits::kMeasure;
    using track_limits::kNumerator;
    if (!kMeasure.contains(start)) {
        errors += "* Start Measure Is Invalid.\n  " + kMeasure.mustBeBetween() + "\n";
    }
    if (!kMeasure.contains(end)) {
        errors += "* End Measure Is Invalid.\n  " + kMeasure.mustBeBetween() + "\n";
    }
    if (!kNumerator.contains(numerator)) {
        errors += "* Time Sig Num Is Invalid.\n  " + kNumerator.mustBeBetween() + "\n";
    }
    if (end < start) {
        errors += "* End Measure < Start Measure.\n";
    }
    // Descriptions are kept as Windows-1252 bytes; anything else would be stored wrongly.
    if (!storableDescription()) {
        errors += "* Description Is Invalid.\n  It holds a character that cannot be stored.\n";
    }
    return errors;
}

bool TTrackSettingsControls::CanClose()
{
    const std::string errors = SettingsErrors();
    if (errors.empty()) {
        return true;
    }
    ReportError(nullptr, errors);
    return false;
}

void TTrackSettingsControls::TempoChanged()
{
    TScrollBar* tempo = bar(kTempoBarId);
    TStatic* text = display(kTempoDisplayId);
    if (tempo != nullptr && text != nullptr) {
        text->SetText(threeDigits(tempo->GetPosition()));
    }
}

void TTrackSettingsControls::VolumeChanged()
{
    TScrollBar* volume = bar(kVolumeBarId);
    TStatic* text = display(kVolumeDisplayId);
    if (volume != nullptr && text != nullptr) {
        // Undoes the reversal made in SetupWindow, so the display shows the volume and not the bar
        // position.
        text->SetText(threeDigits(kMaxVolume - volume->GetPosition()));
    }
}

void TTrackSettingsControls::ChannelChanged(int notification)
{
    TComboBox* channel = list(kChannelId);
    TComboBox* patch = list(kPatchId);
    // Acts only when the drum channel is chosen; moving to another channel leaves the patch
    // selection as it is.
    if (notification == kNotifySelChange && channel != nullptr && patch != nullptr &&
        channel->GetSelIndex() == kChannelEntryOfDrums) {
        patch->SetSelIndex(static_cast<int>(kDrumPatch));
    }
}

void TTrackSettingsControls::PatchChanged(int notification)
{
    TComboBox* channel = list(kChannelId);
    TComboBox* patch = list(kPatchId);
    // Mirror of ChannelChanged: the drum patch brings the drum channel with it, and another patch
    // leaves the channel alone.
    if (notification == kNotifySelChange && channel != nullptr && patch != nullptr &&
        patch->GetSelIndex() == static_cast<int>(kDrumPatch)) {
        channel->SetSelIndex(kChannelEntryOfDrums);
    }
}

void TTrackSettingsControls::StoreSettings()
{
    Track& track = songState().ScratchTrack;
    if (const auto description = storableDescription()) {
        track.setDescription(*description);
    }
    // Three digits give at most 999, so the cast to 16 bits does not cut a measure that passed
    // CanClose.
    track.startMeasure = static_cast<std::uint16_t>(fieldValue(kStartId, kMeasureChars));
    track.endMeasure = static_cast<std::uint16_t>(fieldValue(kEndId, kMeasureChars));
    if (const TComboBox* patch = list(kPatchId)) {
        const int index = patch->GetSelIndex();
        // 255 stands for no selection and lies past the patch names, so SetupWindow shows it as no
        // selection again. Another stored number past the names also turns into 255 here.
        track.patch = index < 0 ? std::uint8_t{255} : static_cast<std::uint8_t>(index);
    }
    // Read from the list's text and not from its index, as are both parts of the time signature
    // below.
    track.channel = static_cast<std::uint8_t>(fieldValue(kChannelId, kListChars));
    if (const TScrollBar* tempo = bar(kTempoBarId)) {
        track.tempo = static_cast<std::uint16_t>(tempo->GetPosition());
    }
    if (const TScrollBar* volume = bar(kVolumeBarId)) {
        // The same reversal as in SetupWindow, applied the other way.
        track.volume = static_cast<std::uint8_t>(kMaxVolume - volume->GetPosition());
    }
    track.timeSigNumerator = static_cast<std::uint8_t>(fieldValue(kNumeratorId, kListChars));
    track.timeSigDenominator = static_cast<std::uint8_t>(fieldValue(kDenominatorId, kListChars));
    // If no button is checked, the track keeps the octave it had.
    for (int i = 0; i < static_cast<int>(kOctaveCount); ++i) {
        const TRadioButton* octave = radio(kFirstOctaveId + i);
        if (octave != nullptr && octave->GetCheck() == kChecked) {
            track.octave = static_cast<std::uint8_t>(i);
        }
    }
}

} // namespace stochord
