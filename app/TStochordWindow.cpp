/*
 * Builds the main window, ties its menu commands to methods, carries settings over from one run to
 * the next and handles the mode, key-name, sound-output and Help commands. The constructor puts up
 * the menu, then the song view, the transport and the undo history; SetupWindow() later lays the
 * remembered settings over those defaults, and RememberForNextRun() writes them back. The song
 * stays in songState() rather than in the window, so after the Track View has worked on it the
 * view and the take bar are told to refresh.
 */
#include "app/TStochordWindow.h"

#include "app/AppServices.h"
#include "app/HelpNames.h"
#include "app/ProgramSettings.h"
#include "app/SongDrop.h"
#include "app/SongView.h"
#include "app/TAboutDialog.h"
#include "app/TakeNavigator.h"
#include "app/WindowTransport.h"
#include "dialogs/SongMenuItems.h"
#include "model/SongState.h"
#include "platform/BusyCursor.h"
#include "platform/FirstExpose.h"
#include "platform/HelpEngine.h"
#include "platform/MessageBox.h"
#include "playback/OfferMidiExport.h"
#include "resources/CommandIds.h"

#include <QFile>
#include <QWidget>

namespace stochord {

TStochordWindow::TStochordWindow(TWindow* parent, std::string_view title, const AppServices& services)
    : TBWindow(parent, title), services_(services)
{
    AssignMenu(res::mainMenuTemplate());
    applySongMenu(this, songMenuFor(songState(), SongMenuMoment::ProgramStart));
    SetCreationGeometry(20, 20, 500, 300);

    BindCommand(CM_NEW, [this] { CmNew(); });
    BindCommand(CM_OPEN, [this] { CmOpen(); });
    BindCommand(CM_SAVE, [this] { CmSave(); });
    BindCommand(CM_SAVEAS, [this] { CmSaveAs(); });
    BindCommand(CM_EXIT, [this] { CmExit(); });
    BindCommand(CM_LEARN_MIDI, [this] { CmLearnMidi(); });
    BindCommand(CM_EXPORT_AUDIO, [this] { CmExportAudio(); });
    BindCommand(CM_RANDOM, [this] { CmRandom(); });
    BindCommand(CM_CONDITIONAL, [this] { CmConditional(); });
    BindCommand(CM_SOUND_OUTPUT, [this] { CmSoundOutput(); });
    BindCommand(CM_KEY_NAMES_C5, [this] { SetKeyNames(OctaveNaming::C5); });
    BindCommand(CM_KEY_NAMES_C4, [this] { SetKeyNames(OctaveNaming::C4); });
    BindCommand(CM_KEY_NAMES_C3, [this] { SetKeyNames(OctaveNaming::C3); });
    BindCommand(CM_UNDO, [this] { CmUndo(); });
    BindCommand(CM_REDO, [this] { CmRedo(); });
    BindCommand(CM_HELPINDEX, [this] { CmHelpIndex(); });
    BindCommand(CM_ABOUT, [this] { CmAbout(); });
    SetupSongView();
    SetupTransport();
    // Moves the menu's check mark to the naming already in force; a remembered one is read later,
    // in SetupWindow().
    ShowKeyNames(octaveNaming());
    new SongDropTarget(
        *Widget(), [this](const std::string& path) { OpenDroppedSong(path); },
        [this](const std::string& path) { OfferLearnMidiFile(path); });
    StartHistory();

    // A failed request only brings up a message; the window is built all the same.
    if (!RequestHelp(this, kHelpFileName, HelpCommand::SetIndex, kHelpIndexTopic)) {
        ReportError(this, kHelpFileNotFound);
    }
}

// Defined here because the header only forward-declares TakeNavigator and WindowTransport, and the
// unique_ptr members need the complete types to delete them.
TStochordWindow::~TStochordWindow() = default;

// Must run while the services still exist, since services_ is only a reference to them. The key
// naming is not written here: SetKeyNames() stores it at once.
void TStochordWindow::RememberForNextRun()
{
    if (const auto& settings = services_.settings) {
        if (Widget() != nullptr)
            settings->setWindowGeometry(Widget()->saveGeometry());
        settings->setFolder("songs", lastSongFolder_);
        settings->setFolder("midi-export", lastMidiExportFolder());
        settings->setFolder("audio-export", lastAudioFolder_);
        settings->setChoice("export/audio-type", lastAudioExtension_);
        settings->sync();
    }
}

void TStochordWindow::SetupWindow()
{
    TBWindow::SetupWindow();
    // The size and place of the last run; the first run keeps the creation geometry.
    if (const auto& settings = services_.settings) {
        if (const QByteArray geometry = settings->windowGeometry();
            !geometry.isEmpty() && Widget() != nullptr)
            Widget()->restoreGeometry(geometry);
        lastSongFolder_ = settings->folder("songs");
        // The function returns a reference, so this assignment changes a folder kept outside the
        // window.
        lastMidiExportFolder() = settings->folder("midi-export");
        lastAudioFolder_ = settings->folder("audio-export");
        // Any stored word other than "on", or none, leaves normalizing off.
        normalizeAudio_ = settings->choice("export/normalize") == "on";
        // The check takes a file name, so the stored extension gets a made-up one: "flac" is
        // tested as "x.flac". A type it does not recognise leaves the default "wav" standing.
        if (const std::string type = settings->choice("export/audio-type"); audioFileTypeFor("x." + type))
            lastAudioExtension_ = type;
        // ShowKeyNames() rather than SetKeyNames(), so a value just read is not written back.
        if (const auto naming = octaveNamingFromWord(settings->choice("view/key-names")))
            ShowKeyNames(*naming);
    }
    // Rendering the icon loads the picture plugins; the window need not wait.
    if (Widget() != nullptr)
        runOnceExposed(*Widget(), [this] { DressShownWindow(); });
}

void TStochordWindow::CmSoundOutput()
{
    if (services_.chooseSoundOutput) {
        StopPlaying();
        // Calling a copy keeps the function alive even if the one in the services is replaced
        // during the call.
        const auto choose = services_.chooseSoundOutput;
        choose(*this);
        return;
    }
    ReportError(this, "This program has no choice of sound output.");
}

void TStochordWindow::SetKeyNames(OctaveNaming naming)
{
    ShowKeyNames(naming);
    if (const auto& settings = services_.settings) {
        std::string word(octaveNamingWord(naming));
        // The stored form begins with a small c, and SetupWindow() passes it to
        // octaveNamingFromWord() on the next run. The word must not be empty, as its first
        // character is overwritten.
        word[0] = 'c';
        settings->setChoice("view/key-names", word);
        settings->sync();
    }
}

void TStochordWindow::ShowKeyNames(OctaveNaming naming)
{
    setOctaveNaming(naming);
    // Setting all three items keeps one checked: C4 checks its own and clears C5 and C3.
    CheckMenuItem(CM_KEY_NAMES_C5, naming == OctaveNaming::C5);
    CheckMenuItem(CM_KEY_NAMES_C4, naming == OctaveNaming::C4);
    CheckMenuItem(CM_KEY_NAMES_C3, naming == OctaveNaming::C3);
    // The axes, the charts and the take bar name keys anew.
    if (view_ != nullptr) {
        view_->InvalidateLanes();
        view_->SongChanged();
        ShowTakeState();
    }
}

void TStochordWindow::DressShownWindow()
{
    // The standard application icon stays when ours cannot be loaded.
    if (const QIcon icon = LoadIcon(ICON_STOCHORD); icon.isNull())
        ReportError(this, "Bad Icon Load", MbIcon::Stop);
    else if (Widget() != nullptr)
        Widget()->setWindowIcon(icon);
    // Warm the busy cursor now so the first long operation does not draw it.
    (void)BusyCursor::cursor();
}

QIcon TStochordWindow::LoadIcon(int number) const
{
    const QString path = QStringLiteral(":/icons/%1.svg").arg(number);
    if (!QFile::exists(path)) {
        return {};
    }
    // QIcon reads its file lazily, so constructing it does not show whether the picture can be
    // drawn. Rendering it at 32 by 32 does, and a null pixmap becomes the null icon that
    // DressShownWindow() reports.
    QIcon icon(path);
    return icon.pixmap(32, 32).isNull() ? QIcon() : icon;
}

bool TStochordWindow::CanClose()
{
    return QuerySave();
}

void TStochordWindow::CmRandom()
{
    ChooseMode(SongMode::ModeRandom);
}

void TStochordWindow::CmConditional()
{
    ChooseMode(SongMode::ModeConditional);
}

void TStochordWindow::ChooseMode(SongMode mode)
{
    // A step only where the mode changes (a song without tracks): the menu
    // keeps a song with tracks in its mode.
    if (songState().mode != mode) {
        // Set before RecordStep(), which records only a song that has changed, and before
        // openTrackView(), which is passed no mode.
        songState().mode = mode;
        RecordStep(mode == SongMode::ModeConditional ? "Conditional Mode" : "Random Mode");
    }
    // The Track View plays its own takes in its dialog.
    StopPlaying();
    openTrackView(services_, *this, &takes_, TrackViewSteps());
    view_->SongChanged();
    ShowTakeState();
    // Its play dialog does not say that the remembered port was gone: the window does.
    if (services_.soundNotices)
        if (const std::string notice = services_.soundNotices(); !notice.empty())
            ShowStatus(QString::fromStdString(notice));
}

void TStochordWindow::CmHelpIndex()
{
    if (!RequestHelp(this, kHelpFileName, HelpCommand::ShowIndex)) {
        ReportError(this, kHelpFileNotFound);
    }
}

void TStochordWindow::CmAbout()
{
    TAboutDialog dialog(this, DLG_ABOUT);
    dialog.Execute();
}

} // namespace stochord
