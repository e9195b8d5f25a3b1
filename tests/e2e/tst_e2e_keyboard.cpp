// The real program used with the keyboard alone, as the X server shows it: the focus mark
// tells which control has the focus (found on screenshots by its colour), Tab moves it,
// Space presses the button it marks.
#include "tests/harness/SettingsFile.h"
#include "tests/harness/SoundAppTest.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/WavTestFiles.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// The mark's colour (ui/skin/FocusMark.h) and where the window's controls sit in it.
const QColor MarkColour(0x1a, 0x4f, 0xd8);
struct Control {
    const char* name;
    QRect rect;
};
constexpr Control Controls[] = {
    {"sBtnRecord", {16, 304, 57, 23}},   {"sBtnPlay", {80, 304, 57, 23}},
    {"sBtnPause", {144, 304, 57, 23}},   {"sBtnStop", {216, 304, 57, 23}},
    {"sBtnSelPath", {224, 128, 57, 23}}, {"sEdtPath", {8, 128, 209, 25}},
    {"sRBHigh", {24, 216, 65, 17}},      {"sRBMid", {24, 240, 73, 17}},
    {"sRBLow", {24, 264, 65, 17}},       {"TBWavOut", {8, 179, 265, 17}},
    {"sMMRecorded", {16, 56, 193, 65}},
};

// The control whose edge is drawn in the mark's colour all round; empty for none.
QString markedControl(const QImage& shot)
{
    for (const Control& c : Controls) {
        const QRect edge = c.rect.adjusted(1, 1, -1, -1); // the mark's outer line
        int marked = 0;
        for (int x = edge.left(); x <= edge.right(); ++x)
            marked += (shot.pixelColor(x, edge.top()) == MarkColour) +
                      (shot.pixelColor(x, edge.bottom()) == MarkColour);
        for (int y = edge.top() + 1; y < edge.bottom(); ++y)
            marked += (shot.pixelColor(edge.left(), y) == MarkColour) +
                      (shot.pixelColor(edge.right(), y) == MarkColour);
        if (marked >= 2 * (edge.width() + edge.height()) - 4)
            return QLatin1String(c.name);
    }
    return {};
}

} // namespace

class TestE2eKeyboard : public SoundAppTest
{
    Q_OBJECT

    QTemporaryDir shots;

    QString marked()
    {
        const QString png = shots.filePath(QStringLiteral("window.png"));
        if (!app->screenshot(png))
            return QStringLiteral("(no screenshot)");
        return markedControl(QImage(png));
    }

    // Presses Tab until the mark is on the control; false when it never gets there.
    bool tabTo(const QString& control)
    {
        for (int i = 0; i < 2 * int(std::size(Controls)); ++i) {
            if (waitUntil([&] { return marked() == control; }, 1500))
                return true;
            app->key(QStringLiteral("Tab"));
        }
        return false;
    }

    void startFocused(int skin)
    {
        startSoundAndProgram();
        if (skin)
            QVERIFY(writeSettingsFile(
                app->home(),
                QStringLiteral("\"SkinStyle\"=dword:%1").arg(skin, 8, 16, QChar(u'0')).toUtf8()));
        QVERIFY(app->start());
        app->xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), app->windowId()});
    }

private slots:
    void initTestCase() { startDisplay(); }
    void cleanup() { endSoundAndProgram(); }

    // From a fresh start: Tab to Record, Space, sound, Tab to Stop, Space: the file is saved.
    void recordsAndSavesWithTheKeyboardAlone()
    {
        startFocused(0);
        QVERIFY2(tabTo(QStringLiteral("sBtnRecord")), qPrintable(marked()));
        app->key(QStringLiteral("space"));
        QVERIFY(waitUntil([&] { return capturing(); }, SoundDeadline));
        feed(sineTone(440), 1.0);
        QVERIFY2(tabTo(QStringLiteral("sBtnStop")), qPrintable(marked()));
        app->key(QStringLiteral("space"));
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!")));
        const WavContent wav = readWav(recording(1));
        QVERIFY(wav.valid);
        QVERIFY2(wav.seconds() >= 0.5, qPrintable(QString::number(wav.seconds())));
    }

    // In every skin the focused control is marked, and the mark follows Tab and Shift+Tab.
    void focusMarkShowsInEverySkin_data()
    {
        QTest::addColumn<int>("skin");
        QTest::newRow("WinXP") << 1;
        QTest::newRow("MacOS") << 2;
        QTest::newRow("DeepBlue") << 3;
        QTest::newRow("BlueGlass") << 4;
        QTest::newRow("Protein") << 5;
    }

    void focusMarkShowsInEverySkin()
    {
        QFETCH(int, skin);
        startFocused(skin);
        QVERIFY2(tabTo(QStringLiteral("sBtnSelPath")), qPrintable(marked()));
        app->key(QStringLiteral("Tab"));
        QVERIFY2(waitUntil([&] { return marked() == QLatin1String("sBtnPlay"); }, 5000),
                 qPrintable(marked()));
        app->key(QStringLiteral("shift+Tab"));
        QVERIFY2(waitUntil([&] { return marked() == QLatin1String("sBtnSelPath"); }, 5000),
                 qPrintable(marked()));
    }
};

QTEST_GUILESS_MAIN(TestE2eKeyboard)
#include "tst_e2e_keyboard.moc"
