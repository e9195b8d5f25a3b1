// The program's icon, drawn in every size a desktop asks for. That the running program puts
// it on its window is checked on the real executable (tst_desktop_window).
#include "ui/ProgramIcon.h"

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
};

QTEST_MAIN(TestWindowIcon)
#include "tst_window_icon.moc"
