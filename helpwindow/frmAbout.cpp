#include "frmAbout.h"

frmAbout::frmAbout(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Help"));
}
