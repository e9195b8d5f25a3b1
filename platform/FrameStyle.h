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
    QColor background; // frame and menu bar
    QColor border;
    int borderWidth = 1;
    int cornerRadius = 0;
    int minimumWidth = 130;
    QColor titleText;
    QColor titleTop; // title bar gradient
    QColor titleBottom;
    QColor menuHighlight;
    QColor menuHighlightText;
    int menuItemHeight = 20;
    int menuSeparatorHeight = 12;
};

// The look the window is built with.
FrameStyle macOsFrameStyle();
