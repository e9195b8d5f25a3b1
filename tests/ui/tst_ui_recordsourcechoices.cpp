// The entries of 选项 ▸ 录音来源 from the stored choice and the server's inputs, and the stored
// value of each choice, without a window or a sound server.
#include "ui/source/RecordSourceChoices.h"

#include <QTest>

class TestRecordSourceChoices : public QObject
{
    Q_OBJECT

    static QStringList described(const QList<RecordSourceChoice>& choices)
    {
        // Flattens each choice into object name, text and stored setting, plus " *" when checked,
        // so a whole menu compares as one string list; an empty setting leaves the double space
        // seen in the default rows.
        QStringList rows;
        for (const RecordSourceChoice& c : choices)
            rows << QStringLiteral("%1 %2 %3%4")
                        .arg(c.objectName, c.text, c.source.setting(),
                             c.checked ? QStringLiteral(" *") : QString());
        return rows;
    }

private slots:
    void entries_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("expected");
        // The system and mic+system entries come after the inputs in every row; only the "system"
        // row marks one of them as checked instead.
        const QStringList fixedTail{"RecordSystem1 系统声音 system",
                                    "RecordMicSystem1 麦克风 + 系统声音 mic+system"};
        QTest::newRow("default input")
            << ""
            << QStringList{"RecordDefault1 默认输入  *", "RecordDevice1 Built-in mic builtin",
                           "RecordDevice2 USB headset usb"} +
                   fixedTail;
        QTest::newRow("second input")
            << "usb"
            << QStringList{"RecordDefault1 默认输入 ", "RecordDevice1 Built-in mic builtin",
                           "RecordDevice2 USB headset usb *"} +
                   fixedTail;
        // A stored input that is not among the server's inputs gets its own checked entry after
        // them, labelled with the stored name.
        QTest::newRow("gone input, after the inputs")
            << "bt"
            << QStringList{"RecordDefault1 默认输入 ", "RecordDevice1 Built-in mic builtin",
                           "RecordDevice2 USB headset usb", "RecordMissing1 bt（未连接） bt *"} +
                   fixedTail;
        QTest::newRow("system sound")
            << "system"
            << QStringList{"RecordDefault1 默认输入 ", "RecordDevice1 Built-in mic builtin",
                           "RecordDevice2 USB headset usb", "RecordSystem1 系统声音 system *",
                           "RecordMicSystem1 麦克风 + 系统声音 mic+system"};
    }

    void entries()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, expected);
        // Two inputs, each given as a name and a description; the name is what a choice stores as
        // its setting.
        const QList<SoundInput> inputs{{QStringLiteral("builtin"), QStringLiteral("Built-in mic")},
                                       {QStringLiteral("usb"), QStringLiteral("USB headset")}};
        QCOMPARE(described(recordSourceChoices(RecordSource::fromSetting(stored), inputs)),
                 expected);
    }

    void storedValues_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("kind");
        QTest::newRow("empty") << "" << int(RecordSource::Kind::DefaultInput);
        QTest::newRow("system") << "system" << int(RecordSource::Kind::System);
        QTest::newRow("mic+system") << "mic+system" << int(RecordSource::Kind::MicAndSystem);
        QTest::newRow("a name") << "alsa_input.usb-mic" << int(RecordSource::Kind::Device);
        // The keywords match case-sensitively, so "System" is taken as a device name.
        QTest::newRow("a name in another case") << "System" << int(RecordSource::Kind::Device);
    }

    void storedValues()
    {
        QFETCH(QString, stored);
        const RecordSource source = RecordSource::fromSetting(stored);
        QTEST(int(source.kind), "kind");
        // Every row must round-trip: the setting made from the parsed source equals the stored
        // string.
        QCOMPARE(source.setting(), stored);
    }
};

QTEST_GUILESS_MAIN(TestRecordSourceChoices)
#include "tst_ui_recordsourcechoices.moc"
