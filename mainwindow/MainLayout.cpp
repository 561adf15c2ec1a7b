/*
 * Holds the main window's design as one constant table and derives from it the captions of both
 * windows, each with the pixel box it is drawn in. frmMain walks the table to create its widgets
 * and afterwards finds them by the name in each row, so a row renamed here must be renamed there
 * too. Places and sizes stay in twips until px() turns them into pixels at the point of use.
 */
#include "MainLayout.h"

#include "Catalogue.h"
#include "FormLook.h"
#include "frmAbout.h"

namespace MainLayout {

// The table is filled at the first call and shared by reference from then on. Trailing columns
// that a row leaves out take the defaults of ControlSpec: txtCompressInput ends at its tab index 2
// and so gets 9.75 points and no colours of its own.
const std::vector<ControlSpec> &controls()
{
    using K = ControlSpec::Kind;
    const Qt::Alignment left = Qt::AlignLeft;
    const Qt::Alignment centre = Qt::AlignHCenter;
    const Qt::Alignment right = Qt::AlignRight;
    const QColor cyan(0, 255, 255);
    // Row order is creation order only; the tab chain follows the number after the height. The
    // first browse button stands before txtCompressInput, yet its 3 puts it after that box's 2.
    static const std::vector<ControlSpec> table = {
        {"Label1", K::Label, QStringLiteral("Quorvik"), 2670, 240, 4815, 495, 0, 15.75, left},
        {"Label6", K::Label, QStringLiteral("Compression"), 3810, 840, 2535, 375, 11, 12, centre},
        {"cmdBrowseCompressedInput", K::Button, QStringLiteral("..."), 8640, 1320, 495, 375, 3, 9.75, right, QColor(255, 255, 255)},
        {"txtCompressInput", K::PathBox, Catalogue::designerCompressInput, 4320, 1335, 4215, 360, 2},
        {"Label2", K::Label, QStringLiteral("Select original ISO Image:"), 1800, 1440, 2415, 255, 1},
        {"txtCompressedOutput", K::PathBox, Catalogue::designerCompressedOutput, 4320, 1800, 4215, 360, 5},
        {"cmdBrowseCompressedOutput", K::Button, QStringLiteral("..."), 8640, 1800, 495, 375, 6, 9.75, right, QColor(0, 0, 255)},
        {"Label3", K::Label, QStringLiteral("Select new compressed ISO Image:"), 1080, 1920, 3135, 255, 4},
        {"cboCompressionFormat", K::List, QString(), 4320, 2280, 4215, 360, 8},
        {"Label4", K::Label, QStringLiteral("Select compressed ISO format:"), 1320, 2400, 2895, 255, 7},
        {"lblShowHelp", K::HelpLink, QStringLiteral("What's NC?"), 8640, 2400, 975, 255, 23, 9.75, left, QColor(), true, cyan},
        {"cboCompressionLevel", K::List, QString(), 4320, 2760, 4215, 360, 10},
        {"Label5", K::Label, QStringLiteral("Select compressed ISO compression level:"), 360, 2880, 3855, 255, 9},
        {"cmdCompress", K::Button, QStringLiteral("Compress"), 4470, 3360, 1215, 375, 21},
        {"Label7", K::Label, QStringLiteral("Decompression"), 3750, 3960, 2655, 375, 12, 12, centre},
        {"cboDecompressFormat", K::List, QString(), 4320, 4440, 4215, 360, 15},
        {"Label9", K::Label, QStringLiteral("Select format to decompress:"), 1320, 4560, 2895, 255, 14},
        {"txtDecompressInput", K::PathBox, Catalogue::designerDecompressInput, 4320, 4920, 4215, 360, 16},
        {"cmdBrowseUncompressInput", K::Button, QStringLiteral("..."), 8640, 4920, 495, 375, 17},
        {"Label8", K::Label, QStringLiteral("Select compressed ISO Image:"), 1080, 5040, 3135, 255, 13},
        {"txtDecompressOutput", K::PathBox, Catalogue::designerDecompressOutput, 4320, 5400, 4215, 360, 19},
        {"cmdBrowseUncompressOutput", K::Button, QStringLiteral("..."), 8640, 5400, 495, 375, 20},
        {"Label10", K::Label, QStringLiteral("Select new uncompressed ISO Image:"), 480, 5520, 3735, 255, 18},
        {"cmdDecompress", K::Button, QStringLiteral("Decompress"), 4470, 6000, 1215, 375, 22},
        {"lblshowHelp2", K::HelpLink, QStringLiteral("Conatct Me?"), 8760, 6480, 1215, 255, 24, 9.75, left, QColor(), true, cyan},
    };
    return table;
}

std::vector<AppFonts::Caption> captionsOfBothWindows()
{
    using K = ControlSpec::Kind;
    std::vector<AppFonts::Caption> captions;
    for (const ControlSpec &spec : controls()) {
        // px() divides whole numbers: cmdCompress, 1215 by 375 twips, gives 81 by 25 pixels.
        const QSize size(px(spec.width), px(spec.height));
        // A label may fill its whole rectangle, a button only the part that captionBox leaves.
        // Path boxes and lists carry no caption and are passed over.
        if (spec.kind == K::Label || spec.kind == K::HelpLink)
            captions.push_back({spec.text, spec.pointSize, size});
        else if (spec.kind == K::Button)
            captions.push_back({spec.text, spec.pointSize, PictureButton::captionBox(size)});
    }
    for (const AppFonts::Caption &caption : frmAbout::captions())
        captions.push_back(caption);
    return captions;
}

} // namespace MainLayout
