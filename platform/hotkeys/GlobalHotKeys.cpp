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

std::unique_ptr<GlobalHotKeys> GlobalHotKeys::create(QObject* parent)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto x11 = createX11GlobalHotKeys(parent))
            return x11;
    }
    return std::make_unique<NullGlobalHotKeys>(parent);
}
