#pragma once

#include <QString>

// The text rules of the path fields, free of any widget.
namespace TextRules {

// The last four characters in upper case, the rest as it was; a shorter text is converted whole.
// Each character maps to one character, so the length never changes.
QString upperLastFour(const QString &text);

// Every occurrence of from replaced by to, searched from the first character, case-sensitively.
QString replaceAll(const QString &text, const QString &from, const QString &to);

// The new image proposed for a source: every occurrence of from replaced by to. When from occurs
// nowhere, the extension of the last path component is replaced by to (or to appended when it
// has none), so the proposal never names the source itself. Both '/' and '\' separate names.
// An empty source proposes the empty text.
QString proposal(const QString &source, const QString &from, const QString &to);

} // namespace TextRules
