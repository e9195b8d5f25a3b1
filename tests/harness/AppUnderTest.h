#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <functional>

// The real recorder, run from a private copy in a folder of its own (so what it writes
// beside itself stays in the test), with a private home, on a given display.
class AppUnderTest
{
public:
    explicit AppUnderTest(QProcessEnvironment env);
    ~AppUnderTest();

    QString programDirectory() const { return programDir_.path() + QLatin1Char('/'); }
    QString home() const { return home_.path(); }
    QProcessEnvironment& environment() { return env_; }
    const QProcessEnvironment& environment() const { return env_; }

    // Runs in the program's process just before it executes (see
    // QProcess::setChildProcessModifier).
    void setChildSetUp(std::function<void()> setUp)
    {
        process_.setChildProcessModifier(std::move(setUp));
    }
    // Starts the program and waits until its window is mapped.
    bool start(const QStringList& args = {});
    void stop();
    bool running() const { return process_.state() == QProcess::Running; }
    // Ended by returning from main with 0, not by a signal or a crash.
    bool exitedCleanly() const
    {
        return process_.state() == QProcess::NotRunning &&
               process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }
    qint64 pid() const { return process_.processId(); }
    QString windowId() const { return window_; }
    // What the program has written to its standard error so far.
    QString errorOutput();

    QString caption() const;
    bool waitForCaption(const QString& caption, int timeoutMs = 10000) const;
    // Real key events through XTEST, to whichever window has the focus ("ctrl+r").
    void key(const QString& combination) const;
    QString xdotool(const QStringList& args) const;
    // Saves a screenshot of the program's window as a PNG.
    bool screenshot(const QString& pngPath) const;

private:
    QProcessEnvironment env_;
    QTemporaryDir programDir_;
    QTemporaryDir home_;
    QProcess process_;
    QString window_;
    QByteArray errors_;
};

// Waits for a condition, letting events run, until it holds or the deadline passes.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);
