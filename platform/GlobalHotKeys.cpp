#include "platform/GlobalHotKeys.h"

#include <QGuiApplication>
#include <QHash>

namespace
{

// Where the windowing system offers no global keys (offscreen, a native Wayland session)
// registrations are accepted and nothing ever arrives.
class NullGlobalHotKeys : public GlobalHotKeys
{
public:
    using GlobalHotKeys::GlobalHotKeys;
    void RegisterHotKey(int, quint16, quint16) override {}
    void UnregisterHotKey(int) override {}
};

} // namespace

std::unique_ptr<GlobalHotKeys> GlobalHotKeys::create(QObject* parent)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto x11 = createX11GlobalHotKeys(parent))
            return x11;
    }
    return std::make_unique<NullGlobalHotKeys>(parent);
}

int GlobalAddAtom(const QString& name)
{
    static QHash<QString, int> atoms;
    constexpr int FirstAtom = 0xC000;
    const auto found = atoms.constFind(name);
    if (found != atoms.constEnd())
        return *found;
    const int atom = FirstAtom + int(atoms.size());
    atoms.insert(name, atom);
    return atom;
}
