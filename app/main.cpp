#include "AppFonts.h"
#include "FormLook.h"
#include "MainLayout.h"
#include "PlatformServices.h"
#include "frmMain.h"

#include <QApplication>

#include <csignal>

int main(int argc, char *argv[])
{
    // A launcher may have left SIGCHLD ignored, and that is inherited: the system would then reap
    // every tool itself and its exit status would be lost. Set back before anything starts a child.
    std::signal(SIGCHLD, SIG_DFL);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvik"));
    QApplication::setWindowIcon(FormLook::programIcon());
    AppFonts::install(MainLayout::captionsOfBothWindows());
    // The program ends when its last window closes: the main window or, if it is still open after
    // the main window, the help window (which keeps the program alive, see frmAbout).
    QApplication::setQuitOnLastWindowClosed(true);

    RealPlatformServices services;
    frmMain window(services);
    window.show();
    return app.exec();
}
