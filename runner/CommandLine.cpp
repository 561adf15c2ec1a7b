/*
 * Turns one command-line text into its items and writes a single item back in a form that split()
 * reads unchanged. Both directions first count a run of backslashes and settle its meaning only at
 * the character after it, since backslashes are special only in front of a double quote.
 */
#include "CommandLine.h"

namespace CommandLine {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

QStringList split(const QString &commandLine)
{
    const QChar quote = QLatin1Char('"');
    const QChar backslash = QLatin1Char('\\');
    const qsizetype n = commandLine.size();
    QStringList items;
    qsizetype i = 0;
    for (;;) {
        while (i < n && isBlank(commandLine[i]))
            ++i;
        if (i >= n)
            break;

        // A non-blank has been seen by now, so a lone pair of quotes yields an empty item rather
        // than none.
        QString item;
        bool quoted = false;
        while (i < n) {
            qsizetype backslashes = 0;
            while (i < n && commandLine[i] == backslash) {
                ++backslashes;
                ++i;
            }
            if (i < n && commandLine[i] == quote) {
                item += QString(backslashes / 2, backslash);
                if (backslashes % 2 == 1) {
                    item += quote;
                    ++i;
                } else if (quoted && i + 1 < n && commandLine[i + 1] == quote) {
                    item += quote;
                    i += 2;
                } else {
                    // A quote that is neither escaped nor doubled only switches grouping, so a"b
                    // c"d is the one item ab cd; without a closing quote the item runs to the end
                    // of the text.
                    quoted = !quoted;
                    ++i;
                }
                continue;
            }
            item += QString(backslashes, backslash);
            if (i >= n || (!quoted && isBlank(commandLine[i])))
                break;
            item += commandLine[i];
            ++i;
        }
        items.append(item);
    }
    return items;
}

QString quoteItem(const QString &item)
{
    const QChar quote = QLatin1Char('"');
    const QChar backslash = QLatin1Char('\\');
    QString out;
    out.reserve(item.size() + 2);
    out += quote;
    qsizetype backslashes = 0;
    for (const QChar c : item) {
        if (c == backslash) {
            ++backslashes;
            continue;
        }
        if (c == quote) {
            // One backslash before a quote is written as three, which split() reads as one
            // backslash and a literal quote.
            out += QString(2 * backslashes + 1, backslash);
            out += quote;
        } else {
            out += QString(backslashes, backslash);
            out += c;
        }
        backslashes = 0;
    }
    // Backslashes before the closing quote would otherwise escape it.
    out += QString(2 * backslashes, backslash);
    out += quote;
    return out;
}

} // namespace CommandLine
