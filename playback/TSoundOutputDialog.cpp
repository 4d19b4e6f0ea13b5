/*
 * Fills the dialog's controls from a sound output setting, keeps choices that exclude each other
 * apart while the user clicks, and builds a new setting from the controls when the dialog is asked
 * to close. The handlers bound in the constructor change controls and, for the SoundFont,
 * soundFont_, but leave setting_ alone. CanClose() replaces setting_ as its last step, so a
 * refused OK leaves Setting() as it was. The SoundFont path is kept outside its field, because the
 * field shows the standard font's path when none was chosen and so cannot be read back.
 */
#include "playback/TSoundOutputDialog.h"

#include "platform/Accessibility.h"
#include "platform/FileDialog.h"
#include "platform/HelpEngine.h"
#include "platform/MessageBox.h"
#include "platform/TCheckBox.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TListBox.h"
#include "platform/TRadioButton.h"
#include "platform/TStatic.h"
#include "resources/CommandIds.h"
#include "resources/DialogTemplate.h"

#include <QAbstractButton>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace stochord {

namespace {

constexpr int kBuiltIn = 101;
constexpr int kSoundFontPath = 102;
constexpr int kChoose = 103;
constexpr int kSoundFontInfo = 104;
constexpr int kDriver = 105;
constexpr int kMidiOutput = 106;
constexpr int kOwnPort = 107;
constexpr int kConnect = 108;
constexpr int kDestinations = 109;
constexpr int kRefresh = 110;
constexpr int kPortApi = 111;
constexpr int kFollowTransport = 112;
constexpr int kFollowLink = 113;
constexpr int kSendClock = 114;

// The two arrays run in step with the rows of the kPortApi box: row 0 is JACK, row 1 is ALSA.
// SetupWindow() and CanClose() rely on that order.
constexpr const char* kApiCaptions[] = {"on JACK", "on ALSA"};
constexpr const char* kApiWords[] = {"jack", "alsa"};

} // namespace

TSoundOutputDialog::TSoundOutputDialog(TWindow* parent, SoundOutputSetting setting, Choices choices)
    : TDialog(parent, DLG_SOUND_OUTPUT), setting_(std::move(setting)), choices_(std::move(choices))
{
    BindClick(kChoose, [this] { ChooseSoundFont(); });
    BindClick(kRefresh, [this] { RefreshDestinations(); });
    BindClick(res::kIdHelp, [this] { HandleHelp(); });
    // The two choices have settings between them, so they are no run of
    // radio buttons that the platform keeps to one: choosing one clears the other.
    BindClick(kBuiltIn, [this] { ControlAs<TRadioButton>(kMidiOutput)->Uncheck(); });
    BindClick(kMidiOutput, [this] { ControlAs<TRadioButton>(kBuiltIn)->Uncheck(); });
    // Picking a port to connect to means connecting to it.
    // The list has no label of its own: the radio above it says what it lists.
    auto* connect = ControlAs<TRadioButton>(kConnect);
    auto* destinations = ControlAs<TListBox>(kDestinations);
    if (connect != nullptr && destinations != nullptr) {
        if (auto* radio = qobject_cast<QAbstractButton*>(connect->Widget()))
            destinations->Widget()->setAccessibleName(withoutMnemonic(radio->text()));
    }
    // Beside the MIDI output radio, with no label: named for what it chooses.
    if (auto* api = ControlAs<TComboBox>(kPortApi)) {
        api->Widget()->setAccessibleName(QStringLiteral("MIDI ports"));
        api->Widget()->setAccessibleDescription(QStringLiteral("Which system's MIDI ports"));
    }
    // One master at a time: the JACK transport or the Link session.
    BindClick(kFollowTransport, [this] {
        // Acts on a tick being set and not on one being cleared, so both boxes may end up clear:
        // then neither master is followed.
        if (ControlAs<TCheckBox>(kFollowTransport)->GetCheck() == kChecked)
            ControlAs<TCheckBox>(kFollowLink)->Uncheck();
    });
    BindClick(kFollowLink, [this] {
        if (ControlAs<TCheckBox>(kFollowLink)->GetCheck() == kChecked)
            ControlAs<TCheckBox>(kFollowTransport)->Uncheck();
    });
    BindNotify(kDestinations, [this](int) {
        // CanClose() reads the list only while kConnect is checked, so a port picked with the
        // own-port radio still on would be ignored without this.
        if (auto* connectRadio = ControlAs<TRadioButton>(kConnect)) {
            connectRadio->Check();
            ControlAs<TRadioButton>(kOwnPort)->Uncheck();
        }
    });
}

void TSoundOutputDialog::SetupWindow()
{
    TDialog::SetupWindow();
    const bool port = setting_.kind == SoundOutputSetting::Kind::MidiPort;
    ControlAs<TRadioButton>(kBuiltIn)->SetCheck(port ? kUnchecked : kChecked);
    ControlAs<TRadioButton>(kMidiOutput)->SetCheck(port ? kChecked : kUnchecked);
    // soundFont_ stays empty when the standard font is meant, although its path is shown. OK then
    // stores "the standard one" again and not the path it has at present.
    soundFont_ = setting_.soundFont;
    ShowSoundFont(soundFont_.empty() ? choices_.standardSoundFont : soundFont_);

    auto* driver = ControlAs<TComboBox>(kDriver);
    // Row 0 stands for an empty driver name. With the drivers "alsa" and "jack" the rows are
    // automatic, alsa, jack, and a setting of "jack" selects row 2. A driver that is no longer
    // offered leaves row 0 selected, and OK then stores an empty name.
    driver->AddString(kAutomatic);
    for (const std::string& name : choices_.audioDrivers)
        driver->AddString(name);
    driver->SetSelIndex(0);
    for (int i = 1; i < driver->GetCount(); ++i) {
        if (driver->GetString(i) == setting_.audioDriver)
            driver->SetSelIndex(i);
    }

    auto* api = ControlAs<TComboBox>(kPortApi);
    for (const char* caption : kApiCaptions)
        api->AddString(caption);
    // Any word other than "alsa", the empty one included, shows as JACK.
    api->SetSelIndex(setting_.portApi == "alsa" ? 1 : 0);

    const bool connect = !setting_.destination.empty();
    ControlAs<TRadioButton>(kOwnPort)->SetCheck(connect ? kUnchecked : kChecked);
    ControlAs<TRadioButton>(kConnect)->SetCheck(connect ? kChecked : kUnchecked);
    ControlAs<TCheckBox>(kFollowTransport)->SetCheck(setting_.followTransport ? kChecked : kUnchecked);
    // A setting with both masters on shows the transport alone, the same precedence CanClose()
    // applies.
    ControlAs<TCheckBox>(kFollowLink)
        ->SetCheck(setting_.followLink && !setting_.followTransport ? kChecked : kUnchecked);
    ControlAs<TCheckBox>(kSendClock)->SetCheck(setting_.sendClock ? kChecked : kUnchecked);
    // Needs no selection passed in: while no row is selected it looks for the setting's own
    // destination.
    RefreshDestinations();
}

void TSoundOutputDialog::ShowSoundFont(const std::string& path)
{
    const std::string description = describeSoundFont(path);
    ControlAs<TEdit>(kSoundFontPath)->SetText(path);
    ControlAs<TStatic>(kSoundFontInfo)->SetText(description);
    // Read with the field, as the line under it shows it.
    ControlAs<TEdit>(kSoundFontPath)->Widget()->setAccessibleDescription(QString::fromStdString(description));
}

// Asks for the file's size and nothing more, so a readable file of another kind is described like
// a SoundFont. From 1048576 bytes up the size is given in MB with one decimal: 6000000 bytes give
// "5.7 MB", 512000 bytes give "500 KB".
std::string TSoundOutputDialog::describeSoundFont(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return "The SoundFont " + path + " cannot be read.";
    char amount[32];
    if (size >= 1024 * 1024)
        std::snprintf(amount, sizeof amount, "%.1f MB", static_cast<double>(size) / (1024.0 * 1024.0));
    else
        std::snprintf(amount, sizeof amount, "%.0f KB", static_cast<double>(size) / 1024.0);
    return std::filesystem::path(path).filename().string() + ", " + amount;
}

void TSoundOutputDialog::ChooseSoundFont()
{
    // The string goes in as the file pattern and is read back as the chosen path.
    std::string path = "*.SF2";
    const std::string shown = soundFont_.empty() ? choices_.standardSoundFont : soundFont_;
    if (!RunFileDialog(this, FileDialogKind::Open, path, folderOf(shown)))
        return;
    // From here on OK stores this path instead of the empty one for the standard font.
    soundFont_ = path;
    ShowSoundFont(path);
    // A SoundFont matters to the built-in synthesizer, so choosing one selects it. Both radios are
    // set because they are not a group that clears itself.
    ControlAs<TRadioButton>(kBuiltIn)->Check();
    ControlAs<TRadioButton>(kMidiOutput)->Uncheck();
}

void TSoundOutputDialog::RefreshDestinations()
{
    auto* list = ControlAs<TListBox>(kDestinations);
    // Taken before the list is cleared, and by text, since a port may come back on another row.
    const std::string chosen = list->GetSelIndex() >= 0 ? list->GetSelString() : setting_.destination;
    list->ClearList();
    // Calling an empty std::function throws, so a dialog without a lister shows an empty list.
    std::vector<std::string> there =
        choices_.destinations ? choices_.destinations() : std::vector<std::string>{};
    for (const std::string& destination : there) {
        const int at = list->AddString(destination);
        // Should two ports share a name, the last one ends up selected. If the chosen port has
        // gone, no row is selected here, and CanClose() asks for one when connecting.
        if (destination == chosen)
            list->SetSelIndex(at);
    }
}

bool TSoundOutputDialog::CanClose()
{
    // Gathered in a local so that each early return below leaves setting_ whole.
    SoundOutputSetting taken;
    taken.kind = ControlAs<TRadioButton>(kMidiOutput)->GetCheck() == kChecked
                     ? SoundOutputSetting::Kind::MidiPort
                     : SoundOutputSetting::Kind::BuiltIn;
    taken.soundFont = soundFont_;
    const auto* driver = ControlAs<TComboBox>(kDriver);
    taken.audioDriver = driver->GetSelIndex() > 0 ? driver->GetString(driver->GetSelIndex()) : std::string();
    const int api = ControlAs<TComboBox>(kPortApi)->GetSelIndex();
    // No selection (a negative index) counts as JACK, as row 0 does.
    taken.portApi = kApiWords[api == 1 ? 1 : 0];
    taken.followTransport = ControlAs<TCheckBox>(kFollowTransport)->GetCheck() == kChecked;
    taken.followLink = !taken.followTransport && ControlAs<TCheckBox>(kFollowLink)->GetCheck() == kChecked;
    taken.sendClock = ControlAs<TCheckBox>(kSendClock)->GetCheck() == kChecked;
    if (ControlAs<TRadioButton>(kConnect)->GetCheck() == kChecked) {
        const auto* list = ControlAs<TListBox>(kDestinations);
        if (list->GetSelIndex() < 0) {
            // A missing port matters only for MIDI output. With the built-in synthesizer the
            // destination is left empty, and the dialog would next open on the own port.
            if (taken.kind == SoundOutputSetting::Kind::MidiPort) {
                ReportError(this, "Choose the input port to connect to, or Stochord's own port.");
                return false;
            }
        } else {
            taken.destination = list->GetSelString();
        }
    }
    // A connection carries its system in its name, so "alsa:Synth:In" is on ALSA whatever the
    // kPortApi box says. The box decides just for the own port, where the destination is empty.
    const bool onAlsa =
        taken.destination.empty() ? taken.portApi == "alsa" : taken.destination.rfind("alsa:", 0) == 0;
    // With the built-in synthesizer these options are stored as ticked, without this check.
    if (taken.kind == SoundOutputSetting::Kind::MidiPort && onAlsa &&
        (taken.followTransport || taken.followLink || taken.sendClock)) {
        ReportError(this, kJackOnlyMessage);
        return false;
    }
    setting_ = taken;
    return true;
}

void TSoundOutputDialog::HandleHelp()
{
    if (!RequestHelp(this, "stochord.hlp", HelpCommand::ShowTopic, kHelpTopic))
        ReportError(this, kHelpFileNotFound);
}

} // namespace stochord
