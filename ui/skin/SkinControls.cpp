/*
 * Supplies the fixed style sheets for skinned controls and for one special button, a pixel-sized
 * copy of the application font, and centring of a window on its screen.
 */
#include "ui/skin/SkinControls.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

QString macOsControlStyleSheet()
{
    // All colours are written into the sheet, so these controls look the same under every
    // FrameStyle; labels, group boxes and radio buttons get a transparent background so the
    // frame's painted background shows through.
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
        "QRadioButton::indicator { width: 11px; height: 11px; border-radius: 6px;"
        "  border: 1px solid #7f7f7f; background: qradialgradient(cx:0.5, cy:0.5, radius:0.6,"
        "  fx:0.35, fy:0.35, stop:0 #ffffff, stop:1 #dcdcdc); }"
        "QRadioButton::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5,"
        "  radius:0.5, fx:0.5, fy:0.5, stop:0 #1c3f8c, stop:0.45 #3d6fd8, stop:0.55 #ffffff,"
        "  stop:1 #dcdcdc); }"
        "QSlider::groove:horizontal { height: 3px; margin: 12px 6px 0 6px; background: #a8a8a8;"
        "  border: 1px solid #7f7f7f; }"
        "QSlider::handle:horizontal { width: 9px; margin: -4px 0; border: 1px solid #5a5a5a;"
        "  border-radius: 2px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        "  stop:0 #ffffff, stop:1 #c8c8c8); }"
        "QLabel { color: black; background: transparent; }");
}

QString deepBlueButtonStyleSheet()
{
    return QStringLiteral(
        "QPushButton { border: 1px solid #0b2a5c; border-radius: 2px; color: white;"
        "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5d8fd6, stop:1 #1d4f9c); }"
        "QPushButton:pressed { background: #1d4f9c; }");
}

QFont pixelFont(int pixels)
{
    QFont f = QApplication::font();
    // The size is set in pixels, replacing any point size the application font had.
    f.setPixelSize(pixels);
    return f;
}

void centreOnScreen(QWidget& window)
{
    // Centres within the available area, which leaves out task bars and docks: an area of
    // 1920×1040 at the origin and a 620×380 window give (959, 519) − (309, 189) = (650, 330). A
    // window without a screen is not moved.
    if (const QScreen* s = window.screen())
        window.move(s->availableGeometry().center() - window.rect().center());
}
