#pragma once

#include <QColor>
#include <QtGlobal>

// A colour as the window's styles store it: red in the low byte, blue in the high byte.
constexpr QRgb rgbFromStoredColour(quint32 stored)
{
    return qRgb(int(stored & 0xff), int((stored >> 8) & 0xff), int((stored >> 16) & 0xff));
}

// Everything that sets the look of a skinned window frame: its border, title bar, menu bar
// and the narrowest the window may become.
struct FrameStyle {
    QColor background = QColor(0xe7, 0xe7, 0xe7); // frame and menu bar
    QColor border = QColor(0x7f, 0x7f, 0x7f);
    int borderWidth = 1;
    int cornerRadius = 0;
    int minimumWidth = 130;
    QColor titleText = Qt::black;
    QColor titleTop = QColor(0xf4, 0xf4, 0xf4); // title bar gradient
    QColor titleBottom = QColor(0xc9, 0xc9, 0xc9);
    QColor menuHighlight = QColor(0x3d, 0x6f, 0xd8);
    QColor menuHighlightText = Qt::white;
    int menuItemHeight = 20;
    int menuSeparatorHeight = 12;
};
