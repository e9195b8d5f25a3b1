#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The recorder speaks of hot keys the way its hot-key message carries them: a modifier word
// (MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4, MOD_WIN 8) and a virtual key ('A'..'Z', '0'..'9',
// F1 = 0x70 ...). The message packs them as modifiers in the low 16 bits, key in the high.
namespace HotKeyModifier
{
inline constexpr quint16 Alt = 0x0001;
inline constexpr quint16 Control = 0x0002;
inline constexpr quint16 Shift = 0x0004;
inline constexpr quint16 Win = 0x0008;
} // namespace HotKeyModifier

inline constexpr quint32 hotKeyLParam(quint16 modifiers, quint16 virtualKey)
{
    return quint32(modifiers) | (quint32(virtualKey) << 16);
}
inline constexpr quint16 hotKeyModifiers(quint32 lParam)
{
    return quint16(lParam & 0xffff);
}
inline constexpr quint16 hotKeyVirtualKey(quint32 lParam)
{
    return quint16(lParam >> 16);
}

// X11 side: the modifier bits of a key event's state (Shift 1, Lock 2, Control 4, Mod1 8,
// Mod2 16, Mod4 64). Caps Lock and Num Lock (Mod2) are not modifiers of a hot key.
quint16 hotKeyModifiersFromX11State(quint16 state);
quint16 x11StateFromHotKeyModifiers(quint16 modifiers);

// The lock combinations a grab must be repeated for, so the keys work with either lock on.
inline constexpr quint16 x11LockMasks[] = {0, 0x02, 0x10, 0x02 | 0x10};

// Virtual key for an X keysym, and the keysym to grab for a virtual key; nothing for keys
// the recorder never registers.
std::optional<quint16> virtualKeyFromKeysym(quint32 keysym);
// The same for a Qt key code (Qt::Key_A, Qt::Key_F1, ...).
std::optional<quint16> virtualKeyFromQtKey(int qtKey);
std::optional<quint32> keysymFromVirtualKey(quint16 virtualKey);

// The desktop portal's spelling of a combination ("CTRL+R", "CTRL+SHIFT+F1"), as a preferred
// trigger of a global shortcut; nothing for keys the recorder never registers.
std::optional<QString> shortcutTriggerFromHotKey(quint16 modifiers, quint16 virtualKey);
