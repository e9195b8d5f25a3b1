#pragma once

#include "tests/harness/AppUnderTest.h"
#include "tests/harness/PulseServer.h"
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

    void startDisplay()
    {
        QString error;
        QVERIFY2(x.start(&error), qPrintable(error));
    }

    void startSoundAndProgram()
    {
        pulse = std::make_unique<PulseServer>();
        QString error;
        QVERIFY2(pulse->start(&error), qPrintable(error));
        feeder = std::make_unique<PcmFeeder>(pulse->fifoPath(), pulse->sourceFormat());
        app = std::make_unique<AppUnderTest>(pulse->environment(x.environment()));
    }

    void endSoundAndProgram()
    {
        app.reset();
        feeder.reset();
        pulse.reset();
    }
};
