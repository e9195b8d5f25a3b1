#include "app/Application.h"
#include "app/Main.h"
#include "app/QuitSignals.h"
#include "ui/ProgramIcon.h"
#include "ui/dialogs/AboutWindow.h"

#include <malloc.h>

int main(int argc, char** argv)
{
    // A fixed threshold: blocks of 256 KiB and more (sound that piled up while the capture
    // thread was held up) are mapped on their own and go back to the system when freed. Left
    // to itself glibc raises the threshold after such a block and serves the next ones from
    // the heap, which then stays as large as the largest backlog for the rest of a recording.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    preferXWayland(argc, argv);
    TApplication app(argc, argv);
    // Before the window, so that it goes after it: a signal during shutdown changes nothing.
    QuitSignals quitSignals;
    TApplication::setApplicationName(QStringLiteral("Sonvelle"));
    TApplication::setOrganizationName(QStringLiteral("Ardentix"));
    TApplication::setDesktopFileName(QStringLiteral("com.ardentix.Sonvelle"));
    TApplication::setWindowIcon(programIcon());
    TFrmMain FrmMain;
    TFrmAbout FrmAbout;
    QObject::connect(&FrmMain, &TFrmMain::aboutRequested, &FrmAbout, &TFrmAbout::showAbout);
    // Logging out ends the program as closing its window does.
    QObject::connect(&quitSignals, &QuitSignals::received, &FrmMain, &QWidget::close);
    app.quitWithWindow(FrmMain);
    FrmMain.show();
    return app.exec();
}
