#pragma once

#include "ui/skin/FrameStyle.h"

class QWidget;
class TsuiForm;

// The five looks of the window frame, and the numbers they are stored under.
enum class TsuiUIStyle { MacOS, WinXP, DeepBlue, Protein, BlueGlass };

// Stored code to style: 1 WinXP, 2 MacOS, 3 DeepBlue, 4 BlueGlass, 5 Protein; anything else
// (nothing stored, an unknown number) is MacOS, the look the window is built with.
TsuiUIStyle styleForCode(int code);
int codeForStyle(TsuiUIStyle style);

// Everything the frame draws in a style: colours, border, rounding, narrowest window, menus.
FrameStyle frameStyleFor(TsuiUIStyle style);

// Applies the stored style to a frame, as at start-up and on every show of the About window.
void applyStoredSkin(TsuiForm& frame);

// A skin menu command: minimise the window, restyle its frame, restore it, then store the
// style's code (even when that style was already shown). A refused store throws after the
// new style is visible.
void chooseSkin(QWidget& window, TsuiForm& frame, TsuiUIStyle style);
