// 选项 ▸ 录音格式 against a private sound server: its entries, what picking one stores, what a
// stored value checks, and a recording in every format and quality that decodes to the tone
// it was fed, under the format's numbered name.
#include "settings/OPerateRegistry.h"
#include "tests/session/SessionTestKit.h"
#include "ui/skin/SkinForm.h"

#include <QActionGroup>
#include <QMenu>
#include <QRadioButton>

#include <sndfile.h>

#include <cmath>
#include <vector>

namespace
{

// The first channel of a file as libsndfile decodes it, and its rate.
struct Decoded {
    bool opened = false;
    int rate = 0;
    std::vector<float> samples;
    double seconds() const { return rate ? double(samples.size()) / rate : 0; }
};

Decoded decode(const QString& fileName)
{
    Decoded d;
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(fileName).constData(), SFM_READ, &info);
    if (!file)
        return d;
    d.opened = true;
    d.rate = info.samplerate;
    std::vector<float> block(4096 * size_t(info.channels));
    for (sf_count_t n; (n = sf_readf_float(file, block.data(), 4096)) > 0;)
        for (sf_count_t i = 0; i < n; ++i)
            d.samples.push_back(block[size_t(i) * info.channels]);
    sf_close(file);
    return d;
}

// The frequency of the loudest stretch: zero crossings where the sound is above -20 dB.
double toneHz(const Decoded& d)
{
    int crossings = 0;
    qint64 loud = 0;
    for (size_t i = 1; i < d.samples.size(); ++i) {
        if (std::abs(d.samples[i]) < 0.05 && std::abs(d.samples[i - 1]) < 0.05 &&
            (d.samples[i - 1] < 0) == (d.samples[i] < 0))
            continue;
        ++loud;
        if ((d.samples[i - 1] < 0) != (d.samples[i] < 0))
            ++crossings;
    }
    return loud ? crossings / 2.0 / (double(loud) / d.rate) : 0;
}

} // namespace

class TestRecordFormat : public WindowSoundTest
{
    Q_OBJECT

    QMenu* formatMenu() const { return w->findChild<QMenu*>(QStringLiteral("RecordFormat1")); }
    QStringList checkedEntries() const
    {
        QStringList names;
        for (QAction* a : formatMenu()->actions())
            if (a->isChecked())
                names << a->objectName();
        return names;
    }
    QAction* entry(const QString& name) const
    {
        return formatMenu()->findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
    }

private slots:
    void initTestCase() { useHomeAndServer(); }
    void init() { QFile::remove(registryFileName()); }
    void cleanup() { w.reset(); }

    void entriesInTheirOrder()
    {
        openWindow();
        QVERIFY(formatMenu());
        QCOMPARE(formatMenu()->title(), QStringLiteral("录音格式"));
        QStringList texts, names;
        for (QAction* a : formatMenu()->actions()) {
            texts << a->text();
            names << a->objectName();
            QVERIFY(a->isCheckable());
            QVERIFY(a->actionGroup() && a->actionGroup()->isExclusive());
        }
        QCOMPARE(texts,
                 (QStringList{"WAV（不压缩）", "FLAC（无损压缩）", "Opus", "MP3", "Ogg Vorbis"}));
        QCOMPARE(names, (QStringList{"FormatWav1", "FormatFlac1", "FormatOpus1", "FormatMp31",
                                     "FormatOgg1"}));
        QCOMPARE(checkedEntries(), QStringList{"FormatWav1"});
    }

    void storedValueChecksItsEntry_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << ""
                               << "FormatWav1";
        QTest::newRow("flac") << "flac"
                              << "FormatFlac1";
        QTest::newRow("opus") << "opus"
                              << "FormatOpus1";
        QTest::newRow("mp3") << "mp3"
                             << "FormatMp31";
        QTest::newRow("ogg") << "ogg"
                             << "FormatOgg1";
        QTest::newRow("unknown") << "aiff"
                                 << "FormatWav1";
        QTest::newRow("other case") << "Flac"
                                    << "FormatWav1";
    }

    // Checked from the stored value; one no format has reads as WAV and stays in the file.
    void storedValueChecksItsEntry()
    {
        QFETCH(QString, stored);
        QFETCH(QString, name);
        SetRecordFormat(stored);
        openWindow();
        QCOMPARE(checkedEntries(), QStringList{name});
        QCOMPARE(GetRecordFormat(), stored);
    }

    void pickingStoresTheChoice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::newRow("WAV") << "FormatWav1"
                             << "";
        QTest::newRow("FLAC") << "FormatFlac1"
                              << "flac";
        QTest::newRow("Opus") << "FormatOpus1"
                              << "opus";
        QTest::newRow("MP3") << "FormatMp31"
                             << "mp3";
        QTest::newRow("Ogg Vorbis") << "FormatOgg1"
                                    << "ogg";
    }

    // Picked, stored, and checked again by the next start of the window.
    void pickingStoresTheChoice()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        SetRecordFormat(QStringLiteral("elsewhere"));
        openWindow();
        entry(name)->trigger();
        QCOMPARE(GetRecordFormat(), stored);
        QCOMPARE(checkedEntries(), QStringList{name});
        w.reset();
        openWindow();
        QCOMPARE(checkedEntries(), QStringList{name});
    }

    void recordsInTheFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("quality");
        for (const char* q : {"sRBHigh", "sRBMid", "sRBLow"}) {
            QTest::addRow("FLAC %s", q) << "FormatFlac1"
                                        << ".flac" << q;
            QTest::addRow("Opus %s", q) << "FormatOpus1"
                                        << ".opus" << q;
            QTest::addRow("MP3 %s", q) << "FormatMp31"
                                       << ".mp3" << q;
            QTest::addRow("Ogg Vorbis %s", q) << "FormatOgg1"
                                              << ".ogg" << q;
        }
    }

    // Numbered on from the WAV already there, listed, captioned, and decoding to the tone.
    void recordsInTheFormat()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(QString, quality);
        QTemporaryDir dir;
        QFile taken(dir.filePath(QStringLiteral("Sonvelle1.wav")));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        openWindow();
        setNumberingBase(*w, dir.filePath(QStringLiteral("Sonvelle.wav")));
        w->findChild<QRadioButton*>(quality)->click();
        entry(name)->trigger();
        w->sBtnRecord->click();
        settle(*w);
        const QString file = dir.filePath(QStringLiteral("Sonvelle2") + extension);
        QCOMPARE(w->sEdtPath->text(), file);
        QTRY_VERIFY_WITH_TIMEOUT(capturing(), 20000);
        feeder->feed(sineTone(440), 1.0);
        QVERIFY(feeder->waitUntilFed(20000));
        w->sBtnStop->click();
        settle(*w);
        QVERIFY2(recorded() == QStringList{file}, qPrintable(w->sFrmMain->caption()));
        QCOMPARE(w->sEdtPath->text(), file);
        QCOMPARE(w->sFrmMain->caption(),
                 QStringLiteral("Sonvelle--Sonvelle2") + extension + QStringLiteral("  Saved!"));
        const Decoded d = decode(file);
        QVERIFY(d.opened);
        QVERIFY2(d.seconds() >= 0.98, qPrintable(QString::number(d.seconds())));
        const double hz = toneHz(d);
        QVERIFY2(std::abs(hz - 440) < 440 * 0.03, qPrintable(QString::number(hz)));
    }
};

QTEST_MAIN(TestRecordFormat)
#include "tst_app_recordformat.moc"
