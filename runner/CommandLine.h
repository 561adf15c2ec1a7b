#pragma once

#include <QString>
#include <QStringList>

// A command line as one text, split and built by the rules of a Windows program's C runtime.
namespace CommandLine {

// Splits a command line into its items.
// Blanks and tabs separate items; double quotes group and are removed;
// 2n backslashes before a double quote give n backslashes and the quote acts,
// 2n+1 give n backslashes and a literal quote; other backslashes are literal.
// "" inside a quoted run gives a literal quote and the run goes on (the CRT's rule since 2008).
// Unlike the CRT, the first item follows the same rules as the others.
QStringList split(const QString &commandLine);

// Writes one item in double quotes so that split() gives it back unchanged.
QString quoteItem(const QString &item);

} // namespace CommandLine
