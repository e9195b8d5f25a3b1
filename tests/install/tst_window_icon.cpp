// The program's icon on its windows, where the title bar's control box and the task bar
// take it from.
#include "app/Main.h"
#include "app/ProgramIcon.h"
#include "ui/AboutWindow.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

class TestWindowIcon : public QObject
{
    Q_OBJECT

    QTemporaryDir home;

private slots:
    void initTestCase()
    {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    }

    void iconComesInEveryDrawnSize()
    {
        const QList<QSize> sizes = programIcon().availableSizes();
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
    }

    void windowsCarryTheProgramsIcon()
    {
        QApplication::setWindowIcon(programIcon());
        QVERIFY(!QApplication::windowIcon().isNull());
        TFrmMain main;
        TFrmAbout about;
        QVERIFY(!main.windowIcon().isNull());
        QVERIFY(!about.windowIcon().isNull());
        QCOMPARE(main.windowIcon().availableSizes(), programIcon().availableSizes());
    }
};

QTEST_MAIN(TestWindowIcon)
#include "tst_window_icon.moc"
