/*
 * Checks the pure conversions the hot keys rest on: X11 modifier states to hot-key modifiers and
 * back, the packed lParam, keysyms and Qt keys to virtual keys and back, and a binding to the
 * portal's trigger text. Each _data slot fills rows that QFETCH reads in the slot of the same
 * name, so each check runs once per row.
 */
#include "platform/hotkeys/HotKeyDecode.h"

#include <QTest>

class TestHotKeyDecode : public QObject
{
    Q_OBJECT
private slots:
    void modifiersFromX11State_data()
    {
        // X11 masks: Shift 0x01, Lock 0x02, Control 0x04, Mod1 (Alt) 0x08, Mod2 (Num Lock)
        // 0x10, Mod4 (Super) 0x40. Hot-key modifiers: Alt 1, Control 2, Shift 4, Win 8.
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("grabbed"); // the state grabbed for them, locks left out
        QTest::newRow("Ctrl") << 0x04 << 0x2 << 0x04;
        // Lock (0x02) is dropped both ways: 0x06 gives Control alone, and the state grabbed for
        // Control is 0x04 without it; Num Lock (0x10) is dropped the same way in the next row.
        QTest::newRow("Ctrl + Caps Lock") << 0x06 << 0x2 << 0x04;
        QTest::newRow("Ctrl + Num Lock") << 0x14 << 0x2 << 0x04;
        QTest::newRow("Ctrl + Shift") << 0x05 << 0x6 << 0x05;
        // Modifier bits add up: Alt 1 plus Control 2 is 3, from Mod1 0x08 plus Control 0x04.
        QTest::newRow("Ctrl + Alt") << 0x0C << 0x3 << 0x0C;
        QTest::newRow("Super") << 0x40 << 0x8 << 0x40;
        QTest::newRow("nothing") << 0 << 0 << 0;
    }

    void modifiersFromX11State()
    {
        QFETCH(int, state);
        QFETCH(int, modifiers);
        QFETCH(int, grabbed);
        QCOMPARE(int(hotKeyModifiersFromX11State(quint16(state))), modifiers);
        // The grabbed value is worked out from the hot-key modifiers, not from state, so a lock
        // bit in state can never reach it.
        QCOMPARE(int(x11StateFromHotKeyModifiers(quint16(modifiers))), grabbed);
    }

    void lParamPacksModifiersLowAndKeyHigh()
    {
        const quint32 lParam = hotKeyLParam(HotKeyModifier::Control, 'R');
        // Modifiers sit in the low 16 bits and the key code in the high 16: Control is 0x0002 and
        // 'R' is 0x52.
        QCOMPARE(lParam, quint32(0x00520002));
        QCOMPARE(hotKeyModifiers(lParam), HotKeyModifier::Control);
        QCOMPARE(hotKeyVirtualKey(lParam), quint16('R'));
    }

    void virtualKeys_data()
    {
        QTest::addColumn<quint32>("keysym");
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("virtualKey");
        // These keysyms are the lower-case letters, yet the virtual key is the upper-case letter's
        // code.
        QTest::newRow("p") << quint32(0x70) << int(Qt::Key_P) << int('P');
        QTest::newRow("r") << quint32(0x72) << int(Qt::Key_R) << int('R');
        QTest::newRow("s") << quint32(0x73) << int(Qt::Key_S) << int('S');
        QTest::newRow("7") << quint32(0x37) << int(Qt::Key_7) << int('7');
        QTest::newRow("F1") << quint32(0xffbe) << int(Qt::Key_F1) << 0x70;
        QTest::newRow("F12") << quint32(0xffc9) << int(Qt::Key_F12) << 0x7b;
    }

    void virtualKeys()
    {
        QFETCH(quint32, keysym);
        QFETCH(int, qtKey);
        QFETCH(int, virtualKey);
        QCOMPARE(virtualKeyFromKeysym(keysym), std::optional<quint16>(quint16(virtualKey)));
        QCOMPARE(virtualKeyFromQtKey(qtKey), std::optional<quint16>(quint16(virtualKey)));
        // The keysym grabbed for a virtual key is the unshifted one.
        const auto grabbed = keysymFromVirtualKey(quint16(virtualKey));
        QVERIFY(grabbed);
        QCOMPARE(virtualKeyFromKeysym(*grabbed), std::optional<quint16>(quint16(virtualKey)));
    }

    void upperCaseKeysymIsTheSameKey()
    {
        // 0x50, the upper-case P keysym, gives the same virtual key as 0x70 in the rows above.
        QCOMPARE(virtualKeyFromKeysym(0x50), std::optional<quint16>('P'));
    }

    void keysTheRecorderNeverRegisters()
    {
        QCOMPARE(virtualKeyFromKeysym(0xff0d), std::nullopt); // Return
        QCOMPARE(virtualKeyFromQtKey(Qt::Key_Return), std::nullopt);
        // The reverse direction also refuses Return: its virtual key has no keysym to grab.
        QCOMPARE(keysymFromVirtualKey(0x0d), std::nullopt);
    }
    void shortcutTriggerForThePortal_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("virtualKey");
        QTest::addColumn<QString>("trigger"); // empty: none
        QTest::newRow("Ctrl+R") << 0x2 << int('R') << "CTRL+R";
        QTest::newRow("Ctrl+Shift+F1") << 0x6 << 0x70 << "CTRL+SHIFT+F1";
        // 0x9 is Alt 1 plus Win 8, and the Win bit is written as LOGO.
        QTest::newRow("Alt+Win+7") << 0x9 << int('7') << "ALT+LOGO+7";
        QTest::newRow("F12 alone") << 0 << 0x7B << "F12";
        // Escape yields no trigger even with a modifier; the empty string here stands for nullopt
        // once value_or below turns it into an empty QString.
        QTest::newRow("Escape") << 0x2 << 0x1B << "";
    }

    void shortcutTriggerForThePortal()
    {
        QFETCH(int, modifiers);
        QFETCH(int, virtualKey);
        QFETCH(QString, trigger);
        QCOMPARE(
            shortcutTriggerFromHotKey(quint16(modifiers), quint16(virtualKey)).value_or(QString()),
            trigger);
    }
};

QTEST_GUILESS_MAIN(TestHotKeyDecode)
#include "tst_hotkeydecode.moc"
