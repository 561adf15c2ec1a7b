#include "frmMain.h"

#include "Catalogue.h"
#include "MainLayout.h"
#include "PlatformServices.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmMain::frmMain(PlatformServices &services, QWidget *parent)
    : QWidget(parent), CommonDialog1(services, this), m_services(services)
{
    Form_Initialize();
    createControls();
    connectControls();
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

void frmMain::createControls()
{
    setFixedSize(MainLayout::px(MainLayout::clientWidth), MainLayout::px(MainLayout::clientHeight));
    for (const ControlSpec &spec : MainLayout::controls()) {
        QWidget *w = nullptr;
        switch (spec.kind) {
        case ControlSpec::Kind::Label:
        case ControlSpec::Kind::HelpLink: {
            auto *label = new QLabel(spec.text, this);
            label->setAlignment(spec.alignment | Qt::AlignVCenter);
            w = label;
            break;
        }
        case ControlSpec::Kind::PathBox:
            w = new QLineEdit(spec.text, this);
            break;
        case ControlSpec::Kind::List:
            w = new QComboBox(this);
            break;
        case ControlSpec::Kind::Button:
            w = new QPushButton(spec.text, this);
            break;
        }
        w->setObjectName(QString::fromLatin1(spec.name));
        w->setGeometry(MainLayout::px(spec.left), MainLayout::px(spec.top),
                       MainLayout::px(spec.width), MainLayout::px(spec.height));
    }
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

    for (const Catalogue::Job &job : Catalogue::jobs())
        cboCompressionFormat->addItem(job.itemText);
    cboCompressionLevel->addItems(Catalogue::levelItems());
    cboDecompressFormat->addItems(Catalogue::decompressFormats());
    for (QComboBox *list : {cboCompressionFormat, cboCompressionLevel, cboDecompressFormat})
        list->setCurrentIndex(-1);
}

void frmMain::connectControls()
{
}

void frmMain::setListIndex(QComboBox *list, int index)
{
    list->setCurrentIndex(index);
}

void frmMain::Form_Load()
{
}

void frmMain::resetinput() {}
void frmMain::BrowseForISOInput(short) {}
void frmMain::BrowseForCSOInput(short) {}
void frmMain::BrowseForDAXInput(short) {}
void frmMain::BrowseForISOOutput(short) {}
void frmMain::BrowseForCSOOutput(short) {}
void frmMain::BrowseForDAXOutput(short) {}
void frmMain::convertextension(short) {}
bool frmMain::compressdax(short) { return false; }
bool frmMain::compressciso(short) { return false; }
bool frmMain::decompressciso(short) { return false; }
bool frmMain::decompressdax(short) { return false; }
void frmMain::cboCompressionFormat_Click() {}
void frmMain::cboDecompressFormat_Click() {}
void frmMain::txtCompressInput_Change() {}
void frmMain::txtCompressedOutput_Change() {}
void frmMain::txtDecompressInput_Change() {}
void frmMain::txtDecompressOutput_Change() {}
void frmMain::cmdBrowseCompressedInput_Click() {}
void frmMain::cmdBrowseCompressedOutput_Click() {}
void frmMain::cmdBrowseUncompressInput_Click() {}
void frmMain::cmdBrowseUncompressOutput_Click() {}
void frmMain::cmdCompress_Click() {}
void frmMain::cmdDecompress_Click() {}
void frmMain::lblShowHelp_Click() {}
void frmMain::lblshowHelp2_Click() {}
