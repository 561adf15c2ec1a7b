/*
 * Copies the dialog fields into one request, then overwrites FileName with the services' answer.
 */
#include "CommonDialog.h"
#include "PlatformServices.h"

void CommonDialog::show(bool save)
{
    FileDialogRequest request;
    request.title = DialogTitle;
    request.filter = Filter;
    request.initialFileName = FileName;
    request.save = save;
    FileName = m_services.fileDialog(m_owner, request);
}
