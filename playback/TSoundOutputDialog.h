#pragma once

#include "platform/TDialog.h"
#include "playback/SoundOutputSetting.h"

#include <functional>
#include <string>
#include <vector>

namespace stochord {

// "Sound Output" (dialog 410): the built-in synthesizer, with its SoundFont
// (name and size shown, a file chooser) and audio driver ("automatic" first),
// or a MIDI output: Stochord's own port "Stochord", or a connection to an input
// port of another program picked from a list that Refresh lists again; on
// JACK, the take may keep the JACK transport's or the Link session's time
// (one of them) and send MIDI clock.
class TSoundOutputDialog : public TDialog {
public:
    struct Choices {
        std::vector<std::string> audioDrivers;                  // without "automatic"
        std::string standardSoundFont;                          // what an empty SoundFont means
        std::function<std::vector<std::string>()> destinations; // "API:NAME", now
    };

    static constexpr int kHelpTopic = 876;
    static constexpr const char* kAutomatic = "automatic";
    static constexpr const char* kJackOnlyMessage =
        "The JACK transport, the Link session and MIDI clock are for a MIDI output on JACK: choose one on "
        "JACK, or clear them.";

    TSoundOutputDialog(TWindow* parent, SoundOutputSetting setting, Choices choices);

    void SetupWindow() override;
    bool CanClose() override;

    // What OK took; before OK, what the dialog started with.
    const SoundOutputSetting& Setting() const { return setting_; }

    // "TimGM6mb.sf2, 5.7 MB", or why the file cannot be used.
    static std::string describeSoundFont(const std::string& path);

private:
    void ShowSoundFont(const std::string& path);
    void ChooseSoundFont();
    void RefreshDestinations();
    void HandleHelp();

    SoundOutputSetting setting_;
    Choices choices_;
    std::string soundFont_; // as shown; empty: the standard one
};

} // namespace stochord
