#pragma once

#include "CommonDialog.h"
#include "FileSystemObject.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class frmAbout;

class PlatformServices;
class QComboBox;
class TempFolderLock;
namespace CommandLines { enum class Procedure; }
class QLabel;
class QLineEdit;
class QPushButton;

// The main window: the compression and decompression panels.
class frmMain : public QWidget
{
    Q_OBJECT

public:
    explicit frmMain(PlatformServices &services, QWidget *parent = nullptr);
    ~frmMain() override;

    // Path fields: each follows its box through the box's Change handler.
    QString compsource;
    QString comptarget;
    QString decompsource;
    QString decomptarget;

    // Controls, by their design names.
    QLineEdit *txtCompressInput = nullptr;
    QLineEdit *txtCompressedOutput = nullptr;
    QLineEdit *txtDecompressInput = nullptr;
    QLineEdit *txtDecompressOutput = nullptr;
    QComboBox *cboCompressionFormat = nullptr;
    QComboBox *cboCompressionLevel = nullptr;
    QComboBox *cboDecompressFormat = nullptr;
    QPushButton *cmdBrowseCompressedInput = nullptr;
    QPushButton *cmdBrowseCompressedOutput = nullptr;
    QPushButton *cmdBrowseUncompressInput = nullptr;
    QPushButton *cmdBrowseUncompressOutput = nullptr;
    QPushButton *cmdCompress = nullptr;
    QPushButton *cmdDecompress = nullptr;
    QLabel *lblShowHelp = nullptr;
    QLabel *lblshowHelp2 = nullptr;
    CommonDialog CommonDialog1;

    FileSystemObject &fsobjAccess();

    // Procedures.
    void resetinput();
    void BrowseForISOInput(short Decompress);
    void BrowseForCSOInput(short Decompress);
    void BrowseForDAXInput(short Decompress);
    void BrowseForISOOutput(short Decompress);
    void BrowseForCSOOutput(short Decompress);
    void BrowseForDAXOutput(short Decompress);
    void convertextension(short Decompress);
    // Pipelines return false when the stage failed (and was reported).
    bool compressdax(short UseTempFile);
    bool compressciso(short UseTempFile);
    bool decompressciso(short UseTempFile);
    bool decompressdax(short UseTempFile);

    // Event handlers.
    void cboCompressionFormat_Click();
    void cboDecompressFormat_Click();
    void txtCompressInput_Change();
    void txtCompressedOutput_Change();
    void txtDecompressInput_Change();
    void txtDecompressOutput_Change();
    void cmdBrowseCompressedInput_Click();
    void cmdBrowseCompressedOutput_Click();
    void cmdBrowseUncompressInput_Click();
    void cmdBrowseUncompressOutput_Click();
    void cmdCompress_Click();
    void cmdDecompress_Click();
    void lblShowHelp_Click();
    void lblshowHelp2_Click();

    // The forms toolkit's rule: setting ListIndex from code selects the item and raises Click.
    static void setListIndex(QComboBox *list, int index);

private:
    void Form_Initialize();
    void Form_Load();
    void createControls();
    void connectControls();
    void paintEvent(QPaintEvent *event) override;

    // The one help window while it is open; null once it has been closed.
    QPointer<frmAbout> m_helpWindow;

    // The Compress and Decompress buttons.
    void connectCommands();
    // The shared course of the pipeline procedures.
    bool runCompressor(CommandLines::Procedure procedure, short UseTempFile);
    bool runDecompressor(CommandLines::Procedure procedure, short UseTempFile);
    void removeTempImage(const QString &folder);
    // True, after telling the user, when the target names the source or a path of the job lies
    // in the temporary folder. source is the file the tools read for the shown source.
    bool refusePaths(const QString &shownSource, const QString &source, const QString &target);
    bool runConversion(bool (frmMain::*first)(short), bool (frmMain::*second)(short));

    // A source picked in a dialog. Its box shows the path with the last four characters in upper
    // case; while the box still shows that text, the tools read the file the dialog returned.
    struct PickedSource
    {
        QString shown;
        QString picked;
        QString pathFor(const QString &field) const;
    };
    PickedSource m_pickedCompSource;
    PickedSource m_pickedDecompSource;

    PlatformServices &m_services;
    std::unique_ptr<FileSystemObject> fsobj;
    // Held from a conversion's first stage to the end of its clean-up.
    std::unique_ptr<TempFolderLock> m_tempLock;
};
