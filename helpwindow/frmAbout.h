#pragma once

#include <QWidget>

// The help window: text on the NC options, contact and credits; one Close button.
class frmAbout : public QWidget
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent = nullptr);
};
