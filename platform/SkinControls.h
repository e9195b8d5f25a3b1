#pragma once

#include <QString>

// The look of the skinned controls inside a frame (buttons, radio buttons, group boxes,
// edits, lists, progress bars). They keep this look whatever style the frame takes.
QString macOsControlStyleSheet();

// A button look that stays the same whatever the frame's style (the About window's OK).
QString deepBlueButtonStyleSheet();
