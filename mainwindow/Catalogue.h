#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Every fixed text and table of the main window, in one place.
namespace Catalogue {

enum class JobGroup { IsoToDax, IsoToCso, CsoToDax, DaxToCso };

struct Job
{
    QString itemText;
    JobGroup group;
    int ncVariant; // -1: none
};

// The twelve jobs; a job's position is its job index.
const std::vector<Job> &jobs();
// Nullptr for an index outside the catalogue.
const Job *job(int jobIndex);

QStringList levelItems();          // "1" .. "9"
QStringList decompressFormats();   // "Dax Format", "CISO Format"

// Extension patterns.
inline const QString ISO = QStringLiteral(".ISO");
inline const QString CSO = QStringLiteral(".CSO");
inline const QString DAX = QStringLiteral(".DAX");

struct Swap { QString from, to; };

// What a job change and resetinput do for each group.
struct GroupTexts
{
    QString sourcePlaceholder;   // written into an empty compression source
    Swap sourceSwaps[2];         // applied in order to a source placeholder
    QString targetPlaceholder;   // written into an empty compression target
    Swap targetSwap;
    QString resetSource;         // resetinput
    QString resetTarget;
    // Browse buttons.
    QString sourceDialog;        // "ISO", "CSO" or "DAX": which input dialog
    QString targetDialog;        // which output dialog
    Swap proposal;               // compression source -> proposed target
};
const GroupTexts &groupTexts(JobGroup group);

struct FormatTexts
{
    QString sourcePlaceholder;
    QString targetPlaceholder;
    QString sourceDialog;        // "DAX" or "CSO"
    Swap proposal;               // decompression source -> proposed target
};
// Nullptr for an index outside the list.
const FormatTexts *formatTexts(int formatIndex);

// Designer texts: what the boxes hold before Load replaces them.
inline const QString designerCompressInput = QStringLiteral("Select Uncompressed Image (*.iso)");
inline const QString designerCompressedOutput = QStringLiteral("Select Compressed Image (*.dax. *.cso)");
inline const QString designerDecompressInput = QStringLiteral("Select Compressed ISO (*.dax *.cso)");
inline const QString designerDecompressOutput = QStringLiteral("Select Uncompressed ISO File (*.iso)");

// Texts that count as nothing chosen. The empty text is in every set.
// The compression source set holds every prompt txtCompressInput can show, designer text included.
const QStringList &noCompressSource();
const QStringList &noCompressTarget();
const QStringList &noDecompressSource();
const QStringList &noDecompressTarget();

// Messages.
namespace Msg {
inline const QString selectSource = QStringLiteral("You must select an ISO Image to convert");
inline const QString selectTarget = QStringLiteral("You must select what to save your new image as");
inline const QString selectDecompressSource = QStringLiteral("You must select and image to decompress.");
inline const QString selectDecompressTarget = QStringLiteral("You must select a destination for your decompressed image.");
inline const QString selectSourceFirst = QStringLiteral("You must select a image to compress or convert first");
inline const QString compressionComplete = QStringLiteral("Compression Complete");
inline const QString decompressionComplete = QStringLiteral("Decompression Complete");
inline const QString cantDeleteTemp = QStringLiteral("Can't delete temporary image file.");
// %1 is the temporary folder.
inline const QString cisoFolderError = QStringLiteral(
    "It appears that you already have a %1 folder created. You may not be able to write to this folder without administrative abilities.");
inline const QString daxFolderError = QStringLiteral(
    "You may already have a folder name %1 or do not have permission to create and write to this location. It might be wise for you to try using this application using an account with administrative privelages. If you don't have a C:\\ drive please contact the author for an adapted version");
// The temporary folder is in use by another running copy; %1 is the folder.
inline const QString tempFolderBusy = QStringLiteral(
    "Another Quorvik window is converting through the temporary folder %1. Try again when that conversion is done.");
// %1 is the folder that could not be made, %2 the temporary folder, %3 the system's reason.
inline const QString tempParentNotMade = QStringLiteral(
    "The folder %1, which is to hold the temporary folder %2, could not be created: %3");
// A tool run that did not succeed; %1 is the tool.
inline const QString toolNotFound = QStringLiteral(
    "%1 was not found beside the program, in the current folder or on the search path");
// %2 is the system's reason.
inline const QString toolNotStarted = QStringLiteral("%1 could not be started: %2");
inline const QString toolExitStatus = QStringLiteral("%1 ended with exit status %2");
// %2 is why the status is missing.
inline const QString toolStatusLost = QStringLiteral("%1 ended, but whether it succeeded is not known: %2");
inline const QString toolStopped = QStringLiteral("%1 was stopped before it finished");
// %2 is the temporary image.
inline const QString toolWroteNoImage = QStringLiteral("%1 ended without writing the temporary image %2");
inline const QString targetIsSource = QStringLiteral("The new image must not be the source image itself.");
// %1 is the path as its box shows it, %2 the temporary folder.
inline const QString inTempFolder = QStringLiteral(
    "%1 is in Quorvik's temporary folder %2, which is emptied after every conversion. Choose a file outside that folder.");
} // namespace Msg

// The six file dialogs, by kind ("ISO", "CSO", "DAX") and direction.
struct DialogSpec { QString title; QString filter; };
const DialogSpec &inputDialog(const QString &kind);
const DialogSpec &outputDialog(const QString &kind);

} // namespace Catalogue
