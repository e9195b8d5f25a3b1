/*
 * Fills a FrameStyle with fixed values; background and border go through rgbFromStoredColour, so
 * they are written as stored colours with red in the low byte.
 */
#include "platform/FrameStyle.h"

FrameStyle macOsFrameStyle()
{
    FrameStyle s;
    s.background = QColor(rgbFromStoredColour(15198183));
    s.border = QColor(rgbFromStoredColour(8355711));
    s.borderWidth = 1;
    s.cornerRadius = 0;
    s.minimumWidth = 130;
    s.titleText = Qt::black;
    s.titleTop = QColor(0xf4, 0xf4, 0xf4);
    s.titleBottom = QColor(0xc9, 0xc9, 0xc9);
    s.menuHighlight = QColor(0x3d, 0x6f, 0xd8);
    s.menuHighlightText = Qt::white;
    s.menuItemHeight = 20;
    s.menuSeparatorHeight = 12;
    return s;
}
