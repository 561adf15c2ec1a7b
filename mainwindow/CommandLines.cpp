/*
 * Turns a Stage into the text of one tool command line. build() looks up the procedure's row for
 * the tool and its fixed start, adds level and NC options where the row asks for them, then the
 * two paths. An unstaged run goes from source to target; a staged one replaces one end with the
 * temporary image.
 */
#include "CommandLines.h"

#include "Catalogue.h"
#include "CommandLine.h"

#include <algorithm>
#include <iterator>

namespace CommandLines {

namespace {

struct Command
{
    Procedure procedure;
    const char *tool;
    const char *head;   // everything before the level digit or the first path item
    bool level;         // the level digit follows the head
    bool nc;            // NC options follow the level
};

// The trailing space in a head matters: level 9 gives daxcr.exe -l9 but ciso.exe 9.
const Command commands[] = {
    {Procedure::compressdax, "daxcr.exe", "daxcr.exe -l", true, true},
    {Procedure::compressciso, "ciso.exe", "ciso.exe ", true, false},
    {Procedure::decompressciso, "ciso.exe", "ciso.exe 0", false, false},
    {Procedure::decompressdax, "daxcr.exe", "daxcr.exe -d", false, false},
};

// By NC variant (job catalogue).
const char *const ncTable[] = {"", " -a", " -a -v", " -a -s", " -a -v -s"};

const Command &command(Procedure procedure)
{
    for (const Command &c : commands)
        if (c.procedure == procedure)
            return c;
    return commands[0];
}

} // namespace

QString toolName(Procedure procedure)
{
    return QString::fromLatin1(command(procedure).tool);
}

QString ncOptions(int ncVariant)
{
    if (ncVariant < 0 || ncVariant >= int(std::size(ncTable)))
        return QString();
    return QString::fromLatin1(ncTable[ncVariant]);
}

QString quotedItem(const QString &path)
{
    return QLatin1Char(' ') + CommandLine::quoteItem(path);
}

// The temporary path goes unquoted unless it is empty or holds a quote, space or tab.
QString tempItem(const QString &path)
{
    const bool bare = !path.isEmpty() && !path.contains(QLatin1Char('"'))
        && std::none_of(path.begin(), path.end(), [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); });
    return bare ? QLatin1Char(' ') + path : quotedItem(path);
}

// With levelIndex 8, jobIndex 3 and no staging, compressdax yields daxcr.exe -l9 -a -s and then
// both quoted paths; an unknown job just adds no NC options.
QString build(const Stage &stage)
{
    const Command &c = command(stage.procedure);
    QString line = QString::fromLatin1(c.head);
    if (c.level)
        line += QString::number(stage.levelIndex + 1);
    if (c.nc) {
        const Catalogue::Job *job = Catalogue::job(stage.jobIndex);
        if (job)
            line += ncOptions(job->ncVariant);
    }
    if (!stage.staged)
        return line + quotedItem(stage.source) + quotedItem(stage.target);
    if (c.level) // a compressor reads the temporary image
        return line + tempItem(stage.tempImage) + quotedItem(stage.target);
    return line + quotedItem(stage.source) + tempItem(stage.tempImage);
}

} // namespace CommandLines
