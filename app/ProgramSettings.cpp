/*
 * Keeps settings as text in an INI file through one QSettings object, with keys grouped under
 * sound, window, folders and choices. The constructor decides once whether that object exists: for
 * an oversized file settings_ stays null as long as this object lives. Readers then give their
 * defaults and writers return without effect, so callers need no check of their own. New values go
 * to QSettings at once and reach the disk on sync(), or when Qt writes them itself.
 */
#include "app/ProgramSettings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

namespace stochord {

namespace {

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

// A missing key gives an invalid QVariant, whose string is empty, so an absent key, an empty value
// and null settings look the same to callers.
std::string read(const QSettings* settings, const char* key)
{
    return settings != nullptr ? settings->value(key).toString().toStdString() : std::string();
}

} // namespace

ProgramSettings::ProgramSettings()
    : ProgramSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() +
                      "/Stochord/Stochord.conf")
{
}

ProgramSettings::ProgramSettings(const std::string& file)
{
    // QSettings reads the whole file as it is made: its size is looked at first.
    const QFileInfo info(text(file));
    // Exactly 1048576 bytes still passes; one byte more leaves settings_ null. A file that does
    // not exist passes too and starts out empty.
    if (info.exists() && info.size() > kMaxFileBytes) {
        problem_ = "The settings file " + file + " is larger than " + std::to_string(kMaxFileBytes >> 20) +
                   " MB, more than any settings file holds: it is left as it is, and this run remembers "
                   "nothing.";
        return;
    }
    settings_ = std::make_unique<QSettings>(text(file), QSettings::IniFormat);
}

// Defined here because unique_ptr needs the complete QSettings to delete it, and the header only
// declares that class.
ProgramSettings::~ProgramSettings() = default;

SoundOutputSetting ProgramSettings::soundOutput() const
{
    SoundOutputSetting setting;
    // Any text but the expected one falls back to a default: BuiltIn here, "jack" for portApi,
    // false for the flags.
    setting.kind = read(settings_.get(), "sound/output") == "midi-port" ? SoundOutputSetting::Kind::MidiPort
                                                                        : SoundOutputSetting::Kind::BuiltIn;
    setting.soundFont = read(settings_.get(), "sound/soundFont");
    setting.audioDriver = read(settings_.get(), "sound/audioDriver");
    setting.portApi = read(settings_.get(), "sound/portApi") == "alsa" ? "alsa" : "jack";
    setting.destination = read(settings_.get(), "sound/destination");
    setting.followTransport = read(settings_.get(), "sound/followTransport") == "true";
    // The transport wins when the file says true to both, so the result never has both flags set.
    setting.followLink = !setting.followTransport && read(settings_.get(), "sound/followLink") == "true";
    setting.sendClock = read(settings_.get(), "sound/sendClock") == "true";
    return setting;
}

void ProgramSettings::setSoundOutput(const SoundOutputSetting& setting)
{
    if (!settings_)
        return;
    const bool port = setting.kind == SoundOutputSetting::Kind::MidiPort;
    settings_->setValue("sound/output", port ? "midi-port" : "built-in");
    settings_->setValue("sound/soundFont", text(setting.soundFont));
    settings_->setValue("sound/audioDriver", text(setting.audioDriver));
    settings_->setValue("sound/portApi", text(setting.portApi));
    settings_->setValue("sound/destination", text(setting.destination));
    settings_->setValue("sound/followTransport", setting.followTransport ? "true" : "false");
    settings_->setValue("sound/followLink", setting.followLink ? "true" : "false");
    settings_->setValue("sound/sendClock", setting.sendClock ? "true" : "false");
}

QByteArray ProgramSettings::windowGeometry() const
{
    if (!settings_)
        return {};
    return settings_->value("window/geometry").toByteArray();
}

void ProgramSettings::setWindowGeometry(const QByteArray& geometry)
{
    if (!settings_)
        return;
    settings_->setValue("window/geometry", geometry);
}

std::string ProgramSettings::folder(const std::string& what) const
{
    // The joined key, such as "folders/songs", is a temporary that lives until read() has
    // returned, so its c_str() stays valid for the call.
    return read(settings_.get(), ("folders/" + what).c_str());
}

void ProgramSettings::setFolder(const std::string& what, const std::string& folder)
{
    if (!settings_)
        return;
    settings_->setValue(text("folders/" + what), text(folder));
}

std::string ProgramSettings::choice(const std::string& what) const
{
    return read(settings_.get(), ("choices/" + what).c_str());
}

void ProgramSettings::setChoice(const std::string& what, const std::string& value)
{
    if (!settings_)
        return;
    settings_->setValue(text("choices/" + what), text(value));
}

void ProgramSettings::sync()
{
    if (!settings_)
        return;
    settings_->sync();
}

} // namespace stochord
