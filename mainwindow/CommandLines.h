#pragma once

#include <QString>

// The command lines of ciso.exe and daxcr.exe, built from the window's state as plain text.
namespace CommandLines {

enum class Procedure { compressdax, compressciso, decompressciso, decompressdax };

// What one pipeline stage needs to know to form its command line.
struct Stage
{
    Procedure procedure = Procedure::compressdax;
    int levelIndex = 8;  // ListIndex of the level list; the level is this plus one
    int jobIndex = 0;    // ListIndex of the job list; only compressdax reads it
    QString source;      // path field; unused by a staged compressor
    QString target;      // path field; unused by a staged decompressor
    bool staged = false; // through the temporary image
    QString tempImage;   // the temporary image's path, staged mode only
};

// "daxcr.exe" or "ciso.exe".
QString toolName(Procedure procedure);

// The options daxcr.exe gets for an NC variant; nothing for 0 or an unknown variant.
QString ncOptions(int ncVariant);

// One blank, then the path quoted so that the tool's C runtime gives back exactly the path.
QString quotedItem(const QString &path);
// One blank, then the temporary image's path; quoted only where a bare path would not stay one item.
QString tempItem(const QString &path);

QString build(const Stage &stage);

} // namespace CommandLines
