/*
 * Paints the lines and cursor of a ConsoleScreen, which it only reads, and turns key presses into
 * the bytes a terminal sends. The scroll bar counts in whole lines and its value is the first line
 * painted, so screenChanged() has to follow each feed to renew the range. Typed bytes are not
 * drawn here: they leave through typed() and show only once they come back as screen content.
 */
#include "ConsoleView.h"

#include "ConsoleScreen.h"

#include <QFontDatabase>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>

namespace {
const QColor Background(0, 0, 0);
const QColor Foreground(192, 192, 192);
}

ConsoleView::ConsoleView(const ConsoleScreen &screen, QWidget *parent)
    : QAbstractScrollArea(parent), m_screen(screen)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QPalette p = palette();
    p.setColor(QPalette::Base, Background);
    p.setColor(QPalette::Window, Background);
    p.setColor(QPalette::Text, Foreground);
    setPalette(p);
    // paintEvent draws just text and cursor, so this fill is what clears the old picture.
    viewport()->setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    updateScrollBar(true);
}

QSize ConsoleView::sizeHint() const
{
    // Rounded up after multiplying, so fractions add up first: 80 columns of 7.83 pixels take 627,
    // not 640.
    const QFontMetricsF fm(font());
    return QSize(qCeil(fm.horizontalAdvance(QLatin1Char('M')) * m_screen.columns())
                     + verticalScrollBar()->sizeHint().width(),
                 qCeil(fm.lineSpacing()) * Rows);
}

void ConsoleView::screenChanged()
{
    updateScrollBar(true);
    viewport()->update();
}

void ConsoleView::updateScrollBar(bool toEnd)
{
    // Whole lines only: 410 pixels at 16 per line show 25, so 100 lines give a range of 0 to 75.
    const int visible = qMax(1, viewport()->height() / QFontMetrics(font()).lineSpacing());
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, qMax(0, m_screen.lineCount() - visible));
    bar->setPageStep(visible);
    if (toEnd)
        bar->setValue(bar->maximum());
}

void ConsoleView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The argument is worked out before the range changes, so a view at its end stays there and
    // one scrolled back is not pulled down.
    updateScrollBar(verticalScrollBar()->value() == verticalScrollBar()->maximum());
}

void ConsoleView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QFontMetrics fm(font());
    const int lineHeight = fm.lineSpacing();
    const qreal charWidth = QFontMetricsF(font()).horizontalAdvance(QLatin1Char('M'));
    const int first = verticalScrollBar()->value();
    // One extra line covers the partly visible one at the bottom.
    const int visible = viewport()->height() / lineHeight + 1;
    painter.setPen(Foreground);
    for (int i = 0; i < visible && first + i < m_screen.lineCount(); ++i)
        painter.drawText(0, i * lineHeight + fm.ascent(), m_screen.line(first + i));
    const int cursorLine = m_screen.cursorRow() - first;
    if (cursorLine >= 0 && cursorLine < visible) {
        const int underline = qMax(2, lineHeight / 6);
        painter.fillRect(QRectF(m_screen.cursorColumn() * charWidth, (cursorLine + 1) * lineHeight - underline,
                                charWidth, underline),
                         Foreground);
    }
}

void ConsoleView::keyPressEvent(QKeyEvent *event)
{
    QByteArray bytes;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        bytes = "\r";
        break;
    case Qt::Key_Backspace:
        bytes = "\x7f";
        break;
    case Qt::Key_Tab:
        bytes = "\t";
        break;
    case Qt::Key_Escape:
        bytes = "\x1b";
        break;
    default:
        // Control characters come through here too: Ctrl+C has the text 0x03. Keys without text,
        // such as Page Up, leave bytes empty.
        bytes = event->text().toUtf8();
        break;
    }
    if (bytes.isEmpty()) {
        QAbstractScrollArea::keyPressEvent(event); // scrolling keys
        return;
    }
    emit typed(bytes);
}

void ConsoleView::closeEvent(QCloseEvent *event)
{
    // The window goes at once; the tool is ended behind it.
    event->accept();
    emit closeRequested();
}
