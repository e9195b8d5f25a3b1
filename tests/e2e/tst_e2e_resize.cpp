// The real window resized by its size grip with the pointer, on an X display without a
// window manager (so the frame resizes the window itself).
#include "tests/harness/AppUnderTest.h"
#include "tests/harness/XServer.h"

#include <QFile>
#include <QRect>
#include <QTest>

class TestE2eResize : public QObject
{
    Q_OBJECT

    XServer x;
    std::unique_ptr<AppUnderTest> app;

    QRect geometry() const
    {
        QRect r;
        const QString shell = app->xdotool({"getwindowgeometry", "--shell", app->windowId()});
        for (const QString& line : shell.split(QLatin1Char('\n'))) {
            const int value = line.section(QLatin1Char('='), 1).toInt();
            if (line.startsWith(QLatin1String("X=")))
                r.moveLeft(value);
            else if (line.startsWith(QLatin1String("Y=")))
                r.moveTop(value);
            else if (line.startsWith(QLatin1String("WIDTH=")))
                r.setWidth(value);
            else if (line.startsWith(QLatin1String("HEIGHT=")))
                r.setHeight(value);
        }
        return r;
    }

    // Presses the button on the size grip (inside the bottom-right corner), moves the pointer
    // to a point of the screen and lets go once the window has the size expected.
    bool dragGripTo(QPoint to, QSize expected)
    {
        const QPoint grip = geometry().bottomRight() - QPoint(9, 9);
        app->xdotool({"mousemove", QString::number(grip.x()), QString::number(grip.y()),
                      "mousedown", "1", "mousemove", QString::number(to.x()),
                      QString::number(to.y())});
        const bool reached = waitUntil([&] { return geometry().size() == expected; }, 5000);
        app->xdotool({"mouseup", "1"});
        return reached;
    }

    // The program's window shown besides the given one (an open menu), if any.
    QString popupWindow(const QString& main) const
    {
        const QString pid = QString::number(app->pid());
        const QStringList shown =
            app->xdotool({"search", "--onlyvisible", "--pid", pid}).split(QLatin1Char('\n'));
        for (const QString& w : shown) {
            if (!w.isEmpty() && w != main)
                return w;
        }
        return {};
    }

    QByteArray settings() const
    {
        QFile f(app->home() + QStringLiteral("/.config/Ardentix/Sonvelle.reg"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(x.start(&error), qPrintable(error));
    }

    void init()
    {
        QProcessEnvironment env = x.environment();
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent"));
        app = std::make_unique<AppUnderTest>(env);
        QVERIFY(app->start());
        // In the top-left corner, with the whole screen to drag over.
        app->xdotool({"windowmove", app->windowId(), "0", "0"});
        QVERIFY(waitUntil([&] { return geometry() == QRect(0, 0, 289, 364); }));
    }

    void cleanup() { app.reset(); }

    void gripStopsAtTheGreatestAndLeastSize()
    {
        QVERIFY(dragGripTo({1270, 1010}, {800, 570}));
        QVERIFY(dragGripTo({0, 0}, {130, 50}));
        QCOMPARE(geometry().topLeft(), QPoint(0, 0));
    }

    void gripStopsAt270WideAfterBlueGlass()
    {
        // 皮肤 ▸ 蓝玻璃: open 文件, go right to 皮肤 (each menu its own window), down to its
        // fourth entry.
        const QString main = app->windowId();
        QString fileMenu;
        app->xdotool({"mousemove", "12", "33", "click", "1"});
        QVERIFY(waitUntil([&] {
            fileMenu = popupWindow(main);
            return !fileMenu.isEmpty();
        }));
        app->key(QStringLiteral("Right"));
        QVERIFY(waitUntil([&] {
            const QString popup = popupWindow(main);
            return !popup.isEmpty() && popup != fileMenu;
        }));
        app->xdotool({"key", "Down", "Down", "Down", "Return"});
        QVERIFY(waitUntil([&] { return settings().contains("\"SkinStyle\"=dword:00000004"); }));
        QVERIFY(dragGripTo({0, 0}, {270, 50}));
    }
};

QTEST_GUILESS_MAIN(TestE2eResize)
#include "tst_e2e_resize.moc"
