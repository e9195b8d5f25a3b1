/*
 * Writes each unbound hot key as a modifier-prefixed key text and shows one desktop notification
 * that lists them all.
 */
#include "app/UnboundKeysNotice.h"

#include "platform/hotkeys/HotKeyDecode.h"

#include <QStringList>

namespace
{
struct ModifierText {
    quint16 modifier;
    const char* text;
};
// The order here is the order of the modifiers in the text, so Control with Shift writes
// "Ctrl+Shift+".
constexpr ModifierText ModifierTexts[] = {{HotKeyModifier::Control, "Ctrl+"},
                                          {HotKeyModifier::Alt, "Alt+"},
                                          {HotKeyModifier::Shift, "Shift+"},
                                          {HotKeyModifier::Win, "Meta+"}};
} // namespace

QString UnboundKeysNotice::keyText(const HotKeyBinding& binding)
{
    QString text;
    for (const ModifierText& modifier : ModifierTexts)
        if (binding.modifiers & modifier.modifier)
            text += QLatin1String(modifier.text);
    // The virtual key code becomes one character. For example, Control with 0x52 gives "Ctrl+R".
    return text + QChar(binding.virtualKey);
}

void UnboundKeysNotice::tell(const QList<HotKeyBinding>& bindings)
{
    // An empty list shows no notification at all.
    if (bindings.isEmpty())
        return;
    QStringList keys;
    for (const HotKeyBinding& binding : bindings)
        keys << keyText(binding);
    notifier_.show({tr("全局快捷键未设置"),
                    tr("桌面没有给 %1 分配按键。请在桌面的系统设置 ▸ 快捷键中为“Vexa 录音机”设置。")
                        .arg(keys.join(QStringLiteral("、"))),
                    {},
                    {}});
}
