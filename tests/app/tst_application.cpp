/*
 * Checks two things about the program's application object. First, an exception thrown from a slot
 * becomes one critical error box, and the program keeps handling events. Second, the choice of
 * display platform at startup picks XWayland in a Wayland session unless the user has chosen a
 * platform. The platform test sets the session's environment variables itself and restores them
 * before it compares anything.
 */
#include "app/Application.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

// A command that fails the way a refused settings write does.
class FailingCommand : public QObject
{
    Q_OBJECT
public:
    // How many times run() has been entered; a second click must raise this to 2.
    int runs = 0;
public slots:
    void run()
    {
        ++runs;
        // The text of the exception is what the error box is expected to show.
        throw std::runtime_error("Failed to set data for 'Quality'");
    }
};

class TestApplication : public QObject
{
    Q_OBJECT
private slots:
    void escapedExceptionShowsOneErrorBoxAndTheProgramGoesOn()
    {
        QPushButton button;
        FailingCommand command;
        connect(&button, &QPushButton::clicked, &command, &FailingCommand::run);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));

        QString shownText, shownTitle;
        QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
        // The click is expected not to return while the box is open, so this zero-delay timer
        // fires inside the box's own event loop and can read the box before accepting it.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            shownText = box->text();
            shownTitle = box->windowTitle();
            shownIcon = box->icon();
            box->accept();
        });
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(command.runs, 1);
        QCOMPARE(shownText, QStringLiteral("Failed to set data for 'Quality'"));
        QCOMPARE(shownTitle, QStringLiteral("Error"));
        QCOMPARE(shownIcon, QMessageBox::Critical);

        // Still running: the next click is handled again.
        QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(command.runs, 2);
    }

    // Rows give the session's WAYLAND_DISPLAY, the user's QT_QPA_PLATFORM, extra arguments, and
    // the QT_QPA_PLATFORM expected afterwards. Only a Wayland session with no choice by variable
    // or argument is switched to xcb; an empty expectation means the variable stays unset.
    void waylandSessionPrefersXWayland_data()
    {
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("wayland session")
            << QByteArray("wayland-0") << QByteArray() << QStringList{} << QByteArray("xcb");
        QTest::newRow("user chose by variable") << QByteArray("wayland-0") << QByteArray("wayland")
                                                << QStringList{} << QByteArray("wayland");
        QTest::newRow("user chose by argument")
            << QByteArray("wayland-0") << QByteArray() << QStringList{"-platform", "wayland"}
            << QByteArray();
        QTest::newRow("X11 session")
            << QByteArray() << QByteArray() << QStringList{} << QByteArray();
    }

    void waylandSessionPrefersXWayland()
    {
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, chosen);
        QFETCH(QStringList, args);
        QFETCH(QByteArray, expected);
        const QByteArray savedPlatform = qgetenv("QT_QPA_PLATFORM");
        const QByteArray savedWayland = qgetenv("WAYLAND_DISPLAY");
        const QByteArray savedSession = qgetenv("XDG_SESSION_TYPE");
        const QByteArray savedBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        // No portal answers: the choice of a desktop without global shortcuts in it.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
        // An empty session type leaves WAYLAND_DISPLAY as the only sign of the session.
        qputenv("XDG_SESSION_TYPE", "");
        qputenv("WAYLAND_DISPLAY", wayland);
        qputenv("QT_QPA_PLATFORM", chosen);
        // The byte arrays own the argument text; the char pointers taken below stay valid only
        // while this list is alive and unchanged. The first entry stands as the program name.
        QList<QByteArray> storage{"sonvelle"};
        for (const QString& a : args)
            storage << a.toUtf8();
        std::vector<char*> argv;
        for (QByteArray& a : storage)
            argv.push_back(a.data());
        const HotKeyBackend backend = chooseDisplayPlatform(int(argv.size()), argv.data());
        const QByteArray result = qgetenv("QT_QPA_PLATFORM");
        // The environment is restored before comparing, because a failing QCOMPARE returns at once
        // and would leave these variables set for later rows.
        qputenv("QT_QPA_PLATFORM", savedPlatform);
        qputenv("WAYLAND_DISPLAY", savedWayland);
        qputenv("XDG_SESSION_TYPE", savedSession);
        qputenv("DBUS_SESSION_BUS_ADDRESS", savedBus);
        QCOMPARE(result, expected);
        // In every row the hotkeys are expected to go through X11.
        QCOMPARE(backend, HotKeyBackend::X11);
    }
};

int main(int argc, char** argv)
{
    // The program's own application object is built instead of QTEST_MAIN's, because the first
    // test relies on its handling of exceptions that leave a slot.
    TApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_application.moc"
