/*
 * Runs one private PulseAudio server with a CounterFeeder writing into its pipe source, starts
 * copies of the program against it, and drives them with xdotool key presses. start must come
 * before any other member, since they all reach through pulse_ and feeder_. The destructor stops
 * the server before releasing the feeder.
 */
#include "bench/BenchRig.h"
#include "bench/Groups.h"

#include "tests/harness/SettingsFile.h"

#include <QDir>

BenchRig::BenchRig(const XServer& x) : x_(x) {}

BenchRig::~BenchRig()
{
    if (pulse_)
        pulse_->stop();
    feeder_.reset();
}

void BenchRig::start()
{
    pulse_ = std::make_unique<PulseServer>();
    QString error;
    if (!pulse_->start(&error))
        throw BenchFailure(error.toStdString());
    feeder_ = std::make_unique<CounterFeeder>(pulse_->fifoPath(), pulse_->sourceFormat());
}

std::unique_ptr<AppUnderTest> BenchRig::newApp() const
{
    auto app = std::make_unique<AppUnderTest>(pulse_->environment(x_.environment()));
    // Stores Quality 1 in the copy's private home, the value the header calls the High preset.
    writeSettingsFile(app->home(), "\"Quality\"=dword:00000001");
    return app;
}

int BenchRig::runningCaptures() const
{
    // Counts the "Corked: no" lines in the server's list of record streams, one per stream that is
    // running.
    return int(pulse_->recordingStreams().count(QLatin1String("Corked: no")));
}

bool BenchRig::waitForCaptures(int count, int timeoutMs) const
{
    return waitUntil([&] { return runningCaptures() == count; }, timeoutMs);
}

BenchRig::KeyMoment BenchRig::key(const QString& combination) const
{
    QProcess xdotool;
    xdotool.setProcessEnvironment(x_.environment());
    KeyMoment moment;
    moment.atSpawn = feeder_->framesFed();
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--delay"),
                                              QStringLiteral("0"), combination});
    // xdotool gets 10 seconds. A timeout or a nonzero exit leaves atExit at -1, which callers read
    // as a failed key press.
    const bool sent = xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
    moment.atExit = sent ? feeder_->framesFed() : -1;
    return moment;
}

void BenchRig::startRecording(int captures) const
{
    // When the key press fails, the wait for captures is skipped and the failure is thrown at
    // once.
    if (key(QStringLiteral("ctrl+r")).atExit < 0 || !waitForCaptures(captures))
        throw BenchFailure("Ctrl+R did not start a capture");
}

QString recordingPath(const AppUnderTest& app, int n)
{
    return app.programDirectory() + QStringLiteral("Sonvelle%1.wav").arg(n);
}

QString savedCaption(int n)
{
    return QStringLiteral("Sonvelle--Sonvelle%1.wav  Saved!").arg(n);
}

std::unique_ptr<AppUnderTest> BenchRig::startedApp() const
{
    auto app = newApp();
    if (!app->start())
        throw BenchFailure(
            QStringLiteral("the program did not start: %1").arg(app->errorOutput()).toStdString());
    return app;
}
