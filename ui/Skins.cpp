/*
 * Translates between the skin codes kept in the settings and the frame styles, and builds each
 * style's look. styleForCode and codeForStyle both search the SkinCodes table, and each has a
 * fallback: an unknown code gives MacOS and an unknown style gives 2, which is MacOS's own code.
 * frameStyleFor takes the colours and sizes from lookOf and adds the menu sizes. applyStoredSkin
 * reads the stored code with GetSkinStyle. chooseSkin applies a style and then stores its code
 * with SetSkinStyle.
 */
#include "ui/Skins.h"
#include "platform/SkinForm.h"
#include "settings/OPerateRegistry.h"

#include <QWidget>

#include <array>

namespace
{

// One row of the table: the number kept in the settings and the style it selects.
struct SkinEntry {
    int code;
    TsuiUIStyle style;
};

// The one place stored codes meet styles.
constexpr std::array<SkinEntry, 5> SkinCodes{{
    {1, TsuiUIStyle::WinXP},
    {2, TsuiUIStyle::MacOS},
    {3, TsuiUIStyle::DeepBlue},
    {4, TsuiUIStyle::BlueGlass},
    {5, TsuiUIStyle::Protein},
}};

// Turns a colour kept in the settings' form into a QColor through rgbFromStoredColour.
QColor stored(quint32 colour)
{
    return QColor(rgbFromStoredColour(colour));
}

// One style's colours and sizes. Background and border are in stored form and go through stored();
// the title and menu colours are QColors already.
struct Look {
    quint32 background, border;
    int borderWidth, cornerRadius, minimumWidth;
    QColor titleText, titleTop, titleBottom, menuHighlight;
};

Look lookOf(TsuiUIStyle style)
{
    switch (style) {
    case TsuiUIStyle::WinXP:
        return {14609391,
                13118464,
                3,
                13,
                150,
                Qt::white,
                QColor(0x3a, 0x8d, 0xf5),
                QColor(0x0b, 0x4f, 0xd0),
                QColor(0x31, 0x6a, 0xc5)};
    case TsuiUIStyle::DeepBlue:
        return {15263976,
                0,
                1,
                0,
                130,
                Qt::white,
                QColor(0x2a, 0x4b, 0x86),
                QColor(0x0a, 0x1c, 0x45),
                QColor(0x1d, 0x3f, 0x7a)};
    case TsuiUIStyle::Protein:
        return {16514043,
                0,
                1,
                0,
                130,
                Qt::white,
                QColor(0x8a, 0x6f, 0xa8),
                QColor(0x4d, 0x35, 0x6b),
                QColor(0x6b, 0x50, 0x8c)};
    case TsuiUIStyle::BlueGlass:
        return {15198183,
                0,
                1,
                11,
                270,
                Qt::white,
                QColor(0xa8, 0xd4, 0xfa),
                QColor(0x2f, 0x78, 0xc8),
                QColor(0x4a, 0x90, 0xd9)};
    // MacOS has no case of its own. It falls through to the final return, as any style not listed
    // here would.
    case TsuiUIStyle::MacOS:
        break;
    }
    return {15198183,
            8355711,
            1,
            0,
            130,
            Qt::black,
            QColor(0xf4, 0xf4, 0xf4),
            QColor(0xc9, 0xc9, 0xc9),
            QColor(0x3d, 0x6f, 0xd8)};
}

} // namespace

TsuiUIStyle styleForCode(int code)
{
    // This is a linear search of five rows. A code such as 0 or 6 matches none and gives MacOS, so
    // saving it back with codeForStyle turns it into 2.
    for (const SkinEntry& e : SkinCodes) {
        if (e.code == code)
            return e.style;
    }
    return TsuiUIStyle::MacOS;
}

int codeForStyle(TsuiUIStyle style)
{
    for (const SkinEntry& e : SkinCodes) {
        if (e.style == style)
            return e.code;
    }
    // This fallback is 2, the same code MacOS has in the table.
    return 2;
}

FrameStyle frameStyleFor(TsuiUIStyle style)
{
    const Look look = lookOf(style);
    FrameStyle s;
    s.background = stored(look.background);
    s.border = stored(look.border);
    s.borderWidth = look.borderWidth;
    s.cornerRadius = look.cornerRadius;
    s.minimumWidth = look.minimumWidth;
    s.titleText = look.titleText;
    s.titleTop = look.titleTop;
    s.titleBottom = look.titleBottom;
    s.menuHighlight = look.menuHighlight;
    s.menuHighlightText = Qt::white;
    // Only the menu sizes depend on MacOS outside lookOf. MacOS items are 20 high with separators
    // of 12, and every other style uses 21 and 5.
    const bool mac = style == TsuiUIStyle::MacOS;
    s.menuItemHeight = mac ? 20 : 21;
    s.menuSeparatorHeight = mac ? 12 : 5;
    return s;
}

void applyStoredSkin(TsuiForm& frame)
{
    // The stored code goes through the table, so an unknown stored value shows the MacOS look.
    frame.setUIStyle(frameStyleFor(styleForCode(GetSkinStyle())));
}

void chooseSkin(QWidget& window, TsuiForm& frame, TsuiUIStyle style)
{
    // The window is minimised while its frame takes the new style. It then comes back through
    // showNormal, which also leaves it un-maximised. The code is stored only after the frame has
    // been restyled.
    window.showMinimized();
    frame.setUIStyle(frameStyleFor(style));
    window.showNormal();
    SetSkinStyle(codeForStyle(style));
}
