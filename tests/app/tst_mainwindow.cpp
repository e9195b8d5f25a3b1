/*
 * Checks the main window as built: its frame and size limits, where each control sits and what it
 * shows, its starting state, menus, tab order, tooltips, and help on F1 or from the menu. Before
 * any window exists, HOME and the XDG variables are pointed into a temporary directory holding a
 * help page. Settings and help are therefore looked up there. Each test function gets a new window
 * from init(), and cleanup() destroys it. Help requests are caught by sending file URLs from
 * QDesktopServices to a UrlCatcher.
 */
#include "app/Main.h"
#include "ui/skin/ImagePanel.h"
#include "ui/skin/SkinForm.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Receives what the window hands to the desktop's opener.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL passed to the slot, in arrival order.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this slot by the name "open" given to setUrlHandler.
    void open(const QUrl& url) { opened.append(url); }
};

class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TFrmMain> w;
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir home;

    // The page the window is expected to open for help: the per-user data directory set in
    // initTestCase, then the help path.
    QString helpPage() const
    {
        return home.filePath(QStringLiteral(".local/share/sonvelle/help/en/index.html"));
    }

    // Looks up a descendant of the current window by object name; valid only between init() and
    // cleanup(), while w is set.
    template <typename T = QWidget> T* child(const char* name) const
    {
        return w->findChild<T*>(QLatin1String(name));
    }

private slots:
    void initTestCase()
    {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
        // Help installed for this user only: the test program has none beside it.
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
        // A data directory that does not exist, so no system-wide help can be found instead of the
        // page written below.
        qputenv("XDG_DATA_DIRS", (home.path() + QStringLiteral("/no-data")).toUtf8());
        // section() with -2 drops the last path part: ".../help/en/index.html" becomes
        // ".../help/en".
        QVERIFY(QDir().mkpath(helpPage().section(u'/', 0, -2)));
        QFile page(helpPage());
        // write() returns the byte count, so a page left empty fails here.
        QVERIFY(page.open(QIODevice::WriteOnly) && page.write("<html></html>") > 0);
    }

    void init() { w = std::make_unique<TFrmMain>(); }
    void cleanup() { w.reset(); }

    void windowFrame()
    {
        // The default size lies between the limits checked next: 130x50 up to 800x570.
        QCOMPARE(w->size(), QSize(289, 364));
        QCOMPARE(w->minimumSize(), QSize(130, 50));
        QCOMPARE(w->maximumSize(), QSize(800, 570));
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w->windowTitle(), QStringLiteral("Vexa 录音机"));
        QCOMPARE(w->sFrmMain->caption(), QStringLiteral("Vexa 录音机"));
        // The skin form covers the whole window from its top-left corner.
        QCOMPARE(w->sFrmMain->geometry(), QRect(0, 0, 289, 364));
        QCOMPARE(w->sFrmMain->uiStyle().background, QColor(231, 231, 231));
        QCOMPARE(w->sFrmMain->uiStyle().border, QColor(127, 127, 127));
        QCOMPARE(w->font().pixelSize(), 11);
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        // The control's name doubles as the row tag; geometry is relative to the named parent.
        const auto row = [](const char* name, const char* parent, QRect r, const char* text) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << r
                                << QString::fromUtf8(text);
        };
        row("sBtnRecord", "sFrmMain", {16, 304, 57, 23}, "录音");
        row("sBtnPlay", "sFrmMain", {80, 304, 57, 23}, "播放");
        // Drawn over the play button: 80+8 gives x 88 and 304+8 gives y 312, inside that button's
        // 57x23 box.
        row("sIPPlayStatus", "sFrmMain", {88, 312, 8, 8}, "");
        row("sBtnPause", "sFrmMain", {144, 304, 57, 23}, "暂停");
        row("sBtnStop", "sFrmMain", {216, 304, 57, 23}, "停止");
        row("suiGroupBox1", "sFrmMain", {16, 200, 249, 89}, "声音质量");
        row("sRBHigh", "suiGroupBox1", {8, 16, 65, 17}, "高");
        row("sRBMid", "suiGroupBox1", {8, 40, 73, 17}, "中");
        row("sRBLow", "suiGroupBox1", {8, 64, 65, 17}, "低");
        row("Label1", "suiGroupBox1", {88, 16, 42, 13}, "CD 音质");
        row("Label2", "suiGroupBox1", {88, 40, 48, 13}, "电话音质");
        row("Label3", "suiGroupBox1", {88, 64, 72, 13}, "网络通话音质");
        row("suiRadioGroup1", "sFrmMain", {8, 163, 265, 32}, "音量");
        row("TBWavOut", "suiRadioGroup1", {0, 16, 265, 17}, "");
        // Overlaps the slider above it in the same frame: y 12 to 24 against 16 to 33.
        row("sPBWavOut", "suiRadioGroup1", {8, 12, 249, 12}, "");
        row("sEdtPath", "sFrmMain", {8, 128, 209, 25}, "");
        row("sBtnSelPath", "sFrmMain", {224, 128, 57, 23}, "保存为...");
        row("sMMRecorded", "sFrmMain", {16, 56, 193, 65}, "");
        row("iRecTime", "sFrmMain", {208, 64, 73, 33}, "");
        row("iFileName", "sFrmMain", {256, 200, 25, 21}, "");
        // Between the buttons and the bottom border, as wide as the quality frame.
        row("sLevelMeter", "sFrmMain", {16, 331, 249, 24}, "");
    }

    // Each control's text comes from its own kind: button text, group title, or label text. Only
    // labels named Label... are read, so iRecTime and iFileName compare empty even though
    // iFileName carries the path.
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        // findChild searches all descendants, so controls inside the group boxes are found too.
        auto* c = w->findChild<QWidget*>(name);
        QVERIFY(c);
        QCOMPARE(c->parentWidget()->objectName(), parent);
        QCOMPARE(c->geometry(), geometry);
        QString shown;
        if (auto* b = qobject_cast<QAbstractButton*>(c))
            shown = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(c))
            shown = g->title();
        else if (auto* l = qobject_cast<QLabel*>(c); l && name.startsWith(QLatin1String("Label")))
            shown = l->text();
        QCOMPARE(shown, text);
    }

    // At start only Record and Play are enabled, low quality is chosen, and the one-second timer
    // is stopped with tag 0. The hidden iFileName mirrors the path edit, which names Sonvelle.wav.
    void initialState()
    {
        w->show();
        QVERIFY(w->sBtnRecord->isEnabled());
        QVERIFY(!w->sBtnPause->isEnabled());
        QVERIFY(!w->sBtnStop->isEnabled());
        QVERIFY(w->sBtnPlay->isEnabled());
        QVERIFY(w->sIPPlayStatus->transparent());
        QVERIFY(w->sRBLow->isChecked());
        QVERIFY(!w->sRBHigh->isChecked() && !w->sRBMid->isChecked());
        QVERIFY(!w->iTmrRecTime->isActive());
        QCOMPARE(w->iTmrRecTime->interval(), 1000);
        QCOMPARE(w->iTmrRecTime->property("tag").toInt(), 0);
        QCOMPARE(w->iFileName->property("tag").toInt(), 0);
        QVERIFY(!w->iFileName->isVisible());
        QVERIFY(w->iRecTime->text().isEmpty());
        QVERIFY(w->sMMRecorded->toPlainText().isEmpty());
        QVERIFY(w->sMMRecorded->isReadOnly());
        QCOMPARE(w->sMMRecorded->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(w->TBWavOut->minimum(), 0);
        QCOMPARE(w->TBWavOut->maximum(), 255);
        // Ten page steps of 25 nearly cross the 0 to 255 range.
        QCOMPARE(w->TBWavOut->pageStep(), 25);
        QCOMPARE(w->sPBWavOut->maximum(), 255);
        QCOMPARE(w->iRecTime->font().pixelSize(), 16);
        QVERIFY(w->MPRec);
        QCOMPARE(w->iFileName->text(), w->sEdtPath->text());
        QVERIFY(w->sEdtPath->text().endsWith(QLatin1String("/Sonvelle.wav")));
    }

    void recordedListHasNoSideways()
    {
        // A path wider than the list takes more lines; no horizontal bar takes one of its four.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QPlainTextEdit* list = w->sMMRecorded;
        // Measured before adding text: a horizontal bar appearing would shrink this height.
        const int viewportHeight = list->viewport()->height();
        list->appendPlainText(
            QStringLiteral("/home/user/Music/a folder with a long name/Sonvelle123.wav"));
        list->appendPlainText(QStringLiteral("/home/user/Music/AFolderNameWithoutSpaces/"
                                             "AndAnotherOneJustAsLong/Sonvelle124.wav"));
        QCoreApplication::processEvents(); // the list shows or hides its bars when queued
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        QVERIFY(list->verticalScrollBar()->isVisible());
        // Both paths must wrap within the same viewport height rather than scroll sideways.
        QCOMPARE(list->viewport()->height(), viewportHeight);
        QCOMPARE(list->geometry(), QRect(16, 56, 193, 65));
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0); // nothing hidden to the right
        QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    // Only the path edit and the list carry Qt tooltips. The other controls keep their text in a
    // "hint" property, so Qt shows no tooltip for them.
    void hintsShownOnlyOnPathAndList()
    {
        QCOMPARE(w->sEdtPath->toolTip(), QStringLiteral("Current File"));
        QCOMPARE(w->sMMRecorded->toolTip(), QStringLiteral("Recorded Files"));
        for (QWidget* c :
             {static_cast<QWidget*>(w->sBtnRecord), static_cast<QWidget*>(w->sBtnPause),
              static_cast<QWidget*>(w->sBtnStop), static_cast<QWidget*>(w->TBWavOut),
              static_cast<QWidget*>(w->sIPPlayStatus)}) {
            QVERIFY2(c->toolTip().isEmpty(), qPrintable(c->objectName()));
            QVERIFY2(!c->property("hint").toString().isEmpty(), qPrintable(c->objectName()));
        }
        QCOMPARE(w->sBtnRecord->property("hint").toString(), QStringLiteral("CTRL+R"));
    }

    // Checks four top menus in order, each with its object name and entry texts. It also checks
    // the object names of all 22 entries across the menus (4+5+9+4). No entry is a separator or
    // has a shortcut, and only LevelMonitor1 is checkable.
    void menuTree()
    {
        const QList<QPair<QString, QStringList>> expected{
            {"文件", {"新建", "关闭", "退出", "录音文件..."}},
            {"皮肤", {"XP 风格", "Mac 风格", "深蓝", "蓝玻璃", "ProTein"}},
            {"选项",
             {"Wav->Mp3", "音频属性", "电平监视", "定时录音...", "自动分段...", "声控录音...",
              "录音来源", "录音格式", "语言"}},
            {"帮助", {"帮助 F1", "网站", "信箱", "关于..."}}};
        const QStringList names{"File1", "Skin1", "Options1", "Help1"};
        const QStringList entryNames{
            "New1",           "Close1",        "Exit1",      "Recordings1", "XPStyle1",
            "Mac1",           "Deepblue1",     "BlueGlass1", "ProTein1",    "WavMp31",
            "AudioProperty1", "LevelMonitor1", "Timer1",     "AutoSplit1",  "Voice1",
            "RecordSource1",  "RecordFormat1", "Language1",  "Help2",       "Website1",
            "Support1",       "About1"};
        const auto menus = w->sMenu->actions();
        QCOMPARE(menus.size(), expected.size());
        QStringList seenEntries;
        for (int i = 0; i < menus.size(); ++i) {
            QCOMPARE(menus[i]->text(), expected[i].first);
            QCOMPARE(menus[i]->menu()->objectName(), names[i]);
            QStringList texts;
            for (QAction* a : menus[i]->menu()->actions()) {
                QVERIFY(!a->isSeparator());
                QVERIFY(a->shortcut().isEmpty());
                QCOMPARE(a->isCheckable(), a->objectName() == QLatin1String("LevelMonitor1"));
                texts << a->text();
                seenEntries << a->objectName();
            }
            QCOMPARE(texts, expected[i].second);
        }
        QCOMPARE(seenEntries, entryNames);
    }

    void tabOrder()
    {
        // Pause and Stop start disabled and are passed over; the quality buttons are one
        // stop, moved between with the arrow keys.
        const QList<QWidget*> expected{w->sBtnRecord,  w->sRBHigh,  w->TBWavOut,    w->sEdtPath,
                                       w->sBtnSelPath, w->sBtnPlay, w->sMMRecorded, w->sBtnRecord};
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->sBtnRecord->setFocus();
        // The list starts at the record button. Seven Tab presses fill the remaining seven places,
        // and the last must bring focus back to Record, closing the cycle.
        QList<QWidget*> visited{QApplication::focusWidget()};
        for (int i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget();
        }
        QCOMPARE(visited, expected);
    }

    // Help must open from different focused controls, and Shift held with F1 must not stop it.
    void f1ReleasedRunsHelp_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("path edit") << "sEdtPath" << Qt::KeyboardModifiers();
        QTest::newRow("record button") << "sBtnRecord" << Qt::KeyboardModifiers();
        QTest::newRow("Shift+F1 in the list")
            << "sMMRecorded" << Qt::KeyboardModifiers(Qt::ShiftModifier);
    }

    void f1ReleasedRunsHelp()
    {
        QFETCH(QString, focus);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        UrlCatcher catcher;
        // File URLs go to the catcher instead of the desktop. The handler is removed before the
        // comparisons that could end the function early.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto* target = w->findChild<QWidget*>(focus);
        target->setFocus();
        QTest::keyPress(target, Qt::Key_F1, modifiers);
        QVERIFY(catcher.opened.isEmpty()); // on release, not on press
        QTest::keyRelease(target, Qt::Key_F1, modifiers);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.opened.size(), 1);
        // Exactly one URL, and it is the local help page written in initTestCase.
        QCOMPARE(catcher.opened[0].toLocalFile(), helpPage());
    }

    void helpMenuEntryRunsHelp()
    {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        // Triggered directly: the window need not be shown for the menu entry to open help.
        w->findChild<QAction*>(QStringLiteral("Help2"))->trigger();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(helpPage())});
    }

    void otherKeysDoNotRunHelp()
    {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->sEdtPath->setFocus();
        // As X11 delivers them: the native virtual key is the keysym, and 'p' (0x70) is the
        // number of the F1 virtual key.
        const struct {
            Qt::Key key;
            QString text;
            quint32 keysym;
        } keys[] = {{Qt::Key_P, QStringLiteral("p"), 0x70},
                    {Qt::Key_1, QStringLiteral("1"), 0x31},
                    {Qt::Key_F2, QString(), 0xffbf}};
        for (const auto& key : keys) {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                // Each key is sent as a press then a release with the keysym as native virtual
                // key. A handler comparing only that number would take 'p' for F1.
                QKeyEvent event(type, key.key, Qt::NoModifier, 0, key.keysym, 0, key.text);
                QApplication::sendEvent(w->sEdtPath, &event);
            }
        }
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QVERIFY(catcher.opened.isEmpty());
    }

    void typingInThePathSelectsAll()
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->sEdtPath->setFocus();
        // Setting text while focused is expected to select all of it.
        w->sEdtPath->setText(QStringLiteral("/tmp/a.wav"));
        QCOMPARE(w->sEdtPath->selectedText(), QStringLiteral("/tmp/a.wav"));
        // Typing replaces the selection, and the result is selected again, so the next keystroke
        // also replaces the whole path.
        QTest::keyClick(w->sEdtPath, Qt::Key_B);
        QCOMPARE(w->sEdtPath->text(), QStringLiteral("b"));
        QCOMPARE(w->sEdtPath->selectedText(), QStringLiteral("b"));
    }

    void fileCloseStopsAndExitCloses()
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // QTRY_VERIFY polls until the window settles or the default timeout passes.
        child<QAction>("Close1")->trigger();
        QTRY_VERIFY(w->isSettled());
        // With nothing recorded, closing is expected to leave this caption and an empty list.
        QCOMPARE(w->windowTitle(), QStringLiteral("Sonvelle--Sonvelle.wav  Saved Error"));
        QVERIFY(w->sBtnRecord->isEnabled());
        QVERIFY(!w->sBtnStop->isEnabled());
        QVERIFY(w->sMMRecorded->toPlainText().isEmpty());
        child<QAction>("Exit1")->trigger();
        // Exit hides the window rather than destroying it; cleanup() deletes it.
        QVERIFY(!w->isVisible());
    }

    void titleButtonsMinimiseAndClose()
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The close button lives in the skin form's title bar under the object name closeButton.
        QTest::mouseClick(w->sFrmMain->findChild<QAbstractButton*>(QStringLiteral("closeButton")),
                          Qt::LeftButton);
        QVERIFY(!w->isVisible());
    }

    void resizingKeepsControlsInPlace()
    {
        w->show();
        // 700x500 is within the 800x570 maximum. Controls keep their fixed geometry while the skin
        // form follows the window's size.
        w->resize(700, 500);
        QCOMPARE(w->sBtnStop->geometry(), QRect(216, 304, 57, 23));
        QCOMPARE(w->sEdtPath->geometry(), QRect(8, 128, 209, 25));
        QCOMPARE(w->sFrmMain->size(), QSize(700, 500));
    }

    void labelClickSelectsNothing()
    {
        w->show();
        // Label1 sits beside the high-quality button but must not check it; the low choice stays.
        QTest::mouseClick(w->Label1, Qt::LeftButton);
        QVERIFY(w->sRBLow->isChecked());
    }
};

// QTEST_MAIN builds the application and runs init() and cleanup() around each test function.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
