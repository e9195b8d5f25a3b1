#include "platform/hotkeys/HotKeyBackendChoice.h"

#include <QTest>

class TestHotKeysChoice : public QObject
{
    Q_OBJECT
private slots:
    void backEndAndPlatform_data()
    {
        QTest::addColumn<bool>("wayland");
        QTest::addColumn<bool>("portal");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("native"); // the Wayland plugin and display are there
        QTest::addColumn<bool>("usesPortal");
        QTest::addColumn<QByteArray>("platform");
        // On X11 nothing changes, whatever the bus says.
        QTest::newRow("X11") << false << false << false << true << false << QByteArray();
        QTest::newRow("X11, portal") << false << true << false << true << false << QByteArray();
        QTest::newRow("X11, platform chosen")
            << false << true << true << true << false << QByteArray();
        // Wayland with global shortcuts in the portal: natively on Wayland where it can.
        QTest::newRow("Wayland, portal")
            << true << true << false << true << true << QByteArray("wayland");
        QTest::newRow("Wayland, portal, no plugin")
            << true << true << false << false << true << QByteArray("xcb");
        QTest::newRow("Wayland, portal, platform chosen")
            << true << true << true << true << true << QByteArray();
        // Wayland without them: XWayland and its grabs, unless the user chose a platform.
        QTest::newRow("Wayland, no portal")
            << true << false << false << true << false << QByteArray("xcb");
        QTest::newRow("Wayland, no portal, no plugin")
            << true << false << false << false << false << QByteArray("xcb");
        QTest::newRow("Wayland, no portal, platform chosen")
            << true << false << true << true << false << QByteArray();
    }

    void backEndAndPlatform()
    {
        QFETCH(bool, wayland);
        QFETCH(bool, portal);
        QFETCH(bool, chosen);
        QFETCH(bool, native);
        QFETCH(bool, usesPortal);
        QFETCH(QByteArray, platform);
        const DisplayChoice choice = chooseDisplay({wayland, portal, chosen, native});
        QCOMPARE(choice.hotKeys == HotKeyBackend::Portal, usesPortal);
        QCOMPARE(choice.platform, platform);
    }
};

QTEST_GUILESS_MAIN(TestHotKeysChoice)
#include "tst_hotkeys_choice.moc"
