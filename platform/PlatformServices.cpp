#include "PlatformServices.h"
#include "TempFolder.h"
#include "execCMD.h"

#include <QDir>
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
    // Qt's own dialog, not the desktop's, so it behaves alike everywhere and tests can drive it.
    QFileDialog dialog(owner, request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::WindowModal);
    // Any name is taken as typed: an open dialog does not insist the file exists, a save dialog
    // neither asks before overwriting nor adds an extension.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (request.save)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(QString());

    // One "description|pattern" pair, offered as that one file type.
    const qsizetype bar = request.filter.indexOf(QLatin1Char('|'));
    if (bar >= 0) {
        const QString description = request.filter.left(bar);
        const QString pattern = request.filter.mid(bar + 1);
        dialog.setNameFilter(QStringLiteral("%1 (%2)").arg(description, pattern));
    }
    // Image names come in any letter case: *.iso lists GAME.ISO as well.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);

    if (!request.initialFileName.isEmpty())
        dialog.selectFile(request.initialFileName);

    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

RunOutcome RealPlatformServices::runTool(QString &commandLine)
{
    return execCMD::runcommand(commandLine);
}

QString RealPlatformServices::tempFolder()
{
    return TempFolder::path();
}
