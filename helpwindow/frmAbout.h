#pragma once

#include "AppFonts.h"

#include <QWidget>
#include <vector>

class QLabel;
class QPushButton;

// The help window: text on the NC options, contact and credits; one Close button.
// It has no owner; it deletes itself when it is closed, so each opening builds it anew.
class frmAbout : public QWidget
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent = nullptr);

    QPushButton *cmdClose = nullptr;

    void cmdClose_Click();

    // Client area in pixels, and where its top-left corner opens on the screen.
    static QSize clientSize();
    static QPoint startPosition();
    // The window's captions with the room each has.
    static std::vector<AppFonts::Caption> captions();

protected:
    void paintEvent(QPaintEvent *event) override;
};
