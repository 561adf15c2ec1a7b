#include "FormLook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace FormLook {

namespace {

// The pictures live in the pixmap cache, not in statics, so they go with the application.
QPixmap cached(const QString &path)
{
    QPixmap pixmap;
    if (!QPixmapCache::find(path, &pixmap)) {
        pixmap.load(path);
        QPixmapCache::insert(path, pixmap);
    }
    return pixmap;
}

} // namespace

QSize backgroundSize()
{
    return QSize(qRound(8.446 * 96), qRound(4.792 * 96));
}

QPixmap backgroundPicture()
{
    return cached(QStringLiteral(":/background.png"));
}

QPixmap buttonPicture()
{
    return cached(QStringLiteral(":/button.png"));
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/quorvik-%1.png").arg(size), QSize(size, size));
    return icon;
}

void paintBackground(QWidget *window)
{
    QPainter painter(window);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(QPoint(0, 0), backgroundSize()), backgroundPicture());
}

void setupLabel(QLabel *label, const QColor &color, Qt::Alignment alignment, bool wordWrap)
{
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setWordWrap(wordWrap);
    label->setFocusPolicy(Qt::NoFocus);
    label->setAutoFillBackground(false);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace FormLook

PictureButton::PictureButton(const QString &caption, QWidget *parent) : QPushButton(parent)
{
    // Captions carry no access keys: an ampersand is shown as it is.
    setText(QString(caption).replace(QLatin1Char('&'), QLatin1String("&&")));
    setAutoDefault(false);
    setDefault(false);
}

QSize PictureButton::captionBox(const QSize &buttonSize)
{
    QStyleOptionButton option;
    option.rect = QRect(QPoint(0, 0), buttonSize);
    return QApplication::style()->subElementRect(QStyle::SE_PushButtonContents, &option, nullptr).size();
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    // The picture covers the face inside the bevel, so the face colour shows as its rim.
    QRect face = rect().adjusted(3, 3, -3, -3);
    if (isDown())
        face.translate(1, 1);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(face, FormLook::buttonPicture());

    // The picture is light whatever the system's colours, so the caption is dark on it.
    option.palette.setColor(QPalette::Active, QPalette::ButtonText, Qt::black);
    option.palette.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::black);
    option.palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    option.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = face.adjusted(1, 1, -1, -1);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void PictureButton::keyPressEvent(QKeyEvent *event)
{
    // As on Windows, Enter presses the button that has the focus; no button is a default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()
        && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

LinkLabel::LinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}
