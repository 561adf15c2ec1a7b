#pragma once

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

// What both windows share: the background picture, the button picture, the program icon and the
// few widgets that show them.
namespace FormLook {

// Drawn at 8.446 x 4.792 inches from the window's top-left corner; the window cuts off the rest.
QSize backgroundSize();
QPixmap backgroundPicture();
QPixmap buttonPicture();
QIcon programIcon();

void paintBackground(QWidget *window);
// Transparent, plain text, no focus.
void setupLabel(QLabel *label, const QColor &color, Qt::Alignment alignment, bool wordWrap);

} // namespace FormLook

// A graphical button: the button picture on the face, the caption over it.
class PictureButton : public QPushButton
{
    Q_OBJECT

public:
    explicit PictureButton(const QString &caption, QWidget *parent = nullptr);

    // The room the caption has on a button of this size, in the application's style.
    static QSize captionBox(const QSize &buttonSize);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// A label that reports a mouse click on it.
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LinkLabel(const QString &text, QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};
