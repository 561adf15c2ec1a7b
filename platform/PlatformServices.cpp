#include "PlatformServices.h"
#include "TempFolder.h"
#include "execCMD.h"

#include <QFileDialog>
#include <QMessageBox>

void RealPlatformServices::messageBox(QWidget *owner, const QString &text, MessageIcon icon)
{
    QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::Information,
                    QStringLiteral("Quorvik"), text, QMessageBox::Ok, owner);
    box.exec();
}

QString RealPlatformServices::fileDialog(QWidget *owner, const FileDialogRequest &request)
{
    // Filled in with the common-dialog stand-in.
    Q_UNUSED(owner);
    Q_UNUSED(request);
    return QString();
}

RunOutcome RealPlatformServices::runTool(QString &commandLine)
{
    return execCMD::runcommand(commandLine);
}

QString RealPlatformServices::tempFolder()
{
    return TempFolder::path();
}
