/*
 * Holds the main window's fixed tables and hands them out by job index, job group, format index or
 * dialog kind. An index leads through job() to a group, and groupTexts() gives that group's
 * prompts, replacements and dialog kinds, which inputDialog() and outputDialog() turn into a title
 * and filter. The lists of prompts that count as no choice have to follow the wording of the other
 * tables. Tables returned by reference are built on first use and stay valid until the program
 * ends.
 */
#include "Catalogue.h"

namespace Catalogue {

// Position is the job index, so insert or reorder rows only together with the code that uses fixed
// indexes. The last number selects the NC options in CommandLines: index 3 has variant 3, which
// becomes -a -s.
const std::vector<Job> &jobs()
{
    using G = JobGroup;
    static const std::vector<Job> table = {
        {QStringLiteral("ISO -> DAX "), G::IsoToDax, 0},
        {QStringLiteral("ISO -> DAX with NC"), G::IsoToDax, 1},
        {QStringLiteral("ISO -> DAX with Video NC"), G::IsoToDax, 2},
        {QStringLiteral("ISO -> DAX with Audio NC"), G::IsoToDax, 3},
        {QStringLiteral("ISO -> DAX with Audio and Video NC"), G::IsoToDax, 4},
        {QStringLiteral("ISO -> CSO"), G::IsoToCso, -1},
        {QStringLiteral("CSO -> DAX "), G::CsoToDax, 0},
        {QStringLiteral("CSO -> DAX with NC"), G::CsoToDax, 1},
        {QStringLiteral("CSO -> DAX with Video NC"), G::CsoToDax, 2},
        {QStringLiteral("CSO -> DAX with Audio NC"), G::CsoToDax, 3},
        {QStringLiteral("CSO -> DAX with Audio and Video NC"), G::CsoToDax, 4},
        {QStringLiteral("DAX -> CSO"), G::DaxToCso, -1},
    };
    return table;
}

// A negative index, such as the -1 of a combo box without a selection, gives nullptr, and so does
// 12.
const Job *job(int jobIndex)
{
    const auto &all = jobs();
    if (jobIndex < 0 || jobIndex >= int(all.size()))
        return nullptr;
    return &all[jobIndex];
}

QStringList levelItems()
{
    return {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
            QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
            QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")};
}

QStringList decompressFormats()
{
    return {QStringLiteral("Dax Format"), QStringLiteral("CISO Format")};
}

namespace {
const QString uncompressedIso = QStringLiteral("Select Uncompressed Image File (*.ISO)");
const QString convertedDax = QStringLiteral("Select Converted Image (*.DAX)");
const QString convertedCso = QStringLiteral("Select Converted Image (*.CSO)");
} // namespace

// The source replacements change only the extension: under IsoToDax the prompt Select Compressed
// Image To Convert (*.CSO) becomes the same wording with (*.ISO), which noCompressSource() must
// therefore also know.
const GroupTexts &groupTexts(JobGroup group)
{
    static const GroupTexts isoToDax{
        uncompressedIso, {{CSO, ISO}, {DAX, ISO}}, convertedDax, {CSO, DAX},
        uncompressedIso, convertedDax,
        QStringLiteral("ISO"), QStringLiteral("DAX"), {ISO, DAX}};
    static const GroupTexts isoToCso{
        uncompressedIso, {{CSO, ISO}, {DAX, ISO}}, convertedCso, {DAX, CSO},
        uncompressedIso, convertedCso,
        QStringLiteral("ISO"), QStringLiteral("CSO"), {ISO, CSO}};
    static const GroupTexts csoToDax{
        QStringLiteral("Select Compressed Image To Convert (*.CSO)"), {{ISO, CSO}, {DAX, CSO}}, convertedDax, {CSO, DAX},
        QStringLiteral("Select Comrepssed Image To Convert (*.CSO)"), convertedDax,
        QStringLiteral("CSO"), QStringLiteral("DAX"), {CSO, DAX}};
    static const GroupTexts daxToCso{
        QStringLiteral("Select Compressed Image To Convert (*.DAX)"), {{ISO, DAX}, {CSO, DAX}}, convertedCso, {DAX, CSO},
        QStringLiteral("Select Comrepssed Image To Convert (*.DAX)"), convertedCso,
        QStringLiteral("DAX"), QStringLiteral("CSO"), {DAX, CSO}};
    switch (group) {
    case JobGroup::IsoToDax: return isoToDax;
    case JobGroup::IsoToCso: return isoToCso;
    case JobGroup::CsoToDax: return csoToDax;
    case JobGroup::DaxToCso: break;
    }
    return daxToCso;
}

// Row 0 is DAX and row 1 CSO, matching decompressFormats(). The upper bound is written out, so
// another format needs a change there too.
const FormatTexts *formatTexts(int formatIndex)
{
    static const FormatTexts table[] = {
        {QStringLiteral("Select Compressed ISO (*.DAX)"), QStringLiteral("Select Uncompressed ISO File (*.ISO)"),
         QStringLiteral("DAX"), {DAX, ISO}},
        {QStringLiteral("Select Compressed ISO (*.CSO)"), QStringLiteral("Select Uncompressed ISO File (*.ISO)"),
         QStringLiteral("CSO"), {CSO, ISO}},
    };
    if (formatIndex < 0 || formatIndex > 1)
        return nullptr;
    return &table[formatIndex];
}

// Three wordings times three extensions give nine prompts, and with the empty and the designer
// text eleven. The combinations are needed because a replacement swaps the extension but keeps the
// wording; both spellings have to match groupTexts() letter for letter.
const QStringList &noCompressSource()
{
    static const QStringList texts = [] {
        QStringList all{QString(), designerCompressInput};
        for (const char *wording : {"Select Uncompressed Image File", "Select Compressed Image To Convert",
                                    "Select Comrepssed Image To Convert"})
            for (const char *pattern : {"(*.ISO)", "(*.CSO)", "(*.DAX)"})
                all << QString::fromLatin1(wording) + QLatin1Char(' ') + QString::fromLatin1(pattern);
        return all;
    }();
    return texts;
}

const QStringList &noCompressTarget()
{
    static const QStringList texts{convertedCso, convertedDax, QString()};
    return texts;
}

// These repeat the source prompts of formatTexts(); change both together, or a prompt would pass
// for a chosen file.
const QStringList &noDecompressSource()
{
    static const QStringList texts{QString(), QStringLiteral("Select Compressed ISO (*.CSO)"),
                                   QStringLiteral("Select Compressed ISO (*.DAX)")};
    return texts;
}

const QStringList &noDecompressTarget()
{
    static const QStringList texts{QString(), QStringLiteral("Select Uncompressed ISO File (*.ISO)")};
    return texts;
}

// The match is case-sensitive, and any kind other than ISO or CSO gets the DAX dialog, an empty
// one included.
const DialogSpec &inputDialog(const QString &kind)
{
    static const DialogSpec iso{QStringLiteral("Locate ISO Image"), QStringLiteral("PSP ISO Images|*.iso")};
    static const DialogSpec cso{QStringLiteral("Locate CSO Compressed Image"), QStringLiteral("PSP CSO Compressed Images|*.cso")};
    static const DialogSpec dax{QStringLiteral("Locate DAX Compressed Image"), QStringLiteral("PSP DAX Compressed Images|*.dax")};
    return kind == QLatin1String("ISO") ? iso : kind == QLatin1String("CSO") ? cso : dax;
}

const DialogSpec &outputDialog(const QString &kind)
{
    static const DialogSpec iso{QStringLiteral("Select Location to Save ISO Image"), QStringLiteral("PSP ISO Images|*.iso")};
    static const DialogSpec cso{QStringLiteral("Select Location to Save CSO Compressed Image"), QStringLiteral("PSP CSO Compressed Images|*.cso")};
    static const DialogSpec dax{QStringLiteral("Select Location to Save DAX Compressed Image"), QStringLiteral("PSP DAX Compressed Images|*.dax")};
    return kind == QLatin1String("ISO") ? iso : kind == QLatin1String("CSO") ? cso : dax;
}

} // namespace Catalogue
