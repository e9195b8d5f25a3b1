#pragma once

#include <QString>

// What a recording captures, as the settings keep it: the desktop's default input (""), what
// the default output plays ("system"), the default input and the system sound mixed
// ("mic+system"), or one input of the sound server by the server's name for it.
struct RecordSource {
    enum class Kind { DefaultInput, System, MicAndSystem, Device };

    Kind kind = Kind::DefaultInput;
    QString device; // the server's name of the input, for Device

    static RecordSource fromSetting(const QString& value)
    {
        if (value.isEmpty())
            return {};
        if (value == SystemSetting)
            return {Kind::System, {}};
        if (value == MicAndSystemSetting)
            return {Kind::MicAndSystem, {}};
        return {Kind::Device, value};
    }

    QString setting() const
    {
        switch (kind) {
        case Kind::System:
            return SystemSetting;
        case Kind::MicAndSystem:
            return MicAndSystemSetting;
        case Kind::Device:
            return device;
        case Kind::DefaultInput:
            break;
        }
        return {};
    }

    bool operator==(const RecordSource&) const = default;

    static inline const QString SystemSetting = QStringLiteral("system");
    static inline const QString MicAndSystemSetting = QStringLiteral("mic+system");
};
