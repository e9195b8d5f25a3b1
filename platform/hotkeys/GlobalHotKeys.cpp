#include "platform/hotkeys/GlobalHotKeys.h"

#include <QGuiApplication>

namespace
{

// Where the windowing system offers no global keys (offscreen, a native Wayland session)
// bindings are accepted and nothing ever arrives.
class NullGlobalHotKeys : public GlobalHotKeys
{
public:
    using GlobalHotKeys::GlobalHotKeys;
    void bind(const QList<HotKeyBinding>&) override {}
    void unbind() override {}
};

} // namespace

std::unique_ptr<GlobalHotKeys> GlobalHotKeys::create(HotKeyBackend backend, QObject* parent)
{
    auto x11 = [parent]() -> std::unique_ptr<GlobalHotKeys> {
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            return createX11GlobalHotKeys(parent);
        return nullptr;
    };
    if (backend == HotKeyBackend::Portal)
        return createPortalGlobalHotKeys(parent, QGuiApplication::desktopFileName(), x11);
    if (auto keys = x11())
        return keys;
    return std::make_unique<NullGlobalHotKeys>(parent);
}
