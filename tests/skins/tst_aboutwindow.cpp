/*
 * Checks the about dialog (TFrmAbout) in a throwaway home folder. It covers the dialog's fixed
 * layout and texts, and checks that each showAbout applies the skin style stored at that moment
 * while the OK button looks the same in every style. It also checks that a second showAbout opens
 * no second window, and that both OK and the frame's close button only hide the dialog, so it can
 * be shown again.
 */
#include "settings/OPerateRegistry.h"
#include "ui/dialogs/AboutWindow.h"
#include "ui/skin/SkinForm.h"
#include "ui/skin/Skins.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestAboutWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir home;

    // Counts the top-level widgets that are TFrmAbout and visible. Each widget's && result adds 0
    // or 1.
    static int visibleAboutWindows()
    {
        int count = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            count += qobject_cast<TFrmAbout*>(w) && w->isVisible();
        return count;
    }

private slots:
    void init()
    {
        // HOME and XDG_CONFIG_HOME point at the temporary folder before every test. The settings
        // file is then deleted, so a style stored by one test is never seen by the next.
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
        QFile::remove(registryFileName());
    }

    void contentAndPlace()
    {
        TFrmAbout about;
        QVERIFY(!about.isVisible());
        QCOMPARE(about.size(), QSize(340, 251));
        QCOMPARE(about.sFrmAbout->caption(), QStringLiteral("About"));
        QCOMPARE(about.windowTitle(), QStringLiteral("About"));
        QCOMPARE(about.productLabel->text(), QStringLiteral("Vexa 录音机"));
        QCOMPARE(about.productLabel->geometry(), QRect(39, 32, 217, 25));
        QCOMPARE(about.productLabel->font().pixelSize(), 16);
        QCOMPARE(about.versionLabel->text(), QStringLiteral("V 1.3.6"));
        QCOMPARE(about.versionLabel->pos(), QPoint(56, 56)); // as wide as its text needs
        QCOMPARE(about.versionLabel->height(), 13);
        QCOMPARE(about.versionLabel->font().pixelSize(), 11);
        QCOMPARE(about.okButton->text(), QStringLiteral("OK"));
        QCOMPARE(about.okButton->geometry(), QRect(168, 200, 73, 25));
        QVERIFY(about.sFrmAbout->findChild<QAbstractButton*>(QStringLiteral("minimiseButton")));
    }

    // The OK button is grabbed under style 3 and compared pixel for pixel after switching to style
    // 1. A skin change may restyle the frame (background, border width) but must leave the button
    // as it was.
    void everyShowTakesTheStoredStyleAndTheOkButtonKeepsItsLook()
    {
        TFrmAbout about;
        SetSkinStyle(3);
        about.showAbout();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.sFrmAbout->uiStyle().background, QColor(0xe8, 0xe8, 0xe8)); // DeepBlue
        const QImage okInDeepBlue = about.okButton->grab().toImage();
        about.hide();

        SetSkinStyle(1);
        about.showAbout();
        QCOMPARE(about.sFrmAbout->uiStyle().background, QColor(0xef, 0xeb, 0xde)); // WinXP
        QCOMPARE(about.sFrmAbout->uiStyle().borderWidth, 3);
        QCOMPARE(about.okButton->grab().toImage(), okInDeepBlue);
    }

    void showingTwiceLeavesOneWindow()
    {
        TFrmAbout about;
        about.showAbout();
        // Calling showAbout on a dialog that is already shown must not add a second visible
        // top-level window.
        about.showAbout();
        QCOMPARE(visibleAboutWindows(), 1);
    }

    void okAndCloseHide_data()
    {
        QTest::addColumn<bool>("useOk");
        QTest::newRow("OK") << true;
        QTest::newRow("close button") << false;
    }

    void okAndCloseHide()
    {
        QFETCH(bool, useOk);
        TFrmAbout about;
        about.showAbout();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // The close button belongs to the skinned frame and is found by its object name. Either
        // click must only hide the dialog, because the same object is shown again below.
        QAbstractButton* b =
            useOk ? about.okButton
                  : about.sFrmAbout->findChild<QAbstractButton*>(QStringLiteral("closeButton"));
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(!about.isVisible());
        about.showAbout(); // still there to show again
        QVERIFY(about.isVisible());
    }
};

QTEST_MAIN(TestAboutWindow)
#include "tst_aboutwindow.moc"
