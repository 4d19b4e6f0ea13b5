#pragma once

#include "playback/SoundOutputSetting.h"

#include <QByteArray>

#include <memory>
#include <string>

class QSettings;

namespace stochord {

// What the program remembers between runs, in the user's config folder
// ($XDG_CONFIG_HOME/Stochord/Stochord.conf): the sound output, the main
// window's size and place, the folders the file dialogs were last left in.
// Windows made without one (tests) remember nothing.
class ProgramSettings {
public:
    // The user's file; a test gives a file of its own.
    ProgramSettings();
    explicit ProgramSettings(const std::string& file);
    ~ProgramSettings();
    ProgramSettings(const ProgramSettings&) = delete;
    ProgramSettings& operator=(const ProgramSettings&) = delete;

    SoundOutputSetting soundOutput() const;
    void setSoundOutput(const SoundOutputSetting& setting);

    // Empty before the first run has ended.
    QByteArray windowGeometry() const;
    void setWindowGeometry(const QByteArray& geometry);

    // The last folder of the file dialogs for `what` ("songs", "midi-export").
    std::string folder(const std::string& what) const;
    void setFolder(const std::string& what, const std::string& folder);

    // A remembered choice by name ("export/normalize"); empty when never made.
    std::string choice(const std::string& what) const;
    void setChoice(const std::string& what, const std::string& value);

    // Writes what changed to the file now.
    void sync();

    // Settings are a few hundred bytes: a file past this is nothing this
    // program wrote, and is neither read nor written (the run remembers
    // nothing, as a run without a file does).
    static constexpr long long kMaxFileBytes = 1 << 20;
    // Why the file was left alone, as one line; empty when it was not.
    const std::string& problem() const { return problem_; }

private:
    std::unique_ptr<QSettings> settings_;
    std::string problem_;
};

} // namespace stochord
