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

int dword(const RegistryDocument& store, const QString& name)
{
    const RegistryData* data = store.find(CurrentUserKey, name);
    const quint32* value = data ? std::get_if<quint32>(data) : nullptr;
    return value && *value <= Largest ? int(*value) : 0;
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
    writeRegistryValue(registryFileName(), CurrentUserKey, SplitMinutes, quint32(rule.minutes));
    writeRegistryValue(registryFileName(), CurrentUserKey, SplitMegabytes, quint32(rule.megabytes));
}
