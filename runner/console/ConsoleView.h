#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>

class ConsoleScreen;

// Paints a ConsoleScreen the way a console window does: light grey on black, fixed pitch,
// 80 by 25 characters, always scrolled to the newest line when output arrives.
class ConsoleView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr int Rows = 25;

    explicit ConsoleView(const ConsoleScreen &screen, QWidget *parent = nullptr);

    // Call after the screen was fed.
    void screenChanged();

    QSize sizeHint() const override;

signals:
    // What the user typed, as a terminal sends it.
    void typed(const QByteArray &bytes);
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool focusNextPrevChild(bool) override { return false; } // Tab goes to the tool

private:
    void updateScrollBar(bool toEnd);

    const ConsoleScreen &m_screen;
};
