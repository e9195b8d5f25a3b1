#include "app/Application.h"
#include "app/Main.h"
#include "app/QuitSignals.h"
#include "ui/ProgramIcon.h"
#include "ui/dialogs/AboutWindow.h"

int main(int argc, char** argv)
{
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
