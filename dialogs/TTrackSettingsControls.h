#pragma once

#include "model/TrackLimits.h"

#include <optional>
#include <string>

namespace stochord {

class TComboBox;
class TDialog;
class TEdit;
class TRadioButton;
class TScrollBar;
class TStatic;

// The block of track settings shared by the random and the conditional track
// dialogs: description, measures, metre, tempo, volume, octave, channel and
// patch of the scratch track. A dialog derives from TDialog first and from
// this class second, passing itself; the constructor binds the tempo and
// volume bars and the channel and patch lists of that dialog.
class TTrackSettingsControls {
public:
    static constexpr int kDescriptionId = 312;
    static constexpr int kStartId = 300;
    static constexpr int kEndId = 301;
    static constexpr int kTempoDisplayId = 302;
    static constexpr int kVolumeDisplayId = 313;
    static constexpr int kTempoBarId = 801;
    static constexpr int kVolumeBarId = 808;
    static constexpr int kFirstOctaveId = 500; // 500..504: octave index 0..4
    static constexpr int kChannelId = 600;
    static constexpr int kPatchId = 601;
    static constexpr int kNumeratorId = 603;
    static constexpr int kDenominatorId = 604;

    static constexpr int kMinTempo = track_limits::kTempo.min;
    static constexpr int kMaxTempo = track_limits::kTempo.max;
    static constexpr int kMaxVolume = track_limits::kVolume.max;
    // The description field takes 50 characters, of which 49 are kept.
    static constexpr int kDescriptionLimit = 50;
    static constexpr std::size_t kStoredDescriptionLength = 49;

    explicit TTrackSettingsControls(TDialog& dialog);
    virtual ~TTrackSettingsControls() = default;
    TTrackSettingsControls(const TTrackSettingsControls&) = delete;
    TTrackSettingsControls& operator=(const TTrackSettingsControls&) = delete;

    // Fills the lists, then every control from the scratch track.
    virtual void SetupWindow();
    // The settings check; shows one "Error!" box with every failed test.
    virtual bool CanClose();
    virtual void TempoChanged();
    virtual void VolumeChanged();
    virtual void ChannelChanged(int notification);
    virtual void PatchChanged(int notification);

    void FillLists();
    // Copies the controls into the scratch track. Call only after CanClose passed:
    // a description that cannot be stored is left as it was.
    void StoreSettings();

    // The joined messages of the failed settings tests; empty when all pass.
    std::string SettingsErrors() const;

protected:
    TDialog& SettingsDialog() const { return dialog_; }

private:
    TEdit* edit(int id) const;
    TStatic* display(int id) const;
    TScrollBar* bar(int id) const;
    TComboBox* list(int id) const;
    TRadioButton* radio(int id) const;

    long fieldValue(int id, std::size_t maxChars) const;
    // The description as it will be stored: its first 49 characters as
    // Windows-1252 bytes, or nullopt when one of them has no such byte.
    std::optional<std::string> storableDescription() const;

    TDialog& dialog_;
};

} // namespace stochord
