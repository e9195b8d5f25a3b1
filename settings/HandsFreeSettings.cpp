/*
 * Reads and writes the hands-free recording rules as dwords under the current user's Sonvelle key.
 * Each reading function opens the settings file once and passes every value through dword, which
 * gives the fallback for a missing, non-dword or over-large value. With no file at all, the split
 * rule is all zeros and the voice rule is VoiceRule's defaults. Each store call writes one value
 * on its own.
 */
#include "settings/HandsFreeSettings.h"

#include "platform/settingsfile/RegistryFile.h"
#include "settings/OPerateRegistry.h"

namespace
{
const QString CurrentUserKey = QStringLiteral("HKEY_CURRENT_USER\\") + SonvelleKey;
const QString SplitMinutes = QStringLiteral("SplitMinutes");
const QString SplitMegabytes = QStringLiteral("SplitMegabytes");
// The largest a stored count may be: a week in minutes, 4 GiB in MiB.
constexpr quint32 Largest = 10080;

// The stored dword, or fallback when it is missing, no dword or above largest.
int dword(const RegistryDocument& store, const QString& name, quint32 largest = Largest,
          int fallback = 0)
{
    const RegistryData* data = store.find(CurrentUserKey, name);
    const quint32* value = data ? std::get_if<quint32>(data) : nullptr;
    // For example, a stored 10081 minutes is above Largest and reads as 0, which turns the split
    // off.
    return value && *value <= largest ? int(*value) : fallback;
}

void storeDword(const QString& name, int value)
{
    writeRegistryValue(registryFileName(), CurrentUserKey, name, quint32(value));
}
} // namespace

SplitRule storedSplitRule()
{
    const std::optional<RegistryDocument> store = openRegistryFile(registryFileName());
    if (!store)
        return {};
    return SplitRule{dword(*store, SplitMinutes), dword(*store, SplitMegabytes)};
}

void storeSplitRule(const SplitRule& rule)
{
    // Two separate writes, so a throw on the megabytes leaves the new minutes already stored.
    storeDword(SplitMinutes, rule.minutes);
    storeDword(SplitMegabytes, rule.megabytes);
}

VoiceRule storedVoiceRule()
{
    const VoiceRule defaults;
    const std::optional<RegistryDocument> store = openRegistryFile(registryFileName());
    if (!store)
        return defaults;
    VoiceRule rule;
    // A largest of 1 with fallback 0 means that only a stored 1 is on; 0, a missing value or
    // anything above 1 reads as off.
    rule.on = dword(*store, QStringLiteral("VoiceActivated"), 1) == 1;
    rule.startLevel = dword(*store, QStringLiteral("VoiceStartLevel"), 96, defaults.startLevel);
    // dword accepts zero, so a stored 0 start level or stop time is replaced by the default here.
    // PreRollSeconds keeps 0.
    if (rule.startLevel == 0)
        rule.startLevel = defaults.startLevel;
    rule.stopSeconds =
        dword(*store, QStringLiteral("VoiceStopSeconds"), 3600, defaults.stopSeconds);
    if (rule.stopSeconds == 0)
        rule.stopSeconds = defaults.stopSeconds;
    rule.preRollSeconds =
        dword(*store, QStringLiteral("PreRollSeconds"), 30, defaults.preRollSeconds);
    // A fallback of 1 means VoiceEachFile reads as on unless it is stored as exactly 0.
    rule.eachFile = dword(*store, QStringLiteral("VoiceEachFile"), 1, 1) == 1;
    return rule;
}

void storeVoiceRule(const VoiceRule& rule)
{
    storeDword(QStringLiteral("VoiceActivated"), rule.on ? 1 : 0);
    storeDword(QStringLiteral("VoiceStartLevel"), rule.startLevel);
    storeDword(QStringLiteral("VoiceStopSeconds"), rule.stopSeconds);
    storeDword(QStringLiteral("PreRollSeconds"), rule.preRollSeconds);
    storeDword(QStringLiteral("VoiceEachFile"), rule.eachFile ? 1 : 0);
}
