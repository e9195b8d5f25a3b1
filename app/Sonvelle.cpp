#include "app/Application.h"
#include "app/Main.h"
#include "app/ProgramIcon.h"
#include "ui/AboutWindow.h"

int main(int argc, char** argv)
{
    preferXWayland(argc, argv);
    TApplication app(argc, argv);
    TApplication::setApplicationName(QStringLiteral("Sonvelle"));
    TApplication::setOrganizationName(QStringLiteral("Ardentix"));
    TApplication::setDesktopFileName(QStringLiteral("com.ardentix.Sonvelle"));
    TApplication::setWindowIcon(programIcon());
    TFrmMain FrmMain;
    TFrmAbout FrmAbout;
    QObject::connect(&FrmMain, &TFrmMain::aboutRequested, &FrmAbout, &TFrmAbout::showAbout);
    FrmMain.show();
    return app.exec();
}
