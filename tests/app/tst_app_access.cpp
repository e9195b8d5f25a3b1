// The windows in both languages, for screen readers and the keyboard alone: 选项 ▸ 语言 changes
// every open window at once and is stored; every control a user can act on has a name in the
// language shown; the level meter reads its levels; Tab walks the controls with the mark.
#include "app/Main.h"
#include "platform/language/Translations.h"
#include "settings/OPerateRegistry.h"
#include "tests/settings/TestHome.h"
#include "ui/dialogs/AboutWindow.h"
#include "ui/meter/AccessibleMeter.h"
#include "ui/meter/LevelMeter.h"
#include "ui/skin/FocusMark.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

namespace
{

QAction* action(const QWidget& window, const char* name)
{
    return window.findChild<QAction*>(QLatin1String(name));
}

// What the windows show in a language: controls by object name, and the text each shows.
struct Shown {
    const char* control;
    const char* chinese;
    const char* english;
};
constexpr Shown Texts[] = {
    {"sBtnRecord", "录音", "Record"},
    {"sBtnStop", "停止", "Stop"},
    {"sBtnSelPath", "保存为...", "Save..."},
    {"suiGroupBox1", "声音质量", "Sound Quality"},
    {"suiRadioGroup1", "音量", "Volume"},
    {"sRBHigh", "高", "High"},
    {"Label3", "网络通话音质", "Internet call"},
};
constexpr Shown Actions[] = {
    {"File1", "文件", "File"},
    {"Options1", "选项", "Options"},
    {"Exit1", "退出", "Exit"},
    {"LevelMonitor1", "电平监视", "Level Monitor"},
    {"RecordSource1", "录音来源", "Recording Source"},
    {"RecordDefault1", "默认输入", "Default Input"},
    {"Language1", "语言", "Language"},
    {"LanguageEnglish1", "English", "English"},
};

QString shownText(QObject* o)
{
    if (auto* g = qobject_cast<QGroupBox*>(o))
        return g->title();
    return o->property("text").toString();
}

// Every accessible object below `root` a user can act on, with what is wrong with it.
void findUnnamed(QAccessibleInterface* node, QStringList* faults, int depth = 0)
{
    if (!node || depth > 12)
        return;
    const QAccessible::State state = node->state();
    const QAccessibleActionInterface* actions = node->actionInterface();
    // What a screen reader offers to act on: actions, or a value to set.
    const QAccessible::Role role = node->role();
    const bool actionable = (actions && !actions->actionNames().isEmpty()) ||
                            role == QAccessible::ScrollBar || role == QAccessible::Slider ||
                            role == QAccessible::SpinBox || role == QAccessible::ComboBox;
    if (actionable && !state.invisible && !state.disabled) {
        const QString name = node->text(QAccessible::Name);
        QString what = node->object() ? node->object()->objectName() : QString();
        if (what.isEmpty() && node->object())
            what = QLatin1String(node->object()->metaObject()->className());
        if (name.trimmed().isEmpty())
            faults->append(QStringLiteral("%1 (role %2) has no name").arg(what).arg(node->role()));
        if (node->role() == QAccessible::Client || node->role() == QAccessible::NoRole)
            faults->append(QStringLiteral("%1 \"%2\" acts without a role").arg(what, name));
    }
    for (int i = 0; i < node->childCount(); ++i)
        findUnnamed(node->child(i), faults, depth + 1);
}

} // namespace

class TestAppAccess : public QObject
{
    Q_OBJECT

    TestHome home;

    static void pick(QWidget& window, const char* language)
    {
        action(window, language)->trigger();
        QCoreApplication::processEvents(); // the posted language change reaches every widget
    }

    static QWidget* recordingsWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmRecordings"))
                return w;
        return nullptr;
    }
    // The recordings window's name, its first toolbar action and its first column's title.
    static QStringList recordingsTexts(QWidget& window)
    {
        const auto* view = window.findChild<QAbstractItemView*>(QStringLiteral("recordingsView"));
        const auto* play = window.findChild<QAction*>(QStringLiteral("PlayRecording"));
        if (!view || !play)
            return {};
        return {window.accessibleName(), play->text(),
                view->model()->headerData(0, Qt::Horizontal).toString()};
    }
    static void compareTexts(QWidget& main, bool english)
    {
        QCoreApplication::processEvents(); // the language change posted to each widget
        for (const Shown& s : Texts) {
            auto* c = main.findChild<QWidget*>(QLatin1String(s.control));
            QVERIFY2(c, s.control);
            QCOMPARE(shownText(c), QString::fromUtf8(english ? s.english : s.chinese));
        }
        for (const Shown& s : Actions) {
            QAction* a = action(main, s.control);
            QVERIFY2(a, s.control);
            QCOMPARE(a->text(), QString::fromUtf8(english ? s.english : s.chinese));
        }
        auto* close = main.findChild<QWidget*>(QStringLiteral("closeButton"));
        QCOMPARE(close->accessibleName(), QString::fromUtf8(english ? "Close" : "关闭"));
    }

private slots:
    void initTestCase() { QVERIFY(home.isValid()); }
    void cleanup()
    {
        QFile::remove(home.settingsFile());
        QVERIFY(Translations::use(QString()));
    }

    void languageChangesEveryOpenWindowAtOnce()
    {
        TFrmMain main;
        TFrmAbout about;
        main.show();
        about.show();
        main.Recordings1Click(); // 文件 ▸ 录音文件...: a window of its own, open meanwhile
        auto* recordings = recordingsWindow();
        QVERIFY(recordings);
        compareTexts(main, false);
        QVERIFY(action(main, "LanguageChinese1")->isChecked());
        QCOMPARE(recordingsTexts(*recordings), (QStringList{"录音文件", "播放", "名称"}));

        pick(main, "LanguageEnglish1");
        compareTexts(main, true);
        QCOMPARE(recordingsTexts(*recordings), (QStringList{"Recordings", "Play", "Name"}));
        QCOMPARE(GetLanguage(), QStringLiteral("en"));
        QVERIFY(action(main, "LanguageEnglish1")->isChecked());
        QVERIFY(!action(main, "LanguageChinese1")->isChecked());
        QCOMPARE(about.findChild<QWidget*>(QStringLiteral("closeButton"))->accessibleName(),
                 QStringLiteral("Close"));

        pick(main, "LanguageChinese1");
        compareTexts(main, false);
        QCOMPARE(recordingsTexts(*recordings), (QStringList{"录音文件", "播放", "名称"}));
        QCOMPARE(GetLanguage(), QStringLiteral("zh_CN"));
        QCOMPARE(about.findChild<QWidget*>(QStringLiteral("closeButton"))->accessibleName(),
                 QStringLiteral("关闭"));
    }

    void storedLanguageIsShownAtStart_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("english");
        QTest::newRow("nothing stored") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray("\"Language\"=\"\"") << false;
        QTest::newRow("zh_CN") << QByteArray("\"Language\"=\"zh_CN\"") << false;
        QTest::newRow("en") << QByteArray("\"Language\"=\"en\"") << true;
        QTest::newRow("unknown") << QByteArray("\"Language\"=\"fr\"") << false;
        QTest::newRow("a number") << QByteArray("\"Language\"=dword:00000001") << false;
    }

    void storedLanguageIsShownAtStart()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, english);
        QVERIFY(home.writeSettings("Windows Registry Editor Version 5.00\n\n"
                                   "[HKEY_CURRENT_USER\\software\\Ardentix\\Sonvelle]\n" +
                                   stored + "\n"));
        TFrmMain main;
        compareTexts(main, english);
        QVERIFY(action(main, english ? "LanguageEnglish1" : "LanguageChinese1")->isChecked());
    }

    void everyActionableControlIsNamed_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("中文") << QStringLiteral("zh_CN");
        QTest::newRow("English") << QStringLiteral("en");
    }

    // Every widget of every window, and every entry of every menu: whatever is added later
    // is covered too.
    void everyActionableControlIsNamed()
    {
        QFETCH(QString, language);
        TFrmMain main;
        TFrmAbout about;
        main.show();
        about.show();
        main.Recordings1Click(); // 文件 ▸ 录音文件...
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.LanguagePicked(language);
        QCoreApplication::processEvents();
        QStringList faults;
        for (QWidget* w : QApplication::allWidgets())
            if (w->isWindow() || qobject_cast<QMenu*>(w))
                findUnnamed(QAccessible::queryAccessibleInterface(w), &faults);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

        // The controls that show no words of their own say what they are.
        for (const char* name : {"TBWavOut", "sEdtPath", "sMMRecorded", "sLevelMeter"}) {
            auto* w = main.findChild<QWidget*>(QLatin1String(name));
            QVERIFY2(w, name);
            QVERIFY2(!QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).isEmpty(),
                     name);
        }
    }

    // The volume is read and set in percent, whatever the slider's own steps.
    void volumeIsInPercent()
    {
        TFrmMain main;
        QAccessibleInterface* volume = QAccessible::queryAccessibleInterface(main.TBWavOut);
        QCOMPARE(volume->role(), QAccessible::Slider);
        QAccessibleValueInterface* value = volume->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->maximumValue().toInt(), 100);
        value->setCurrentValue(50);
        QCOMPARE(main.TBWavOut->value(), 128); // of 255
        QCOMPARE(value->currentValue().toInt(), 50);
        QCOMPARE(volume->text(QAccessible::Value), QStringLiteral("50%"));
        value->setCurrentValue(100);
        QCOMPARE(main.TBWavOut->value(), main.TBWavOut->maximum());
    }

    void meterReadsItsLevels()
    {
        TFrmMain main;
        QAccessibleInterface* meter = QAccessible::queryAccessibleInterface(main.sLevelMeter);
        QCOMPARE(meter->role(), QAccessible::ProgressBar);
        QVERIFY(meter->valueInterface());
        QCOMPARE(meter->text(QAccessible::Name), QStringLiteral("电平"));

        MeterReading reading;
        reading.setChannels(2);
        LevelPeaks peaks;
        peaks.channels = 2;
        peaks.peak = {0.25f, 0.2f}; // -12 dB, -14 dB
        reading.show(peaks, MeterReading::Clock::now());
        QCOMPARE(spokenReading(reading), QStringLiteral("左 −12 dB，右 −14 dB"));
        peaks.peak = {1.0f, 0.2f};
        peaks.fullScale = true;
        reading.show(peaks, MeterReading::Clock::now());
        QVERIFY2(spokenReading(reading).endsWith(QStringLiteral("，削波")),
                 qPrintable(spokenReading(reading)));
        QVERIFY(Translations::use(QStringLiteral("en")));
        QVERIFY2(spokenReading(reading).startsWith(QStringLiteral("left 0 dB, right −14 dB")),
                 qPrintable(spokenReading(reading)));
    }

    // Tab visits every control that takes the focus, in the window's order, and the mark
    // sits on each; Shift+Tab goes back.
    void tabWalksTheControlsWithTheMark()
    {
        TFrmMain main;
        main.show();
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        main.sBtnRecord->setFocus();
        // The quality buttons are one stop: the arrow keys move inside it.
        const QStringList order{"sBtnRecord",  "sRBHigh",  "TBWavOut",    "sEdtPath",
                                "sBtnSelPath", "sBtnPlay", "sMMRecorded", "sBtnRecord"};
        auto* mark = main.findChild<FocusMark*>();
        QVERIFY(mark);
        for (qsizetype i = 0; i < order.size(); ++i) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            QCOMPARE(focused->objectName(), order[i]);
            QVERIFY(mark->isVisible());
            QCOMPARE(mark->marked(), focused);
            QCOMPARE(mark->geometry(), QRect(focused->mapTo(&main, QPoint(0, 0)), focused->size()));
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("sBtnRecord"));
        // The arrow keys move between the quality buttons and check them.
        main.sRBLow->setFocus();
        QTest::keyClick(main.sRBLow, Qt::Key_Up);
        QVERIFY(main.sRBMid->hasFocus());
        QVERIFY(main.sRBMid->isChecked());
        // The volume moves with the arrow keys.
        const int volume = main.TBWavOut->value();
        main.TBWavOut->setFocus();
        QTest::keyClick(main.TBWavOut, volume > 0 ? Qt::Key_Left : Qt::Key_Right);
        QVERIFY(main.TBWavOut->value() != volume);
    }

    void enterPressesAButtonAndF10OpensTheMenus()
    {
        TFrmMain main;
        main.show();
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QSignalSpy clicked(main.sBtnSelPath, &QPushButton::clicked);
        // Not the Save-as dialog: the click itself is what is looked at.
        main.sBtnSelPath->disconnect(&main);
        main.sBtnSelPath->setFocus();
        QTest::keyClick(main.sBtnSelPath, Qt::Key_Return);
        QVERIFY(clicked.wait(5000) || clicked.size() == 1);
        QTest::keyClick(&main, Qt::Key_F10);
        QVERIFY(QTest::qWaitFor([&] { return main.sMenu->activeAction() != nullptr; }));
        QCOMPARE(main.sMenu->activeAction()->objectName(), QStringLiteral("File1"));
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
};

QTEST_MAIN(TestAppAccess)
#include "tst_app_access.moc"
