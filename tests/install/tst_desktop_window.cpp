// The real program as the desktop sees it: its window carries the class its menu entry names,
// so the desktop ties the running window to the entry, and it hands the task bar its icon.
#include "tests/harness/AppUnderTest.h"
#include "tests/harness/XServer.h"
#include "tests/install/DesktopEntry.h"

#include <QRegularExpression>
#include <QTest>

class TestDesktopWindow : public QObject
{
    Q_OBJECT

    XServer x;
    std::unique_ptr<AppUnderTest> app;

    QString property(const QString& name) const
    {
        return runOn(app->environment(), QStringLiteral("xprop"),
                     {QStringLiteral("-id"), app->windowId(), QStringLiteral("-notype"), name});
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(x.start(&error), qPrintable(error));
        QProcessEnvironment env = x.environment();
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent"));
        app = std::make_unique<AppUnderTest>(env);
        QVERIFY(app->start());
    }

    void cleanupTestCase()
    {
        app.reset();
        x.stop();
    }

    void windowClassIsTheOneTheEntryNames()
    {
        // WM_CLASS = "instance", "class"; desktops match StartupWMClass against the class.
        const QRegularExpressionMatch wmClass =
            QRegularExpression(QStringLiteral("^WM_CLASS = \"([^\"]*)\", \"([^\"]*)\"$"))
                .match(property(QStringLiteral("WM_CLASS")));
        QVERIFY2(wmClass.hasMatch(), qPrintable(property(QStringLiteral("WM_CLASS"))));
        QCOMPARE(wmClass.captured(2), desktopEntryValue(QStringLiteral(SONVELLE_DESKTOP_ENTRY),
                                                        QStringLiteral("StartupWMClass")));
    }

    void windowHandsTheTaskBarItsIcon()
    {
        QStringList sizes;
        QRegularExpressionMatchIterator icons =
            QRegularExpression(QStringLiteral("Icon \\((\\d+) x (\\d+)\\)"))
                .globalMatch(property(QStringLiteral("_NET_WM_ICON")));
        while (icons.hasNext()) {
            const QRegularExpressionMatch icon = icons.next();
            sizes << icon.captured(1) + QLatin1Char('x') + icon.captured(2);
        }
        // The sizes the program's icon is drawn in (the X11 platform passes those up to
        // 128): the program itself set it.
        for (const char* size : {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128"})
            QVERIFY2(sizes.contains(QLatin1String(size)), qPrintable(sizes.join(u' ')));
    }
};

QTEST_MAIN(TestDesktopWindow)
#include "tst_desktop_window.moc"
