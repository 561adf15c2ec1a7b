/*
 * Builds the main window from the layout table, mirrors its four path boxes in text fields, and
 * turns the Compress and Decompress buttons into one or two tool runs. Text set in a box reaches
 * its field through the Change handler, while the browse procedures write the field first and the
 * caller then shows it in the box. The button handlers check those fields, pick the stages, and
 * hand each to runCompressor() or runDecompressor(). A job between two compressed formats goes
 * through runConversion(), where the first stage leaves an image in the locked temporary folder
 * and the second reads and removes it.
 */
#include "frmMain.h"

#include "AppFonts.h"
#include "Catalogue.h"
#include "CommandLines.h"
#include "FormLook.h"
#include "MainLayout.h"
#include "PlatformError.h"
#include "PlatformServices.h"
#include "TextRules.h"
#include "TempFolder.h"
#include "TempFolderLock.h"
#include "ToolStage.h"
#include "frmAbout.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

frmMain::frmMain(PlatformServices &services, QWidget *parent)
    : QWidget(parent), CommonDialog1(services, this), m_services(services)
{
    // The order matters: the connections need the controls, and Form_Load relies on the connected
    // Change handlers to carry the texts it sets into the path fields. The designer texts are put
    // into the boxes before anything is connected, so they do not reach the fields.
    Form_Initialize();
    createControls();
    connectControls();
    connectCommands();
    Form_Load();
}

frmMain::~frmMain() = default;

void frmMain::Form_Initialize()
{
    fsobj = std::make_unique<FileSystemObject>();
}

FileSystemObject &frmMain::fsobjAccess()
{
    if (!fsobj)
        fsobj = std::make_unique<FileSystemObject>();
    return *fsobj;
}

// Creates one widget for each table entry, then finds the widgets again by object name to fill the
// members, and finally fills the three lists. The lists are left without a choice until Form_Load.
void frmMain::createControls()
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowTitle(MainLayout::caption);
    setWindowIcon(FormLook::programIcon());
    // Set before the children are made, so that they inherit it; only controls with another size
    // or an underline get a font of their own below.
    setFont(AppFonts::font(MainLayout::fontPointSize));
    // Twips become pixels by dividing by 15: 10155 x 6750 gives 677 x 450.
    const QSize client(MainLayout::px(MainLayout::clientWidth), MainLayout::px(MainLayout::clientHeight));
    setFixedSize(client);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, client, screen->availableGeometry()));

    std::vector<std::pair<int, QWidget *>> tabStops;
    for (const ControlSpec &spec : MainLayout::controls()) {
        QWidget *w = nullptr;
        switch (spec.kind) {
        case ControlSpec::Kind::Label:
        case ControlSpec::Kind::HelpLink: {
            const bool link = spec.kind == ControlSpec::Kind::HelpLink;
            QLabel *label = link ? new LinkLabel(spec.text, this) : new QLabel(spec.text, this);
            FormLook::setupLabel(label, spec.textColor.isValid() ? spec.textColor : MainLayout::labelColor,
                                 spec.alignment | Qt::AlignTop, false);
            // Both links are told apart by name alone: a help link with any name but lblShowHelp
            // goes to the second handler.
            if (link)
                connect(static_cast<LinkLabel *>(label), &LinkLabel::clicked, this,
                        spec.name == QLatin1String("lblShowHelp") ? &frmMain::lblShowHelp_Click
                                                                  : &frmMain::lblshowHelp2_Click);
            w = label;
            break;
        }
        case ControlSpec::Kind::PathBox:
            w = new QLineEdit(spec.text, this);
            break;
        case ControlSpec::Kind::List:
            w = new QComboBox(this);
            break;
        case ControlSpec::Kind::Button: {
            auto *button = new PictureButton(spec.text, this);
            // An invalid colour in the table leaves the button with the face colour of the system
            // palette.
            if (spec.faceColor.isValid()) {
                QPalette palette = button->palette();
                palette.setColor(QPalette::Button, spec.faceColor);
                button->setPalette(palette);
            }
            w = button;
            break;
        }
        }
        w->setObjectName(QString::fromLatin1(spec.name));
        w->setGeometry(MainLayout::px(spec.left), MainLayout::px(spec.top),
                       MainLayout::px(spec.width), MainLayout::px(spec.height));
        if (spec.pointSize != MainLayout::fontPointSize || spec.underline) {
            QFont font = AppFonts::font(spec.pointSize);
            font.setUnderline(spec.underline);
            w->setFont(font);
        }
        // A control that cannot take the focus stays out of the tab chain, whatever tab index its
        // entry has.
        if (w->focusPolicy() != Qt::NoFocus)
            tabStops.emplace_back(spec.tabIndex, w);
    }
    // Pairs sort by tab index first, so the chain follows the table's numbers and not the order of
    // its entries. The lowest index gets the focus at the start.
    std::sort(tabStops.begin(), tabStops.end());
    for (size_t i = 1; i < tabStops.size(); ++i)
        QWidget::setTabOrder(tabStops[i - 1].second, tabStops[i].second);
    if (!tabStops.empty())
        tabStops.front().second->setFocus();

    // These names must match the layout table exactly, including the odd case of lblshowHelp2.
    // findChild gives null for a name it does not find, and the code below uses the lists without
    // a check.
    txtCompressInput = findChild<QLineEdit *>(QStringLiteral("txtCompressInput"));
    txtCompressedOutput = findChild<QLineEdit *>(QStringLiteral("txtCompressedOutput"));
    txtDecompressInput = findChild<QLineEdit *>(QStringLiteral("txtDecompressInput"));
    txtDecompressOutput = findChild<QLineEdit *>(QStringLiteral("txtDecompressOutput"));
    cboCompressionFormat = findChild<QComboBox *>(QStringLiteral("cboCompressionFormat"));
    cboCompressionLevel = findChild<QComboBox *>(QStringLiteral("cboCompressionLevel"));
    cboDecompressFormat = findChild<QComboBox *>(QStringLiteral("cboDecompressFormat"));
    cmdBrowseCompressedInput = findChild<QPushButton *>(QStringLiteral("cmdBrowseCompressedInput"));
    cmdBrowseCompressedOutput = findChild<QPushButton *>(QStringLiteral("cmdBrowseCompressedOutput"));
    cmdBrowseUncompressInput = findChild<QPushButton *>(QStringLiteral("cmdBrowseUncompressInput"));
    cmdBrowseUncompressOutput = findChild<QPushButton *>(QStringLiteral("cmdBrowseUncompressOutput"));
    cmdCompress = findChild<QPushButton *>(QStringLiteral("cmdCompress"));
    cmdDecompress = findChild<QPushButton *>(QStringLiteral("cmdDecompress"));
    lblShowHelp = findChild<QLabel *>(QStringLiteral("lblShowHelp"));
    lblshowHelp2 = findChild<QLabel *>(QStringLiteral("lblshowHelp2"));

    // Added in catalogue order, so that a list position is also the job index that
    // Catalogue::job() expects.
    for (const Catalogue::Job &job : Catalogue::jobs())
        cboCompressionFormat->addItem(job.itemText);
    cboCompressionLevel->addItems(Catalogue::levelItems());
    cboDecompressFormat->addItems(Catalogue::decompressFormats());
    // Adding the first item to an empty list selects it, so the choice is cleared again here.
    for (QComboBox *list : {cboCompressionFormat, cboCompressionLevel, cboDecompressFormat})
        list->setCurrentIndex(-1);
}

void frmMain::connectControls()
{
    // A box's Change handler runs inside the assignment of its text, as the forms toolkit did.
    connect(txtCompressInput, &QLineEdit::textChanged, this, [this] { txtCompressInput_Change(); },
            Qt::DirectConnection);
    connect(txtCompressedOutput, &QLineEdit::textChanged, this, [this] { txtCompressedOutput_Change(); },
            Qt::DirectConnection);
    connect(txtDecompressInput, &QLineEdit::textChanged, this, [this] { txtDecompressInput_Change(); },
            Qt::DirectConnection);
    connect(txtDecompressOutput, &QLineEdit::textChanged, this, [this] { txtDecompressOutput_Change(); },
            Qt::DirectConnection);

    // activated, not currentIndexChanged: picking the chosen item again is a Click too.
    connect(cboCompressionFormat, &QComboBox::activated, this, [this] { cboCompressionFormat_Click(); });
    connect(cboDecompressFormat, &QComboBox::activated, this, [this] { cboDecompressFormat_Click(); });

    connect(cmdBrowseCompressedInput, &QPushButton::clicked, this, [this] { cmdBrowseCompressedInput_Click(); });
    connect(cmdBrowseCompressedOutput, &QPushButton::clicked, this, [this] { cmdBrowseCompressedOutput_Click(); });
    connect(cmdBrowseUncompressInput, &QPushButton::clicked, this, [this] { cmdBrowseUncompressInput_Click(); });
    connect(cmdBrowseUncompressOutput, &QPushButton::clicked, this, [this] { cmdBrowseUncompressOutput_Click(); });
}

// Sets a list's choice from code and then runs the Click handler the user's choice would have run.
// setCurrentIndex() does not emit activated, so without the direct call the boxes would keep the
// texts of the former choice.
void frmMain::setListIndex(QComboBox *list, int index)
{
    list->setCurrentIndex(index);
    frmMain *owner = nullptr;
    // The form is found by climbing the parents of the list; a list that is not inside a frmMain
    // just gets its index.
    for (QObject *o = list->parent(); o && !owner; o = o->parent())
        owner = qobject_cast<frmMain *>(o);
    if (!owner)
        return;
    if (list == owner->cboCompressionFormat)
        owner->cboCompressionFormat_Click();
    else if (list == owner->cboDecompressFormat)
        owner->cboDecompressFormat_Click();
    // The level list has no Click handler.
}

void frmMain::Form_Load()
{
    setListIndex(cboCompressionFormat, 0);
    // Index 8 is the ninth item, level "9", since the level is the index plus one.
    setListIndex(cboCompressionLevel, 8);
    setListIndex(cboDecompressFormat, 0);
    TempFolder::removeLeftover(fsobjAccess(), m_services.tempFolder());
}

void frmMain::resetinput()
{
    const Catalogue::Job *job = Catalogue::job(cboCompressionFormat->currentIndex());
    if (!job)
        return;
    const Catalogue::GroupTexts &texts = Catalogue::groupTexts(job->group);
    // Setting the boxes is enough: their Change handlers copy the new texts into compsource and
    // comptarget before setText() returns.
    txtCompressInput->setText(texts.resetSource);
    txtCompressedOutput->setText(texts.resetTarget);
}

namespace {

// One of the six dialog procedures: the dialog, then the field of the side the flag names.
void browseFor(CommonDialog &dialog, const Catalogue::DialogSpec &spec, bool save, short Decompress,
               QString &compressionField, QString &decompressionField)
{
    dialog.DialogTitle = spec.title;
    dialog.Filter = spec.filter;
    if (save)
        dialog.ShowSave();
    else
        dialog.ShowOpen();
    // The flag is 0 for the compression side and -1 for the decompression side; with any other
    // value the choice is dropped. The field takes the dialog's file name without a test for a
    // cancelled dialog, so callers have to cope with an empty one.
    if (Decompress == 0)
        compressionField = dialog.FileName;
    else if (Decompress == -1)
        decompressionField = dialog.FileName;
}

using Procedure = void (frmMain::*)(short);

Procedure inputProcedure(const QString &kind)
{
    if (kind == QLatin1String("ISO"))
        return &frmMain::BrowseForISOInput;
    if (kind == QLatin1String("CSO"))
        return &frmMain::BrowseForCSOInput;
    // Any kind other than "ISO" and "CSO" ends up at the DAX dialog, here and in
    // outputProcedure().
    return &frmMain::BrowseForDAXInput;
}

Procedure outputProcedure(const QString &kind)
{
    if (kind == QLatin1String("ISO"))
        return &frmMain::BrowseForISOOutput;
    if (kind == QLatin1String("CSO"))
        return &frmMain::BrowseForCSOOutput;
    return &frmMain::BrowseForDAXOutput;
}

} // namespace

void frmMain::BrowseForISOInput(short Decompress)
{
    // Both source fields are passed and the flag decides which one is written; the output
    // procedures below do the same with the two target fields.
    browseFor(CommonDialog1, Catalogue::inputDialog(QStringLiteral("ISO")), false, Decompress, compsource, decompsource);
}

void frmMain::BrowseForCSOInput(short Decompress)
{
    browseFor(CommonDialog1, Catalogue::inputDialog(QStringLiteral("CSO")), false, Decompress, compsource, decompsource);
}

void frmMain::BrowseForDAXInput(short Decompress)
{
    browseFor(CommonDialog1, Catalogue::inputDialog(QStringLiteral("DAX")), false, Decompress, compsource, decompsource);
}

void frmMain::BrowseForISOOutput(short Decompress)
{
    browseFor(CommonDialog1, Catalogue::outputDialog(QStringLiteral("ISO")), true, Decompress, comptarget, decomptarget);
}

void frmMain::BrowseForCSOOutput(short Decompress)
{
    browseFor(CommonDialog1, Catalogue::outputDialog(QStringLiteral("CSO")), true, Decompress, comptarget, decomptarget);
}

void frmMain::BrowseForDAXOutput(short Decompress)
{
    browseFor(CommonDialog1, Catalogue::outputDialog(QStringLiteral("DAX")), true, Decompress, comptarget, decomptarget);
}

void frmMain::convertextension(short Decompress)
{
    // Only the field: the caller shows it in the box afterwards.
    QString *field = Decompress == 0 ? &compsource : Decompress == -1 ? &decompsource : nullptr;
    // A flag other than 0 or -1 names no field, and an empty field has no extension to convert.
    if (!field || field->isEmpty())
        return;
    *field = TextRules::upperLastFour(*field);
}

// Adapts the compression boxes to the chosen job. It also runs when the same job is picked again
// and when a browse ended with an empty path, which is how the prompts come back.
void frmMain::cboCompressionFormat_Click()
{
    const Catalogue::Job *job = Catalogue::job(cboCompressionFormat->currentIndex());
    if (!job)
        return;
    const Catalogue::GroupTexts &texts = Catalogue::groupTexts(job->group);

    // The Change handler fills compsource during this assignment, so the steps below already see
    // the prompt.
    if (compsource.isEmpty())
        txtCompressInput->setText(texts.sourcePlaceholder);
    // The swaps below are case-sensitive, so the ending is raised first: a prompt ending in
    // "(*.iso)" has "iso)" as its last four characters and becomes "(*.ISO)".
    convertextension(0);
    // A text ending with ")" is taken for a prompt and gets the new job's pattern; a chosen path is reset.
    if (compsource.endsWith(QLatin1Char(')'))) {
        // Each assignment updates compsource through the Change handler, so the second swap works
        // on the result of the first.
        for (const Catalogue::Swap &swap : texts.sourceSwaps)
            txtCompressInput->setText(TextRules::replaceAll(compsource, swap.from, swap.to));
    } else {
        resetinput();
    }

    if (comptarget.isEmpty())
        txtCompressedOutput->setText(texts.targetPlaceholder);
    // After a reset this sees the text resetinput() has just written, since comptarget follows the
    // box.
    txtCompressedOutput->setText(TextRules::replaceAll(comptarget, texts.targetSwap.from, texts.targetSwap.to));
}

void frmMain::cboDecompressFormat_Click()
{
    const Catalogue::FormatTexts *texts = Catalogue::formatTexts(cboDecompressFormat->currentIndex());
    if (!texts)
        return;
    // Both boxes are overwritten without a look at their contents, so picking a format, even the
    // same one again, discards chosen paths.
    txtDecompressInput->setText(texts->sourcePlaceholder);
    txtDecompressOutput->setText(texts->targetPlaceholder);
}

void frmMain::txtCompressInput_Change()
{
    // Runs for typed text and for setText() alike, but not when the new text equals the old one.
    // Code that changes a field directly must therefore show it in the box itself.
    compsource = txtCompressInput->text();
}

void frmMain::txtCompressedOutput_Change()
{
    comptarget = txtCompressedOutput->text();
}

void frmMain::txtDecompressInput_Change()
{
    decompsource = txtDecompressInput->text();
}

void frmMain::txtDecompressOutput_Change()
{
    decomptarget = txtDecompressOutput->text();
}

// Asks for a source with the dialog of the job's group, shows it with its ending in upper case,
// and proposes a target derived from it.
void frmMain::cmdBrowseCompressedInput_Click()
{
    const Catalogue::Job *job = Catalogue::job(cboCompressionFormat->currentIndex());
    if (!job)
        return;
    const Catalogue::GroupTexts &texts = Catalogue::groupTexts(job->group);

    (this->*inputProcedure(texts.sourceDialog))(0);
    // Kept before the ending is raised, because on a case-sensitive file system the raised name
    // may not exist. The pair stored below lets a later run open the file under its real name.
    const QString picked = compsource;
    convertextension(0);
    m_pickedCompSource = {compsource, picked};
    txtCompressInput->setText(compsource);
    // With a swap from ".ISO" to ".CSO", "/a/game.ISO" proposes "/a/game.CSO". An empty source
    // proposes the empty text, which leads to the step for a cancelled dialog.
    comptarget = TextRules::proposal(compsource, texts.proposal.from, texts.proposal.to);
    txtCompressedOutput->setText(comptarget);
    // Cancelled: the job change puts the prompts back into both empty boxes.
    if (comptarget.isEmpty())
        cboCompressionFormat_Click();
}

void frmMain::cmdBrowseCompressedOutput_Click()
{
    // Every prompt the source box can show counts as no source, as in the Compress check.
    if (Catalogue::noCompressSource().contains(compsource)) {
        m_services.messageBox(this, Catalogue::Msg::selectSourceFirst, MessageIcon::Information);
        return;
    }
    const Catalogue::Job *job = Catalogue::job(cboCompressionFormat->currentIndex());
    if (!job)
        return;

    (this->*outputProcedure(Catalogue::groupTexts(job->group).targetDialog))(0);
    txtCompressedOutput->setText(comptarget);
    if (comptarget.isEmpty())
        cboCompressionFormat_Click();
}

void frmMain::cmdBrowseUncompressInput_Click()
{
    const Catalogue::FormatTexts *texts = Catalogue::formatTexts(cboDecompressFormat->currentIndex());
    if (!texts)
        return;

    (this->*inputProcedure(texts->sourceDialog))(-1);
    // As on the compression side, the real name is saved before the shown one is changed. There is
    // no return to the prompts here: an empty choice leaves both boxes empty, and
    // cmdDecompress_Click() counts the empty text as nothing chosen.
    const QString picked = decompsource;
    convertextension(-1);
    m_pickedDecompSource = {decompsource, picked};
    txtDecompressInput->setText(decompsource);
    decomptarget = TextRules::proposal(decompsource, texts->proposal.from, texts->proposal.to);
    txtDecompressOutput->setText(decomptarget);
}

void frmMain::cmdBrowseUncompressOutput_Click()
{
    // Decompression ends in an ISO image for both formats, so the format list is not consulted.
    // The flag -1 sends the choice to decomptarget, which is then shown.
    BrowseForISOOutput(-1);
    txtDecompressOutput->setText(decomptarget);
}

void frmMain::lblShowHelp_Click()
{
    // Load: one help window for the whole program, without an owner. Show: modeless, in front.
    if (!m_helpWindow)
        m_helpWindow = new frmAbout;
    // For a help window that is already open, show() changes nothing; the next two calls bring it
    // to the front.
    m_helpWindow->show();
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
}

void frmMain::lblshowHelp2_Click()
{
    lblShowHelp_Click(); // the two links differ only in caption and place
}

void frmMain::paintEvent(QPaintEvent *)
{
    FormLook::paintBackground(this);
}

QString frmMain::PickedSource::pathFor(const QString &field) const
{
    // With shown "game.ISO" and picked "game.iso", an untouched field gives "game.iso". Once the
    // user edits the box the texts differ and the field is taken as typed. An empty shown text
    // means nothing was picked.
    return !shown.isEmpty() && field == shown ? picked : field;
}

void frmMain::connectCommands()
{
    connect(cmdCompress, &QPushButton::clicked, this, [this] { cmdCompress_Click(); });
    connect(cmdDecompress, &QPushButton::clicked, this, [this] { cmdDecompress_Click(); });
}

bool frmMain::compressdax(short UseTempFile)
{
    // The four stage methods share one signature so that the button handlers can keep them in
    // tables of member pointers.
    return runCompressor(CommandLines::Procedure::compressdax, UseTempFile);
}

bool frmMain::compressciso(short UseTempFile)
{
    return runCompressor(CommandLines::Procedure::compressciso, UseTempFile);
}

bool frmMain::decompressciso(short UseTempFile)
{
    return runDecompressor(CommandLines::Procedure::decompressciso, UseTempFile);
}

bool frmMain::decompressdax(short UseTempFile)
{
    return runDecompressor(CommandLines::Procedure::decompressdax, UseTempFile);
}

// Runs the compressor on the chosen source or, when staged, on the temporary image that
// runDecompressor() left. A staged run clears the temporary folder and gives up its lock whether
// the tool succeeded or not.
bool frmMain::runCompressor(CommandLines::Procedure procedure, short UseTempFile)
{
    CommandLines::Stage stage;
    stage.procedure = procedure;
    stage.levelIndex = cboCompressionLevel->currentIndex();
    stage.jobIndex = cboCompressionFormat->currentIndex();
    // Callers pass -1 for a staged run and 0 for a direct one; every value but 0 counts as staged.
    stage.staged = UseTempFile != 0;
    const QString folder = stage.staged ? m_services.tempFolder() : QString();
    if (stage.staged)
        stage.tempImage = TempFolder::imagePath(folder);
    else
        stage.source = m_pickedCompSource.pathFor(compsource);
    stage.target = comptarget;
    QString commandLine = CommandLines::build(stage);

    bool ok = ToolStage(m_services, this).run(commandLine, CommandLines::toolName(procedure), stage.target);
    if (stage.staged) {
        // A failed clean-up is reported, but the new image is there: the job is still complete.
        removeTempImage(folder);
        // Released after the clean-up, so that another copy cannot start in the folder while this
        // one is still deleting from it.
        m_tempLock.reset();
    }
    return ok;
}

// Decompresses to the chosen target or, when staged, to the temporary image. A staged success
// leaves the folder, the image and the held lock to the compressor that follows; each staged
// failure gives the lock back.
bool frmMain::runDecompressor(CommandLines::Procedure procedure, short UseTempFile)
{
    CommandLines::Stage stage;
    stage.procedure = procedure;
    stage.staged = UseTempFile != 0;
    // In a staged run runConversion() has lent both values from the compression side, so this is
    // the compression source.
    stage.source = m_pickedDecompSource.pathFor(decompsource);
    const QString tool = CommandLines::toolName(procedure);
    if (!stage.staged) {
        stage.target = decomptarget;
        QString commandLine = CommandLines::build(stage);
        return ToolStage(m_services, this).run(commandLine, tool, stage.target);
    }

    const QString folder = m_services.tempFolder();
    stage.tempImage = TempFolder::imagePath(folder);
    QString commandLine = CommandLines::build(stage);

    // The window stays on the screen through these checks: nothing has run yet.
    const QString &folderError = procedure == CommandLines::Procedure::decompressciso
        ? Catalogue::Msg::cisoFolderError : Catalogue::Msg::daxFolderError;
    QString failedParent;
    int parentError = 0;
    // The parent has to exist before the lock and the folder are asked for; on failure it reports
    // which folder could not be made and the system's error number.
    if (!TempFolder::ensureParent(folder, &failedParent, &parentError)) {
        m_services.messageBox(this,
                              Catalogue::Msg::tempParentNotMade.arg(failedParent, folder,
                                                                    qt_error_string(parentError)),
                              MessageIcon::Critical);
        return false;
    }
    if (!m_tempLock)
        m_tempLock = std::make_unique<TempFolderLock>(folder);
    // The lock comes before the folder is created, so two copies do not both set up a conversion
    // in it. A refusal because another copy is busy gets a text of its own; any other gets the
    // folder text.
    if (!m_tempLock->tryAcquire()) {
        // Deleting the folder, as the folder texts suggest, would break the other copy's conversion.
        const QString text = m_tempLock->wasBusy() ? Catalogue::Msg::tempFolderBusy.arg(folder) : folderError.arg(folder);
        m_tempLock.reset();
        m_services.messageBox(this, text, MessageIcon::Critical);
        return false;
    }
    try {
        // An access error gets the folder text of the format, any other error its own description.
        // The lock is dropped first, so it is not held while the message waits for the user.
        fsobjAccess().CreateFolder(folder);
    } catch (const PlatformError &e) {
        m_tempLock.reset();
        m_services.messageBox(this, e.Number() == PlatformError::PathFileAccessError ? folderError.arg(folder)
                                                                                      : e.Description(),
                              MessageIcon::Critical);
        return false;
    }

    bool ok = ToolStage(m_services, this).run(commandLine, tool, stage.tempImage);
    // A tool can report success and still write nothing; the second stage would then have no image
    // to read, so this counts as a failure.
    if (ok && !ToolStage::present(stage.tempImage)) {
        m_services.messageBox(this, Catalogue::Msg::toolWroteNoImage.arg(tool, stage.tempImage),
                              MessageIcon::Critical);
        ok = false;
    }
    if (!ok) {
        // The folder is this stage's own; a failed run already removed the image it began.
        TempFolder::removeIfEmpty(folder);
        m_tempLock.reset();
    }
    return ok;
}

void frmMain::removeTempImage(const QString &folder)
{
    // Cleared when the deletion throws, so that one message covers both a stuck image and a folder
    // that could not be removed.
    bool imageGone = true;
    try {
        const QString image = TempFolder::imagePath(folder);
        // An image that is already gone is no error; only the folder is then left to remove.
        if (ToolStage::present(image))
            fsobjAccess().DeleteFile(image);
    } catch (const PlatformError &) {
        imageGone = false;
    }
    // A failed image deletion leaves the folder untried.
    if (!imageGone || !TempFolder::removeIfEmpty(folder))
        m_services.messageBox(this, Catalogue::Msg::cantDeleteTemp, MessageIcon::Critical);
}

// Returns true, after telling the user why, when the paths must not be used. It takes the source
// both as its box shows it and as it is really named, and is called before any tool starts.
bool frmMain::refusePaths(const QString &shownSource, const QString &source, const QString &target)
{
    // The real name is needed to compare the files themselves, as the shown spelling may not exist
    // on disk. With "a.iso" shown as "a.ISO", a target that links to the file is recognised only
    // through "a.iso".
    if (ToolStage::sameImage(shownSource, target) || ToolStage::sameImage(source, target)) {
        m_services.messageBox(this, Catalogue::Msg::targetIsSource, MessageIcon::Critical);
        return true;
    }
    // A tool would write over the temporary image or the clean-up delete what it wrote.
    const QString folder = m_services.tempFolder();
    // Each pair holds the text for the message and the path to test. A target has no second
    // spelling, so it stands for both.
    const std::pair<const QString &, const QString &> items[] = {{shownSource, source}, {target, target}};
    for (const auto &[shown, path] : items) {
        if (TempFolder::holds(folder, path)) {
            m_services.messageBox(this, Catalogue::Msg::inTempFolder.arg(shown, folder), MessageIcon::Critical);
            return true;
        }
    }
    return false;
}

// Runs both stages of a job through the temporary image. The decompressor reads the decompression
// side's fields, so the compression source is lent to them for the run and their own values are
// put back afterwards.
bool frmMain::runConversion(bool (frmMain::*first)(short), bool (frmMain::*second)(short))
{
    // Only the field changes, not the box; that is why the box can supply the old value again at
    // the end.
    decompsource = compsource;
    const PickedSource decompressionPick = m_pickedDecompSource;
    m_pickedDecompSource = m_pickedCompSource;
    short UseTempFile = -1;
    bool ok = (this->*first)(UseTempFile);
    if (ok) {
        UseTempFile = -1;
        // Reached only when the first stage left an image. If it failed, it has already told the
        // user and cleaned up.
        ok = (this->*second)(UseTempFile);
    }
    // Each stage drops the lock on its own way out, so this usually finds nothing to release;
    // resetting an empty pointer does nothing.
    m_tempLock.reset();
    // The decompression panel shows its own source; a later Decompress must read that one.
    decompsource = txtDecompressInput->text();
    m_pickedDecompSource = decompressionPick;
    return ok;
}

void frmMain::cmdCompress_Click()
{
    if (Catalogue::noCompressSource().contains(compsource)) {
        m_services.messageBox(this, Catalogue::Msg::selectSource, MessageIcon::Critical);
        return;
    }
    if (Catalogue::noCompressTarget().contains(comptarget)) {
        m_services.messageBox(this, Catalogue::Msg::selectTarget, MessageIcon::Critical);
        return;
    }
    // Checked before the job is looked up and before any folder or file is touched, so a refusal
    // leaves everything as it was.
    if (refusePaths(compsource, m_pickedCompSource.pathFor(compsource), comptarget))
        return;
    const Catalogue::Job *job = Catalogue::job(cboCompressionFormat->currentIndex());
    if (!job)
        return;

    // By job group: direct jobs have no first stage.
    struct Route { Catalogue::JobGroup group; bool (frmMain::*first)(short); bool (frmMain::*second)(short); };
    static const Route routes[] = {
        {Catalogue::JobGroup::IsoToDax, nullptr, &frmMain::compressdax},
        {Catalogue::JobGroup::IsoToCso, nullptr, &frmMain::compressciso},
        {Catalogue::JobGroup::CsoToDax, &frmMain::decompressciso, &frmMain::compressdax},
        {Catalogue::JobGroup::DaxToCso, &frmMain::decompressdax, &frmMain::compressciso},
    };
    for (const Route &route : routes) {
        if (route.group != job->group)
            continue;
        short UseTempFile = 0;
        // A direct job passes 0 and goes straight from source to target; a job with a first stage
        // leaves the flags to runConversion().
        const bool ok = route.first ? runConversion(route.first, route.second) : (this->*route.second)(UseTempFile);
        // A failure needs no message here, since the stage that failed has already shown one.
        if (ok)
            m_services.messageBox(this, Catalogue::Msg::compressionComplete, MessageIcon::Information);
        return;
    }
}

void frmMain::cmdDecompress_Click()
{
    if (Catalogue::noDecompressSource().contains(txtDecompressInput->text())) {
        m_services.messageBox(this, Catalogue::Msg::selectDecompressSource, MessageIcon::Critical);
        return;
    }
    if (Catalogue::noDecompressTarget().contains(txtDecompressOutput->text())) {
        m_services.messageBox(this, Catalogue::Msg::selectDecompressTarget, MessageIcon::Critical);
        return;
    }
    if (refusePaths(decompsource, m_pickedDecompSource.pathFor(decompsource), decomptarget))
        return;
    // By decompression format index.
    static bool (frmMain::*const procedures[])(short) = {&frmMain::decompressdax, &frmMain::decompressciso};
    // Index 0 is "Dax Format" and 1 is "CISO Format", so the table above must keep the order of
    // Catalogue::decompressFormats(). With no format chosen the index is -1 and nothing runs.
    const int format = cboDecompressFormat->currentIndex();
    if (format < 0 || format >= int(std::size(procedures)))
        return;
    // Zero means a direct run: the tool writes the chosen target itself, without the temporary
    // folder or its lock.
    short UseTempFile = 0;
    if ((this->*procedures[format])(UseTempFile))
        m_services.messageBox(this, Catalogue::Msg::decompressionComplete, MessageIcon::Information);
}
