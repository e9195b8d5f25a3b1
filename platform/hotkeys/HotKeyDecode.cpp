/*
 * Converts hot keys between the recorder's modifier word and virtual keys and their X11 and portal
 * forms. Modifier bits map one to one in each direction, keys go through X keysyms or Qt key
 * codes, and a combination can be spelled as a portal trigger. Only letters, digits and F1 to F12
 * are known; any other key yields nothing.
 */
#include "platform/hotkeys/HotKeyDecode.h"

#include <QtCore/qnamespace.h>

namespace
{
// Bits of the X core event state; Lock and Mod2 have none here, so both conversions drop them.
constexpr quint16 X11Shift = 0x01;
constexpr quint16 X11Control = 0x04;
constexpr quint16 X11Mod1 = 0x08; // Alt
constexpr quint16 X11Mod4 = 0x40; // Super

constexpr quint32 KeysymLowerA = 0x61, KeysymLowerZ = 0x7a;
constexpr quint32 KeysymUpperA = 0x41, KeysymUpperZ = 0x5a;
constexpr quint32 KeysymDigit0 = 0x30, KeysymDigit9 = 0x39;
constexpr quint32 KeysymF1 = 0xffbe, KeysymF12 = 0xffc9;
constexpr quint16 VirtualKeyF1 = 0x70;
} // namespace

// Each bit is tested alone, so locks and other bits are ignored: state 0x0D (Shift, Control, Mod1)
// gives 7.
quint16 hotKeyModifiersFromX11State(quint16 state)
{
    quint16 modifiers = 0;
    if (state & X11Mod1)
        modifiers |= HotKeyModifier::Alt;
    if (state & X11Control)
        modifiers |= HotKeyModifier::Control;
    if (state & X11Shift)
        modifiers |= HotKeyModifier::Shift;
    if (state & X11Mod4)
        modifiers |= HotKeyModifier::Win;
    return modifiers;
}

quint16 x11StateFromHotKeyModifiers(quint16 modifiers)
{
    quint16 state = 0;
    if (modifiers & HotKeyModifier::Alt)
        state |= X11Mod1;
    if (modifiers & HotKeyModifier::Control)
        state |= X11Control;
    if (modifiers & HotKeyModifier::Shift)
        state |= X11Shift;
    if (modifiers & HotKeyModifier::Win)
        state |= X11Mod4;
    return state;
}

// Both cases give the upper-case virtual key: 'r' (0x72) gives 'A' + 17 = 0x52, and F3 (0xffc0)
// gives 0x72.
std::optional<quint16> virtualKeyFromKeysym(quint32 keysym)
{
    if (keysym >= KeysymLowerA && keysym <= KeysymLowerZ)
        return quint16('A' + (keysym - KeysymLowerA));
    if (keysym >= KeysymUpperA && keysym <= KeysymUpperZ)
        return quint16(keysym);
    if (keysym >= KeysymDigit0 && keysym <= KeysymDigit9)
        return quint16(keysym);
    if (keysym >= KeysymF1 && keysym <= KeysymF12)
        return quint16(VirtualKeyF1 + (keysym - KeysymF1));
    return std::nullopt;
}

std::optional<quint16> virtualKeyFromQtKey(int qtKey)
{
    // Qt's codes for letters and digits are their upper-case ASCII, as are virtual keys.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return quint16(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return quint16(VirtualKeyF1 + (qtKey - Qt::Key_F1));
    return std::nullopt;
}

// Letters go to the lower-case keysym, the one on a letter key's unshifted level, so the keycode
// lookup finds it: 'R' (0x52) gives 0x72.
std::optional<quint32> keysymFromVirtualKey(quint16 virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return KeysymLowerA + (virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9')
        return virtualKey;
    if (virtualKey >= VirtualKeyF1 && virtualKey < VirtualKeyF1 + 12)
        return KeysymF1 + (virtualKey - VirtualKeyF1);
    return std::nullopt;
}

// The key is spelled first, so unknown keys return before any modifier text is built. Modifiers
// then follow a fixed order, so modifiers 6 with key 0x70 give CTRL+SHIFT+F1.
std::optional<QString> shortcutTriggerFromHotKey(quint16 modifiers, quint16 virtualKey)
{
    QString key;
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        key = QChar(virtualKey);
    else if (virtualKey >= VirtualKeyF1 && virtualKey < VirtualKeyF1 + 12)
        key = QStringLiteral("F%1").arg(virtualKey - VirtualKeyF1 + 1);
    else
        return std::nullopt;
    QString trigger;
    if (modifiers & HotKeyModifier::Control)
        trigger += QStringLiteral("CTRL+");
    if (modifiers & HotKeyModifier::Alt)
        trigger += QStringLiteral("ALT+");
    if (modifiers & HotKeyModifier::Shift)
        trigger += QStringLiteral("SHIFT+");
    if (modifiers & HotKeyModifier::Win)
        trigger += QStringLiteral("LOGO+");
    return trigger + key;
}
