#include "TextRules.h"

namespace TextRules {

QString upperLastFour(const QString &text)
{
    QString result = text;
    const qsizetype end = result.size();
    qsizetype i = end > 4 ? end - 4 : 0;
    while (i < end) {
        const QChar c = result.at(i);
        // A pair wholly inside the four is converted as one code point; a half pair stays.
        if (c.isHighSurrogate() && i + 1 < end && result.at(i + 1).isLowSurrogate()) {
            const char32_t upper = QChar::toUpper(QChar::surrogateToUcs4(c, result.at(i + 1)));
            if (QChar::requiresSurrogates(upper)) {
                result[i] = QChar(QChar::highSurrogate(upper));
                result[i + 1] = QChar(QChar::lowSurrogate(upper));
            }
            i += 2;
            continue;
        }
        if (!c.isSurrogate()) {
            const char32_t upper = QChar::toUpper(char32_t(c.unicode()));
            if (!QChar::requiresSurrogates(upper))
                result[i] = QChar(char16_t(upper));
        }
        ++i;
    }
    return result;
}

QString replaceAll(const QString &text, const QString &from, const QString &to)
{
    if (from.isEmpty())
        return text;
    QString result = text;
    return result.replace(from, to, Qt::CaseSensitive);
}

QString proposal(const QString &source, const QString &from, const QString &to)
{
    if (source.isEmpty())
        return QString();
    if (source.contains(from, Qt::CaseSensitive))
        return replaceAll(source, from, to);

    const qsizetype nameStart =
        qMax(source.lastIndexOf(QLatin1Char('/')), source.lastIndexOf(QLatin1Char('\\'))) + 1;
    const qsizetype point = source.lastIndexOf(QLatin1Char('.'));
    // A point that opens the name (a hidden file) starts no extension.
    QString result = point > nameStart ? source.left(point) + to : source + to;
    // The source already carries the target's extension, in some letter case: keep it and add
    // the pattern, so that the proposal never names the source, on any file system.
    if (result.compare(source, Qt::CaseInsensitive) == 0)
        result = source + to;
    return result;
}

} // namespace TextRules
