#include "app/ProgramSettings.h"

#include <QSettings>
#include <QString>

namespace stochord {

namespace {

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

std::string read(const QSettings& settings, const char* key)
{
    return settings.value(key).toString().toStdString();
}

} // namespace

ProgramSettings::ProgramSettings()
    : settings_(
          std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "Stochord", "Stochord"))
{
}

ProgramSettings::ProgramSettings(const std::string& file)
    : settings_(std::make_unique<QSettings>(text(file), QSettings::IniFormat))
{
}

ProgramSettings::~ProgramSettings() = default;

SoundOutputSetting ProgramSettings::soundOutput() const
{
    SoundOutputSetting setting;
    setting.kind = read(*settings_, "sound/output") == "midi-port" ? SoundOutputSetting::Kind::MidiPort
                                                                   : SoundOutputSetting::Kind::BuiltIn;
    setting.soundFont = read(*settings_, "sound/soundFont");
    setting.audioDriver = read(*settings_, "sound/audioDriver");
    setting.portApi = read(*settings_, "sound/portApi") == "alsa" ? "alsa" : "jack";
    setting.destination = read(*settings_, "sound/destination");
    return setting;
}

void ProgramSettings::setSoundOutput(const SoundOutputSetting& setting)
{
    const bool port = setting.kind == SoundOutputSetting::Kind::MidiPort;
    settings_->setValue("sound/output", port ? "midi-port" : "built-in");
    settings_->setValue("sound/soundFont", text(setting.soundFont));
    settings_->setValue("sound/audioDriver", text(setting.audioDriver));
    settings_->setValue("sound/portApi", text(setting.portApi));
    settings_->setValue("sound/destination", text(setting.destination));
}

QByteArray ProgramSettings::windowGeometry() const
{
    return settings_->value("window/geometry").toByteArray();
}

void ProgramSettings::setWindowGeometry(const QByteArray& geometry)
{
    settings_->setValue("window/geometry", geometry);
}

std::string ProgramSettings::folder(const std::string& what) const
{
    return read(*settings_, ("folders/" + what).c_str());
}

void ProgramSettings::setFolder(const std::string& what, const std::string& folder)
{
    settings_->setValue(text("folders/" + what), text(folder));
}

std::string ProgramSettings::choice(const std::string& what) const
{
    return read(*settings_, ("choices/" + what).c_str());
}

void ProgramSettings::setChoice(const std::string& what, const std::string& value)
{
    settings_->setValue(text("choices/" + what), text(value));
}

void ProgramSettings::sync()
{
    settings_->sync();
}

} // namespace stochord
