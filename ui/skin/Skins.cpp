/*
 * Maps each frame style to its stored code and its frame values through one table. Lookups by code
 * or by style scan that table, frameStyleFor turns a row into a FrameStyle, and applyStoredSkin
 * and chooseSkin tie the stored setting to a frame.
 */
#include "ui/skin/Skins.h"
#include "settings/OPerateRegistry.h"
#include "ui/skin/SkinForm.h"

#include <QWidget>

#include <array>

namespace
{

// One row a style: the number it is stored under, the frame values its look is known by,
// and the title bar and menu colours of our own making.
struct Skin {
    int code;
    TsuiUIStyle style;
    quint32 background, border; // as stored: red in the low byte
    int borderWidth, cornerRadius, minimumWidth;
    QRgb titleText, titleTop, titleBottom, menuHighlight;
};

// Each style has exactly one row and each code is used once, so styleForCode and codeForStyle undo
// each other: code 4 gives BlueGlass, and BlueGlass gives 4 back.
constexpr std::array<Skin, 5> Skins{{
    {1, TsuiUIStyle::WinXP, 14609391, 13118464, 3, 13, 150, 0xffffff, 0x3a8df5, 0x0b4fd0, 0x316ac5},
    {2, TsuiUIStyle::MacOS, 15198183, 8355711, 1, 0, 130, 0x000000, 0xf4f4f4, 0xc9c9c9, 0x3d6fd8},
    {3, TsuiUIStyle::DeepBlue, 15263976, 0, 1, 0, 130, 0xffffff, 0x2a4b86, 0x0a1c45, 0x1d3f7a},
    {4, TsuiUIStyle::BlueGlass, 15198183, 0, 1, 11, 270, 0xffffff, 0xa8d4fa, 0x2f78c8, 0x4a90d9},
    {5, TsuiUIStyle::Protein, 16514043, 0, 1, 0, 130, 0xffffff, 0x8a6fa8, 0x4d356b, 0x6b508c},
}};

const Skin& skinOf(TsuiUIStyle style)
{
    for (const Skin& skin : Skins) {
        if (skin.style == style)
            return skin;
    }
    // Every enum value has a row, so this is reached only for a value outside the enum. It falls
    // back to the MacOS row, which is also what styleForCode uses for an unknown code.
    return Skins[1];
}

} // namespace

TsuiUIStyle styleForCode(int code)
{
    for (const Skin& skin : Skins) {
        if (skin.code == code)
            return skin.style;
    }
    return TsuiUIStyle::MacOS;
}

int codeForStyle(TsuiUIStyle style)
{
    return skinOf(style).code;
}

FrameStyle frameStyleFor(TsuiUIStyle style)
{
    const Skin& skin = skinOf(style);
    FrameStyle s;
    // Background and border are in the stored byte order and go through rgbFromStoredColour; the
    // title and menu colours below are already QRgb values and are taken as they are.
    s.background = QColor(rgbFromStoredColour(skin.background));
    s.border = QColor(rgbFromStoredColour(skin.border));
    s.borderWidth = skin.borderWidth;
    s.cornerRadius = skin.cornerRadius;
    s.minimumWidth = skin.minimumWidth;
    s.titleText = QColor(skin.titleText);
    s.titleTop = QColor(skin.titleTop);
    s.titleBottom = QColor(skin.titleBottom);
    s.menuHighlight = QColor(skin.menuHighlight);
    s.menuHighlightText = Qt::white;
    // Only MacOS gets its own menu metrics: items 20 high and separators 12, against 21 and 5 for
    // every other style.
    const bool mac = style == TsuiUIStyle::MacOS;
    s.menuItemHeight = mac ? 20 : 21;
    s.menuSeparatorHeight = mac ? 12 : 5;
    return s;
}

void applyStoredSkin(TsuiForm& frame)
{
    // The stored code goes through styleForCode, so a missing or unknown code styles the frame as
    // MacOS.
    frame.setUIStyle(frameStyleFor(styleForCode(GetSkinStyle())));
}

void chooseSkin(QWidget& window, TsuiForm& frame, TsuiUIStyle style)
{
    window.showMinimized();
    frame.setUIStyle(frameStyleFor(style));
    window.showNormal();
    SetSkinStyle(codeForStyle(style));
}
