#pragma once

#include <QString>

// The recorder's settings under the current user's key "software\Ardentix\Sonvelle".
// Every call is one self-contained access to the store; nothing is kept in memory.
//
// Reads give the default (0 or "") when the store, the key or the value is missing, when the
// store may be read but not written, when it is not a settings file at all, when the value's
// line cannot be read, and when a value has another type than its own (an integer stored as a
// string or as hex data, a path stored as a number). A line that cannot be read costs only its
// own value: the others read as stored.
//
// Writes create the store when missing and replace one value, keeping everything else, lines
// that cannot be read included, byte for byte. A store that is not a settings file at all is
// kept beside the new one as Sonvelle.reg.bak. A write the system refuses throws
// ERegistryException (platform/settingsfile/RegistryError.h) with the text
// "Failed to set data for '<value name>'".

inline const QString SonvelleKey = QStringLiteral("software\\Ardentix\\Sonvelle");

// Where the store lives: $XDG_CONFIG_HOME/Ardentix/Sonvelle.reg, or ~/.config/Ardentix/Sonvelle.reg
// when XDG_CONFIG_HOME is unset, empty or not an absolute path.
QString registryFileName();

int GetSkinStyle();
void SetSkinStyle(int style);
int GetQuality();
void SetQuality(int quality);
QString GetFilePath();
void SetFilePath(const QString& path);
// What a recording captures, as RecordSource::fromSetting reads it ("" for the default input).
QString GetRecordSource();
void SetRecordSource(const QString& source);
// The format Record writes, as recordFormatFromSetting reads it ("" for WAV).
QString GetRecordFormat();
void SetRecordFormat(const QString& format);
// Whether the level meter listens to the input while nothing records: 1 on, 0 off.
int GetLevelMonitor();
void SetLevelMonitor(int on);
// The language of the window's texts: "" or "zh_CN" Chinese (the default), "en" English.
QString GetLanguage();
void SetLanguage(const QString& language);
