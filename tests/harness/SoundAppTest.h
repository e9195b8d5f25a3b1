#pragma once

#include "tests/harness/AppUnderTest.h"
#include "tests/harness/PulseServer.h"
#include "tests/harness/SessionBus.h"
#include "tests/harness/SettingsFile.h"
#include "tests/harness/XServer.h"

#include <QObject>
#include <QTest>

#include <memory>

// The rig of an end-to-end test of recording: one private X display for the whole test, and
// for each test function a private sound server, a feeder of its input and the program
// pointed at both (not started yet).
class SoundAppTest : public QObject
{
protected:
    XServer x;
    std::unique_ptr<PulseServer> pulse;
    std::unique_ptr<PcmFeeder> feeder;
    std::unique_ptr<AppUnderTest> app;

    SessionBus bus; // a private session bus, for tests of the program on one

    void startDisplay()
    {
        QString error;
        QVERIFY2(x.start(&error), qPrintable(error));
    }
    void startDisplayAndBus()
    {
        startDisplay();
        QString error;
        QVERIFY2(bus.start(&error), qPrintable(error));
    }

    // quality: the recording quality the program starts with (see storeQuality), 0 for none.
    void startSoundAndProgram(int quality = 0)
    {
        pulse = std::make_unique<PulseServer>();
        QString error;
        QVERIFY2(pulse->start(&error), qPrintable(error));
        feeder = std::make_unique<PcmFeeder>(pulse->fifoPath(), pulse->sourceFormat());
        app = std::make_unique<AppUnderTest>(pulse->environment(x.environment()));
        if (quality != 0)
            storeQuality(quality);
    }

    // The same, the program on the test's session bus.
    void startSoundAndProgramOnBus(int quality)
    {
        startSoundAndProgram(quality);
        app->environment() = bus.environment(app->environment());
    }

    // The recording quality the program starts with: 1 High, 2 Mid, 3 Low.
    void storeQuality(int code)
    {
        QVERIFY(writeSettingsFile(
            app->home(),
            QStringLiteral("\"Quality\"=dword:%1").arg(code, 8, 10, QLatin1Char('0')).toUtf8()));
    }

    void endSoundAndProgram()
    {
        app.reset();
        feeder.reset();
        pulse.reset();
    }

    static constexpr int SoundDeadline = 20000;

    // The program's n-th numbered recording beside it.
    QString recording(int n) const
    {
        return app->programDirectory() + QStringLiteral("Sonvelle%1.wav").arg(n);
    }
    // Whether the program's capture stream runs (is not corked).
    bool capturing() const
    {
        return pulse->recordingStreams().contains(QLatin1String("Corked: no"));
    }
    // Whether the program's capture stream is gone or corked (paused).
    bool captureHeld() const
    {
        const QString streams = pulse->recordingStreams();
        return streams.isEmpty() || !streams.contains(QLatin1String("Corked: no"));
    }
    void startRecording()
    {
        app->key(QStringLiteral("ctrl+r"));
        QVERIFY(waitUntil([&] { return capturing(); }, SoundDeadline));
    }
    void feed(PcmGenerator signal, double seconds)
    {
        feeder->feed(std::move(signal), seconds);
        QVERIFY(feeder->waitUntilFed(SoundDeadline));
    }
};
