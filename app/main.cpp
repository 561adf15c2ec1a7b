#include "PlatformServices.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvik"));

    RealPlatformServices services;
    frmMain window(services);
    window.show();
    return app.exec();
}
