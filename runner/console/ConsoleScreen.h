#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <deque>

// The text of a console: what a tool wrote to its terminal, as the terminal shows it.
// Handles carriage return, backspace, tab, newline and line wrap; of the escape sequences only
// the few that progress lines use (erase in line, cursor column, cursor left/right) do anything,
// every other one is dropped.
class ConsoleScreen
{
public:
    explicit ConsoleScreen(int columns = 80, int scrollback = 2000);

    // Takes raw terminal output; UTF-8 split across chunks is decoded as a whole.
    void feed(const QByteArray &bytes);
    void feed(const QString &text);

    int columns() const { return m_columns; }
    int lineCount() const { return int(m_lines.size()); }
    const QString &line(int index) const { return m_lines[size_t(index)]; }
    int cursorRow() const { return m_row; }
    int cursorColumn() const { return m_col < m_columns ? m_col : m_columns - 1; }

    // All lines joined with newlines, trailing blanks of each line removed.
    QString text() const;

private:
    enum class State { Text, Escape, EscapeCharset, Csi, Osc, OscEscape };

    void put(QChar c);
    void newLine();
    void csi(QChar final);
    QString &current() { return m_lines[size_t(m_row)]; }

    int m_columns;
    int m_scrollback;
    std::deque<QString> m_lines;
    int m_row = 0;
    int m_col = 0; // may equal m_columns: the next character wraps
    State m_state = State::Text;
    QString m_params;
    QStringDecoder m_decoder;
};
