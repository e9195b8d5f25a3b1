#include "app/Application.h"

#include <QMessageBox>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
    }
    return false;
}

void TApplication::ShowException(const std::exception& error)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), QString::fromUtf8(error.what()),
                    QMessageBox::Ok, activeWindow());
    box.setObjectName(QStringLiteral("applicationErrorBox"));
    box.exec();
}

void TApplication::quitWithWindow(QWidget& window)
{
    mainWindow_ = &window;
    window.installEventFilter(this);
}

bool TApplication::eventFilter(QObject* watched, QEvent* event)
{
    // Seen before the window handles it; whether it closed is known once it has.
    if (event->type() == QEvent::Close && watched == mainWindow_)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (mainWindow_ && !mainWindow_->isVisible())
                    quit();
            },
            Qt::QueuedConnection);
    return QApplication::eventFilter(watched, event);
}

void preferXWayland(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
        !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-platform" || arg == "--platform" || arg.startsWith("-platform="))
            return;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
}
