// 选项 ▸ 录音来源 against a private sound server: its entries, what picking one stores, what a
// stored value checks, the inputs followed as they come and go, and what a recording records
// from when the desktop's default input changes.
#include "settings/OPerateRegistry.h"
#include "tests/harness/WavTestFiles.h"
#include "tests/session/SessionTestKit.h"

#include <QActionGroup>
#include <QMenu>

class TestRecordSource : public WindowSoundTest
{
    Q_OBJECT

    // The harness's pipe source, the one input device of the server to begin with.
    const QString input = QStringLiteral("sonvelle_in");

    QMenu* sourceMenu() const { return w->findChild<QMenu*>(QStringLiteral("RecordSource1")); }
    QStringList entryTexts() const
    {
        QStringList texts;
        for (QAction* a : sourceMenu()->actions())
            texts << a->text();
        return texts;
    }
    QStringList checkedEntries() const
    {
        QStringList names;
        for (QAction* a : sourceMenu()->actions())
            if (a->isChecked())
                names << a->objectName();
        return names;
    }
    QAction* entry(const QString& name) const
    {
        return sourceMenu()->findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
    }
    // The window lists the server's inputs once it has heard from the server.
    bool lists(const QString& text) const { return entryTexts().contains(text); }
    QString description(const QString& source) const
    {
        const QString all = pulse.pactl({QStringLiteral("list"), QStringLiteral("sources")});
        for (const QString& block : all.split(QStringLiteral("Source #")))
            if (block.contains(QStringLiteral("Name: ") + source + QLatin1Char('\n')))
                return block.section(QStringLiteral("Description: "), 1).section(u'\n', 0, 0);
        return {};
    }
    // Loads a second pipe source; its module's index.
    QString addInput(const QString& name, const QString& description)
    {
        return pulse
            .pactl({QStringLiteral("load-module"), QStringLiteral("module-pipe-source"),
                    QStringLiteral("source_name=") + name,
                    QStringLiteral("file=") + home.filePath(name + QStringLiteral(".fifo")),
                    QStringLiteral("source_properties=device.description=") + description})
            .trimmed();
    }

    // The server's number of a source, and of the source the window's recording stream reads.
    QString sourceIndex(const QString& name) const
    {
        for (const QString& line : pulse.pactl({"list", "short", "sources"}).split(u'\n'))
            if (line.section(u'\t', 1, 1) == name)
                return line.section(u'\t', 0, 0);
        return {};
    }
    QPair<QString, QString> recordingStream() const
    {
        const QString streams = pulse.recordingStreams();
        return {streams.section(QStringLiteral("Source Output #"), 1).section(u'\n', 0, 0),
                streams.section(QStringLiteral("Source: "), 1).section(u'\n', 0, 0)};
    }

private slots:
    void initTestCase() { useHomeAndServer(); }
    void init() { QFile::remove(registryFileName()); }
    void cleanup() { w.reset(); }

    // Inputs by description between the fixed entries; outputs' monitors are no inputs.
    void entriesInTheirOrder()
    {
        openWindow();
        const QString mic = description(input);
        QVERIFY(!mic.isEmpty());
        QTRY_VERIFY(lists(mic));
        QCOMPARE(entryTexts(), (QStringList{"默认输入", mic, "系统声音", "麦克风 + 系统声音"}));
        QCOMPARE(entry(QStringLiteral("RecordDevice1"))->text(), mic);
        for (QAction* a : sourceMenu()->actions()) {
            QVERIFY(a->isCheckable());
            QVERIFY(a->actionGroup() && a->actionGroup()->isExclusive());
        }
        QCOMPARE(checkedEntries(), QStringList{"RecordDefault1"});
    }

    void pickingStoresTheChoice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::newRow("default input") << "RecordDefault1"
                                       << "";
        QTest::newRow("input device") << "RecordDevice1" << input;
        QTest::newRow("system sound") << "RecordSystem1"
                                      << "system";
        QTest::newRow("microphone and system") << "RecordMicSystem1"
                                               << "mic+system";
    }

    // Picked, stored, and checked again by the next start of the window.
    void pickingStoresTheChoice()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        SetRecordSource(QStringLiteral("elsewhere")); // a value none of the rows stores
        openWindow();
        QTRY_VERIFY(entry(QStringLiteral("RecordDevice1")));
        entry(name)->trigger();
        QCOMPARE(GetRecordSource(), stored);
        QTRY_COMPARE(checkedEntries(), QStringList{name});
        QVERIFY(!entry(QStringLiteral("RecordMissing1"))); // the old choice is gone from the menu
        w.reset();
        openWindow();
        QTRY_VERIFY(entry(QStringLiteral("RecordDevice1")));
        QCOMPARE(checkedEntries(), QStringList{name});
    }

    void storedValueChecksItsEntry_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("default input") << ""
                                       << "RecordDefault1"
                                       << "默认输入";
        QTest::newRow("input device") << input << "RecordDevice1" << QString();
        QTest::newRow("system sound") << "system"
                                      << "RecordSystem1"
                                      << "系统声音";
        QTest::newRow("microphone and system") << "mic+system"
                                               << "RecordMicSystem1"
                                               << "麦克风 + 系统声音";
        QTest::newRow("no such input") << "alsa_input.gone"
                                       << "RecordMissing1"
                                       << "alsa_input.gone（未连接）";
        QTest::newRow("a monitor is no input") << "sonvelle_out.monitor"
                                               << "RecordMissing1"
                                               << "sonvelle_out.monitor（未连接）";
    }

    void storedValueChecksItsEntry()
    {
        QFETCH(QString, stored);
        QFETCH(QString, name);
        QFETCH(QString, text);
        SetRecordSource(stored);
        openWindow();
        QTRY_VERIFY(entry(QStringLiteral("RecordDevice1")));
        QCOMPARE(checkedEntries(), QStringList{name});
        if (!text.isEmpty())
            QCOMPARE(entry(name)->text(), text);
        // The missing entry stands right after the inputs.
        if (name == QLatin1String("RecordMissing1"))
            QCOMPARE(entryTexts().indexOf(text), 2);
    }

    // Plugged in, the input is listed; pulled out while chosen, it shows as missing and stays
    // chosen; back again, it is the checked input once more.
    void inputsFollowPlugAndUnplug()
    {
        openWindow();
        QTRY_VERIFY(lists(description(input)));
        QString module = addInput(QStringLiteral("second_in"), QStringLiteral("USB-Mic"));
        QVERIFY(!module.isEmpty());
        QTRY_VERIFY(lists(QStringLiteral("USB-Mic")));
        QAction* usb = nullptr;
        for (QAction* a : sourceMenu()->actions())
            if (a->text() == QLatin1String("USB-Mic"))
                usb = a;
        QVERIFY(usb->objectName().startsWith(QLatin1String("RecordDevice")));
        usb->trigger();
        QCOMPARE(GetRecordSource(), QStringLiteral("second_in"));

        QVERIFY(!pulse.pactl({QStringLiteral("unload-module"), module}).isNull());
        QTRY_VERIFY(lists(QStringLiteral("second_in（未连接）")));
        QVERIFY(!lists(QStringLiteral("USB-Mic")));
        QCOMPARE(checkedEntries(), QStringList{"RecordMissing1"});
        QCOMPARE(GetRecordSource(), QStringLiteral("second_in"));

        module = addInput(QStringLiteral("second_in"), QStringLiteral("USB-Mic"));
        QTRY_VERIFY(lists(QStringLiteral("USB-Mic")));
        QVERIFY(!entry(QStringLiteral("RecordMissing1")));
        QCOMPARE(sourceMenu()->actions().size(), 5);
        for (QAction* a : sourceMenu()->actions())
            QCOMPARE(a->isChecked(), a->text() == QLatin1String("USB-Mic"));
        QVERIFY(!pulse.pactl({QStringLiteral("unload-module"), module}).isNull());
    }

    void recordingFollowsTheDefaultInputOnly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("after");
        QTest::newRow("default input") << ""
                                       << "second_in";
        QTest::newRow("chosen input") << input << input;
    }

    // The default input switched mid-recording: a recording of the default input goes on in
    // the same stream from the new one; a recording of a chosen input stays on it.
    void recordingFollowsTheDefaultInputOnly()
    {
        QFETCH(QString, stored);
        QFETCH(QString, after);
        const QString module = addInput(QStringLiteral("second_in"), QStringLiteral("USB-Mic"));
        QVERIFY(!module.isEmpty());
        SetRecordSource(stored);
        openWindow();
        setNumberingBase(*w, out.filePath(QStringLiteral("follow.wav")));
        w->sBtnRecord->click();
        settle(*w);
        QTRY_VERIFY_WITH_TIMEOUT(capturing(), 20000);
        // Some sound first: a recording stopped before any came leaves no file.
        feeder->feed(sineTone(440), 0.2);
        QVERIFY(feeder->waitUntilFed(20000));
        QTRY_VERIFY_WITH_TIMEOUT(
            readWav(out.filePath(QStringLiteral("follow1.wav"))).seconds() >= 0.15, 20000);
        const QPair<QString, QString> before = recordingStream();
        QCOMPARE(before.second, sourceIndex(input));
        QVERIFY(!pulse.pactl({"set-default-source", "second_in"}).isNull());
        QTRY_COMPARE_WITH_TIMEOUT(recordingStream().second, sourceIndex(after), 20000);
        QCOMPARE(recordingStream().first, before.first);
        QVERIFY(capturing());
        w->sBtnStop->click();
        settle(*w);
        QVERIFY2(w->windowTitle().endsWith(QLatin1String("  Saved!")),
                 qPrintable(w->windowTitle()));
        QVERIFY(!pulse.pactl({"set-default-source", input}).isNull());
        QVERIFY(!pulse.pactl({"unload-module", module}).isNull());
    }

    // The server gone, the chosen input is no longer there. The server back on the same
    // socket, the window finds it again on its own within a few seconds: the inputs are
    // listed again, and the meter (电平监视 on) listens again.
    void inputsComeBackWithTheServer()
    {
        SetRecordSource(input);
        SetLevelMonitor(1);
        openWindow();
        QTRY_COMPARE(checkedEntries(), QStringList{"RecordDevice1"});
        QTRY_VERIFY_WITH_TIMEOUT(capturing(), 20000);
        pulse.stop();
        QTRY_COMPARE(checkedEntries(), QStringList{"RecordMissing1"});
        QCOMPARE(entryTexts(), (QStringList{"默认输入", input + QStringLiteral("（未连接）"),
                                            "系统声音", "麦克风 + 系统声音"}));
        settle(*w);
        QString error;
        QVERIFY2(pulse.start(&error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(checkedEntries(), QStringList{"RecordDevice1"}, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(capturing(), 10000);
        const QString module = addInput(QStringLiteral("second_in"), QStringLiteral("USB-Mic"));
        QTRY_VERIFY(lists(QStringLiteral("USB-Mic")));
        QVERIFY(!pulse.pactl({QStringLiteral("unload-module"), module}).isNull());
    }
};

QTEST_MAIN(TestRecordSource)
#include "tst_app_recordsource.moc"
