#include "ConsoleScreen.h"

#include <QStringList>
#include <limits>

namespace {

// The first parameter's leading digits, saturated: a tool can send any number of digits.
int firstParameter(const QString &params)
{
    qint64 n = 0;
    for (const QChar c : params) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        n = qMin<qint64>(n * 10 + (c.unicode() - '0'), std::numeric_limits<int>::max());
    }
    return int(n);
}

} // namespace

// Sizes of zero or less are replaced, so m_columns - 1 is never negative and newLine() cannot drop
// the last remaining line.
ConsoleScreen::ConsoleScreen(int columns, int scrollback)
    : m_columns(columns > 0 ? columns : 80),
      m_scrollback(scrollback > 0 ? scrollback : 1),
      m_decoder(QStringDecoder::Utf8)
{
    m_lines.emplace_back();
}

void ConsoleScreen::feed(const QByteArray &bytes)
{
    // The decoder keeps its state too: a UTF-8 character cut in two between calls is completed by
    // the next one.
    feed(QString(m_decoder.decode(bytes)));
}

void ConsoleScreen::feed(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        switch (m_state) {
        case State::Text:
            break;
        case State::Escape:
            if (u == '[') {
                m_state = State::Csi;
                m_params.clear();
            } else if (u == ']') {
                m_state = State::Osc;
            } else if (u == '(' || u == ')' || u == '*' || u == '+' || u == '#' || u == '%') {
                m_state = State::EscapeCharset;
            } else {
                m_state = State::Text; // a two-character sequence such as ESC 7 or ESC =
            }
            continue;
        case State::EscapeCharset:
            m_state = State::Text;
            continue;
        case State::Csi:
            if (u >= 0x40 && u <= 0x7e) {
                csi(c);
                m_state = State::Text;
            } else if (u >= 0x20 && u <= 0x3f) {
                // Parameters beyond 64 characters are dropped, but the sequence is still followed
                // to its final character so that none of it shows as text.
                if (m_params.size() < 64)
                    m_params.append(c);
            } else if (u == 0x1b) {
                m_state = State::Escape;
            } else if (u >= 0x20) {
                m_state = State::Text; // not a valid sequence: drop it
            }
            continue;
        case State::Osc: // a title or similar, ended by BEL or ESC backslash
            if (u == 0x07)
                m_state = State::Text;
            else if (u == 0x1b)
                m_state = State::OscEscape;
            continue;
        case State::OscEscape:
            m_state = u == '\\' ? State::Text : State::Osc;
            continue;
        }

        switch (u) {
        case '\r':
            m_col = 0;
            break;
        case '\n':
            newLine();
            break;
        case '\b':
            // After a character in the last column m_col equals m_columns. With 80 columns,
            // backspace then goes from 80 to 79 and on to 78.
            if (m_col >= m_columns)
                m_col = m_columns - 1;
            if (m_col > 0)
                --m_col;
            break;
        case '\t':
            // Goes to the next multiple of 8 but not past the last column: from 3 to 8, from 8 to
            // 16, and with 80 columns from 75 to 79.
            m_col = qMin((m_col / 8 + 1) * 8, m_columns - 1);
            break;
        case 0x1b:
            m_state = State::Escape;
            break;
        default:
            if (u >= 0x20 && u != 0x7f && !(u >= 0x80 && u < 0xa0))
                put(c);
            break; // other control characters show nothing
        }
    }
}

void ConsoleScreen::put(QChar c)
{
    // The wrap waits for the next character, so a line that exactly fills the width and then ends
    // in a newline leaves no empty line behind it.
    if (m_col >= m_columns) {
        newLine();
    }
    QString &l = current();
    // A tab or a cursor move can leave the cursor beyond the stored text; the gap is filled with
    // blanks first.
    if (l.size() < m_col)
        l.append(QString(m_col - l.size(), QLatin1Char(' ')));
    if (l.size() == m_col)
        l.append(c);
    else
        l[m_col] = c;
    ++m_col;
}

void ConsoleScreen::newLine()
{
    m_col = 0;
    ++m_row;
    if (m_row == lineCount())
        m_lines.emplace_back();
    // Each line dropped at the top moves the others up by one, so m_row has to go down with it.
    while (lineCount() > m_scrollback) {
        m_lines.pop_front();
        --m_row;
    }
}

void ConsoleScreen::csi(QChar final)
{
    if (m_params.startsWith(QLatin1Char('?')) || m_params.startsWith(QLatin1Char('>')))
        return; // private modes: nothing to show
    for (const QChar c : std::as_const(m_params)) {
        if (c.unicode() < 0x30)
            return; // intermediate bytes, '-' among them: no sequence this screen knows
    }
    const int n = firstParameter(m_params); // 0 when absent
    // Moves go by at least one and never by more than the width, so no sum can overflow.
    const int count = qBound(1, n, m_columns);
    QString &l = current();
    const int col = cursorColumn();
    switch (final.unicode()) {
    case 'K': // erase in line
        if (n == 0) {
            l.truncate(col);
        } else if (n == 1) {
            for (int i = 0; i <= col && i < l.size(); ++i)
                l[i] = QLatin1Char(' ');
        } else if (n == 2) {
            l.clear();
        }
        break;
    case 'G': // cursor to column n, counted from 1
        m_col = count - 1;
        break;
    case 'C':
        m_col = qMin(col + count, m_columns - 1);
        break;
    case 'D':
        m_col = qMax(col - count, 0);
        break;
    default:
        break; // colours, cursor addressing and the rest are dropped
    }
}

QString ConsoleScreen::text() const
{
    QStringList out;
    for (const QString &l : m_lines) {
        int end = l.size();
        while (end > 0 && l.at(end - 1) == QLatin1Char(' '))
            --end;
        out.append(l.left(end));
    }
    // Empty lines go only from the end, and the first line stays, so out is never empty.
    while (out.size() > 1 && out.last().isEmpty())
        out.removeLast();
    return out.join(QLatin1Char('\n'));
}
