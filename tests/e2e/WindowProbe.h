#pragma once

#include "tests/harness/AppUnderTest.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

// Clicking and looking at the real program's window, in window coordinates.

constexpr QPoint PlayButton{108, 315};
constexpr QRect PlayIndicator{88, 312, 8, 8}; // lit green while a file plays

inline void clickIn(const AppUnderTest& app, QPoint at)
{
    app.xdotool({"mousemove", "--window", app.windowId(), QString::number(at.x()),
                 QString::number(at.y()), "click", "1"});
}

// The window as it shows now, taken into `dir`; null when no picture could be taken.
inline QImage windowShot(const AppUnderTest& app, const QTemporaryDir& dir)
{
    const QString png = dir.filePath(QStringLiteral("window.png"));
    return app.screenshot(png) ? QImage(png) : QImage();
}

inline bool playIndicatorLit(const AppUnderTest& app, const QTemporaryDir& dir)
{
    const QImage shot = windowShot(app, dir);
    return !shot.isNull() && shot.pixelColor(PlayIndicator.center()) == QColor(0, 255, 0);
}
