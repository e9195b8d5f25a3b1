/*
 * Returns fixed Qt style sheets as literal strings; nothing is computed, so each call builds the
 * same text.
 */
#include "platform/SkinControls.h"

QString macOsControlStyleSheet()
{
    // Labels, radio buttons and group box titles get black text on a transparent background, so
    // the frame's palette does not change them. The button state rules change colours and borders
    // only, so a button keeps its size in every state.
    return QStringLiteral(
        "QPushButton { border: 1px solid #7f7f7f; border-radius: 3px; color: black;"
        "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:0.5 #ececec,"
        "  stop:1 #d6d6d6); padding: 0 4px; }"
        "QPushButton:hover { border-color: #5a7fbf; }"
        "QPushButton:pressed { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        "  stop:0 #c8c8c8, stop:1 #e8e8e8); }"
        "QPushButton:disabled { color: #9a9a9a; border-color: #b4b4b4; }"
        "QPushButton:focus { outline: none; border-color: #3d6fd8; }"
        "QGroupBox { border: 1px solid #7f7f7f; margin-top: 6px; background: transparent; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 2px; color: black; }"
        "QLineEdit, QPlainTextEdit { border: 1px solid #7f7f7f; background: white;"
        "  color: black; selection-background-color: #3d6fd8; }"
        "QProgressBar { border: 1px solid #7f7f7f; background: #e7e7e7; color: black;"
        "  text-align: center; }"
        "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        "  stop:0 #a9c4f5, stop:1 #5d8be0); }"
        "QRadioButton { color: black; background: transparent; }"
        "QLabel { color: black; background: transparent; }");
}

QString deepBlueButtonStyleSheet()
{
    // Only the normal and pressed states are given; hover and disabled take the normal look.
    return QStringLiteral(
        "QPushButton { border: 1px solid #0b2a5c; border-radius: 2px; color: white;"
        "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5d8fd6, stop:1 #1d4f9c); }"
        "QPushButton:pressed { background: #1d4f9c; }");
}
