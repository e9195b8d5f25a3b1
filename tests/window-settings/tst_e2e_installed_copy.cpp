// An installed copy of the real program: its folder belongs to someone else and may not be
// written by the user who runs it, so its first recording goes to the user's music folder.
#include "tests/harness/AppUnderTest.h"
#include "tests/harness/PulseServer.h"
#include "tests/harness/XServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <unistd.h>

namespace
{

constexpr uid_t nobody = 65534;

const auto sharedFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                          QFileDevice::ExeOther;

bool makeExecutable(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() &&
           file.setPermissions(sharedFolder);
}

// Gives a folder and everything in it to the user.
bool giveTo(const QString& folder, uid_t user)
{
    bool ok = chown(QFile::encodeName(folder).constData(), user, user) == 0;
    QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        ok = chown(QFile::encodeName(entries.next()).constData(), user, user) == 0 && ok;
    return ok;
}

} // namespace

class TestE2eInstalledCopy : public QObject
{
    Q_OBJECT

    XServer x;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(x.start(&error), qPrintable(error));
    }

    void cleanupTestCase() { x.stop(); }

    void firstRecordingGoesToTheMusicFolder()
    {
        PulseServer pulse;
        QString error;
        QVERIFY2(pulse.start(&error), qPrintable(error));
        QVERIFY(pulse.shareWithOtherUsers());
        PcmFeeder feeder(pulse.fifoPath(), pulse.sourceFormat());
        AppUnderTest app(pulse.environment(x.environment()));

        // Installed like a system program: the real executable in a folder the user may only
        // enter, started through a launcher beside it. Permissions do not hold root back, so
        // as root the launcher runs the program as the ordinary user nobody.
        const QString installed = app.programDirectory() + QStringLiteral("bin");
        QVERIFY(QDir().mkpath(installed));
        QVERIFY(QFile::copy(QStringLiteral(SONVELLE_EXECUTABLE),
                            installed + QStringLiteral("/sonvelle")));
        const bool asRoot = geteuid() == 0;
        const QByteArray asUser =
            asRoot ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
        QVERIFY(makeExecutable(app.programDirectory() + QStringLiteral("sonvelle"),
                               "#!/bin/sh\nexec " + asUser +
                                   "\"$(dirname \"$0\")/bin/sonvelle\" "
                                   "\"$@\"\n"));
        const auto enterOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                               QFileDevice::ReadOther | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(installed, enterOnly));
        QVERIFY(QFile::setPermissions(app.programDirectory(), enterOnly));
        // Open again at the end so that the copy can go.
        const auto reopen = qScopeGuard([&] {
            app.stop();
            QFile::setPermissions(app.programDirectory(), sharedFolder);
            QFile::setPermissions(installed, sharedFolder);
        });

        const QString music = app.home() + QStringLiteral("/Music");
        QVERIFY(QDir().mkpath(music));
        app.environment().insert(QStringLiteral("XDG_MUSIC_DIR"), music);
        if (asRoot)
            QVERIFY(giveTo(app.home(), nobody));

        QVERIFY(app.start());
        app.key(QStringLiteral("ctrl+r"));
        const QString first = music + QStringLiteral("/Sonvelle1.wav");
        QVERIFY(waitUntil([&] { return QFile::exists(first); }));
        // Some sound: a recording stopped before any came leaves no file.
        QVERIFY(waitUntil(
            [&] { return pulse.recordingStreams().contains(QLatin1String("Corked: no")); }));
        feeder.feed(sineTone(440), 0.3);
        QVERIFY(feeder.waitUntilFed(20000));
        QVERIFY(waitUntil([&] { return QFileInfo(first).size() > 44; }));
        app.key(QStringLiteral("ctrl+s"));
        QVERIFY(app.waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!")));
        QVERIFY(app.running());
        QVERIFY(QFileInfo(first).size() >= 44);
        if (asRoot)
            QCOMPARE(QFileInfo(first).ownerId(), nobody);
        QCOMPARE(QDir(installed).entryList(QDir::Files), QStringList{"sonvelle"});
    }
};

QTEST_GUILESS_MAIN(TestE2eInstalledCopy)
#include "tst_e2e_installed_copy.moc"
