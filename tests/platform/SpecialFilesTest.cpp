// What is not a regular file is never opened for sound, and never waited on: a FIFO or a
// socket at a file's name, or a link to one, is refused at once, by the device and by the
// readers under it, also when it takes the name between the look at the name and the open. A file
// recorded into is never reached through a link; a sound file that is only played may be.
#include "platform/base/RegularFile.h"
#include "platform/sound/MediaPlayer.h"
#include "platform/sound/SoundFileReader.h"
#include "platform/sound/WavAppender.h"
#include "platform/sound/WavFile.h"
#include "tests/harness/PulseServer.h"
#include "tests/harness/WavTestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

constexpr auto Bound = std::chrono::seconds(3);

// Runs `call` on a thread of its own: the text of what it threw, "no error" when it
// returned, or "still waiting" when it was still at it after the bound. A call blocked in
// opening the FIFO is then let go by opening and closing the other end (it reads an empty
// file), so the test fails instead of hanging; one that still waits ends the test run.
QString boundedOutcome(const std::function<void()>& call, const QString& fifo)
{
    auto outcome = std::async(std::launch::async, [call]() -> QString {
        try {
            call();
            return QStringLiteral("no error");
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
    });
    if (outcome.wait_for(Bound) == std::future_status::ready)
        return outcome.get();
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::close(writer);
    if (outcome.wait_for(Bound) != std::future_status::ready)
        qFatal("still waiting on \"%s\"", qPrintable(fifo));
    return QStringLiteral("still waiting");
}

bool makeSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd); // the socket file stays
    return bound;
}

// Puts the special file `kind` at path (replacing what is there); `target` is a valid WAV.
bool makeSpecial(const QString& kind, const QString& path, const QString& target)
{
    QFile::remove(path);
    if (kind == QLatin1String("FIFO"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == QLatin1String("socket"))
        return makeSocket(path);
    if (kind == QLatin1String("link to a FIFO")) {
        const QString fifo = path + QStringLiteral(".fifo");
        QFile::remove(fifo);
        return ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0 && QFile::link(fifo, path);
    }
    return QFile::link(target, path); // "symbolic link"
}

// What the refusal of `kind` names.
QString reasonOf(const QString& kind)
{
    return kind == QLatin1String("link to a FIFO") ? QStringLiteral("FIFO") : kind;
}

} // namespace

class SpecialFilesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void playerRefusesAtOnce_data();
    void playerRefusesAtOnce();
    void readersRefuseAtOnce_data();
    void readersRefuseAtOnce();
    void linkToASoundFilePlays();

private:
    QString validWav(const QString& name);

    PulseServer server_;
    QTemporaryDir dir_;
};

void SpecialFilesTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    QString error;
    QVERIFY2(server_.start(&error), qPrintable(error));
    server_.applyToProcessEnvironment();
}

QString SpecialFilesTest::validWav(const QString& name)
{
    const QString path = dir_.filePath(name);
    return writeFile(path, presetHeader(2, 16, 44100, 44100 * 4 / 10)) ? path : QString();
}

void SpecialFilesTest::playerRefusesAtOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("beforePlay"); // opened as a WAV, swapped before Play
    for (const char* kind : {"FIFO", "socket", "link to a FIFO"})
        for (const char* name : {"x.wav", "x.mp3"})
            for (bool beforePlay : {false, true})
                QTest::addRow("%s %s, %s", kind, name, beforePlay ? "Play" : "Open")
                    << QString::fromLatin1(name) << QString::fromLatin1(kind) << beforePlay;
}

void SpecialFilesTest::playerRefusesAtOnce()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, beforePlay);
    const QString target = validWav(QStringLiteral("target.wav"));
    const QByteArray targetBytes = readFile(target);
    const QString path = dir_.filePath(name);
    QFile::remove(path); // a FIFO of an earlier row would block the write
    std::function<void()> command;
    std::unique_ptr<TMediaPlayer> player;
    if (beforePlay) {
        QVERIFY(writeFile(path, targetBytes));
        player = std::make_unique<TMediaPlayer>();
        player->setFileName(path);
        player->Open();
        command = [&] { player->Play(); };
    } else {
        command = [&] {
            TMediaPlayer opening;
            opening.setFileName(path);
            opening.Open();
        };
    }
    QVERIFY(makeSpecial(kind, path, target));

    const QString outcome = boundedOutcome(command, path);
    QVERIFY2(outcome.startsWith(QLatin1String("Cannot ")), qPrintable(outcome));
    QVERIFY2(outcome.contains(reasonOf(kind)), qPrintable(outcome)); // it names the reason
    if (player)
        player->Close();
    QCOMPARE(readFile(target), targetBytes);
}

void SpecialFilesTest::readersRefuseAtOnce_data()
{
    using Reader = std::function<void(const QString&)>;
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QString>("kind");
    // A regular file when the name is looked at, the special file when it is opened.
    QTest::addColumn<bool>("swapped");
    const std::initializer_list<std::pair<const char*, Reader>> readers{
        {"readWavHeader", [](const QString& path) { (void)readWavHeader(path); }},
        {"WavAppender", [](const QString& path) { WavAppender appender(path); }},
        {"SoundFileReader", [](const QString& path) {
             QString error;
             if (!SoundFileReader::open(path, &error))
                 throw std::runtime_error(error.toStdString());
         }}};
    for (const auto& [name, reader] : readers) {
        // The file recorded into is never reached through a link, even to a good WAV.
        const bool writes = std::strcmp(name, "WavAppender") == 0;
        const char* link = writes ? "symbolic link" : "link to a FIFO";
        for (const char* kind : {"FIFO", "socket", link})
            QTest::addRow("%s, %s", name, kind) << reader << QString::fromLatin1(kind) << false;
        // A socket cannot be opened at all: only these get past the look unseen.
        for (const char* kind : {"FIFO", link})
            QTest::addRow("%s, %s after the look", name, kind)
                << reader << QString::fromLatin1(kind) << true;
    }
}

void SpecialFilesTest::readersRefuseAtOnce()
{
    using Reader = std::function<void(const QString&)>;
    QFETCH(Reader, reader);
    QFETCH(QString, kind);
    QFETCH(bool, swapped);
    const QString target = validWav(QStringLiteral("readers-target.wav"));
    const QByteArray targetBytes = readFile(target);
    reader(target); // the target itself is fine
    const QString path = dir_.filePath(QStringLiteral("special.wav"));
    bool made = false;
    if (swapped) {
        QFile::remove(path);
        QVERIFY(QFile::copy(target, path));
        setBetweenLookAndOpen([&](const QString&) { made = makeSpecial(kind, path, target); });
    } else {
        made = makeSpecial(kind, path, target);
    }

    const QString outcome = boundedOutcome([&] { reader(path); }, path);
    setBetweenLookAndOpen({});
    QVERIFY(made);
    QVERIFY2(outcome.contains(reasonOf(kind)), qPrintable(outcome));
    QCOMPARE(readFile(target), targetBytes);
}

// A sound file reached through a link plays as the file itself does.
void SpecialFilesTest::linkToASoundFilePlays()
{
    const QString target = validWav(QStringLiteral("linked-target.wav"));
    const QString path = dir_.filePath(QStringLiteral("linked.wav"));
    QVERIFY(makeSpecial(QStringLiteral("symbolic link"), path, target));
    TMediaPlayer player;
    player.setFileName(path);
    player.Open();
    player.Play();
    player.Close();
}

QTEST_GUILESS_MAIN(SpecialFilesTest)
#include "SpecialFilesTest.moc"
