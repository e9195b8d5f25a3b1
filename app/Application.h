#pragma once

#include "platform/hotkeys/HotKeyBackendChoice.h"

#include <QApplication>
#include <QPointer>

#include <exception>

// The application object. A command that fails with an exception ends in one error box
// showing the exception's message, and the program keeps running.
class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    static void ShowException(const std::exception& error);

    // Ends the program when `window` closes, whatever other windows of ours are still open:
    // they are closed, every event loop ends and exec returns, so the objects of main go the
    // usual way (a recording completed, the device closed, the hot keys released).
    void quitWithWindow(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> mainWindow_;
};

// A command for a signal connection that shows its exception in the error box right where
// it happens, instead of unwinding through the toolkit's own click or menu handling (which
// would leave the control half updated).
template <typename Command> auto guarded(Command command)
{
    return [command](auto&&...) {
        try {
            command();
        } catch (const std::exception& error) {
            TApplication::ShowException(error);
        }
    };
}

// Chooses the hot keys' back end and the windowing platform (see chooseDisplay): under a
// Wayland session the desktop portal is asked, for a few seconds at most, whether it offers
// global shortcuts. Call before the application object exists.
HotKeyBackend chooseDisplayPlatform(int argc, char** argv);
