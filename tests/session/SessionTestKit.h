#pragma once

#include "app/Main.h"
#include "tests/harness/ModalUser.h"
#include "tests/harness/PulseServer.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// What Save-as leaves behind: the numbering base, the current file and a counter at zero.
inline void setNumberingBase(TFrmMain& w, const QString& base)
{
    w.sEdtPath->setText(base);
    w.iFileName->setText(base);
    w.iFileName->setProperty("tag", 0);
}

// Waits until the window's sound device has carried out every command given so far (the
// device works on a thread of its own, and the window shows each step when it completes).
inline void settle(const TFrmMain& w)
{
    QTRY_VERIFY_WITH_TIMEOUT(w.isSettled(), 30000);
}

// The rig of a window test against a private sound server: a home of its own, a folder for
// the recordings, the server with a feeder of its input, and the window.
class WindowSoundTest : public QObject
{
protected:
    PulseServer pulse;
    std::unique_ptr<PcmFeeder> feeder;
    QTemporaryDir home;
    QTemporaryDir out;
    std::unique_ptr<TFrmMain> w;

    // Points the process at the home and the server; the server itself starts here unless
    // the test starts (and restarts) it on its own.
    void useHomeAndServer(bool startServer = true)
    {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
        if (!startServer) {
            pulse.applyToProcessEnvironment();
            return;
        }
        QString error;
        QVERIFY2(pulse.start(&error), qPrintable(error));
        pulse.applyToProcessEnvironment();
        feeder = std::make_unique<PcmFeeder>(pulse.fifoPath(), pulse.sourceFormat());
    }
    void openWindow()
    {
        w = std::make_unique<TFrmMain>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    QString outPath(const QString& name) const { return out.filePath(name); }
    QStringList recorded() const
    {
        return w->sMMRecorded->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool capturing() const
    {
        return pulse.recordingStreams().contains(QLatin1String("Corked: no"));
    }
    // The buttons and the clock as they are when nothing records.
    void verifyIdle()
    {
        QVERIFY(w->sBtnRecord->isEnabled());
        QVERIFY(!w->sBtnPause->isEnabled());
        QVERIFY(!w->sBtnStop->isEnabled());
        QVERIFY(!w->iTmrRecTime->isActive());
    }
};
