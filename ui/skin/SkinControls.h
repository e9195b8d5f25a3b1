#pragma once

#include <QString>

// The look of the skinned controls inside a frame (buttons, radio buttons, group boxes,
// edits, lists, progress bars). They keep this look whatever style the frame takes.
QString macOsControlStyleSheet();

// A button look that stays the same whatever the frame's style (the About window's OK).
QString deepBlueButtonStyleSheet();

class QFont;
class QWidget;

// The desktop's sans font at a pixel size (the window is laid out in pixels).
QFont pixelFont(int pixels);

// Puts a top-level window in the middle of its screen.
void centreOnScreen(QWidget& window);
