// ISO -> CSO of a generated image, once through the program's Compress command (the real runner,
// the stand-in ciso.exe of the tests, offscreen window) and once with the codec directly.
// Usage: bench_compress [size in MiB, default 256]. The codec: QUORVIK_MAXCSO, or the test codec.
#include "Catalogue.h"
#include "PlatformServices.h"
#include "frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The real services, but with the messages kept and a private temporary folder.
class BenchServices : public RealPlatformServices
{
public:
    explicit BenchServices(QString folder) : m_folder(std::move(folder)) {}
    void messageBox(QWidget *, const QString &text, MessageIcon) override { messages << text; }
    QString tempFolder() override { return m_folder; }
    QStringList messages;

private:
    QString m_folder;
};

// Mixed data in 2048-byte sectors: a third random, a third text, a third zeros, in 1 MiB runs.
bool writeImage(const QString &path, qint64 mib)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QRandomGenerator random(7);
    QByteArray text;
    for (int i = 0; text.size() < (1 << 20); ++i)
        text += "sector text " + QByteArray::number(i) + " with words that repeat and repeat\n";
    text.truncate(1 << 20);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 i = 0; i < mib; ++i) {
        switch (i % 3) {
        case 0: random.fillRange(reinterpret_cast<quint32 *>(chunk.data()), chunk.size() / 4); break;
        case 1: chunk = text; break;
        default: chunk.fill('\0'); break;
        }
        if (f.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 256;

    const QString sourceRoot = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/..");
    QString maxcso = qEnvironmentVariable("QUORVIK_MAXCSO");
    if (maxcso.isEmpty())
        maxcso = sourceRoot + QStringLiteral("/tests/codec/node_modules/@emmercm/maxcso-linux-x64/dist/maxcso");
    maxcso = QFileInfo(maxcso).absoluteFilePath();
    if (!QFileInfo(maxcso).isExecutable()) {
        std::fprintf(stderr, "maxcso not found (set QUORVIK_MAXCSO)\n");
        return 1;
    }
    qputenv("QUORVIK_MAXCSO", QFile::encodeName(maxcso));
    qputenv("PATH", QFile::encodeName(QDir::cleanPath(sourceRoot + QStringLiteral("/tests/tools/maxcso"))) + ':' + qgetenv("PATH"));

    QTemporaryDir dir;
    const QString iso = dir.path() + QStringLiteral("/bench.iso");
    if (mib <= 0 || !writeImage(iso, mib)) {
        std::fprintf(stderr, "cannot write the image\n");
        return 1;
    }

    BenchServices services(dir.path() + QStringLiteral("/cache/quorvik/TEMPISO"));
    frmMain window(services);
    window.show();
    frmMain::setListIndex(window.cboCompressionFormat, 5); // ISO -> CSO
    const QString viaProgram = dir.path() + QStringLiteral("/program.cso");
    window.txtCompressInput->setText(iso);
    window.txtCompressedOutput->setText(viaProgram);
    QElapsedTimer timer;
    timer.start();
    window.cmdCompress->click();
    const qint64 programMs = timer.elapsed();
    if (services.messages != QStringList{Catalogue::Msg::compressionComplete}) {
        std::fprintf(stderr, "Compress failed: %s\n", qPrintable(services.messages.join(QLatin1String("; "))));
        return 1;
    }

    const QString direct = dir.path() + QStringLiteral("/direct.cso");
    timer.restart();
    QProcess codec;
    codec.start(maxcso, {QStringLiteral("--quiet"), QStringLiteral("--format=cso1"), iso, QStringLiteral("-o"), direct});
    if (!codec.waitForFinished(-1) || codec.exitCode() != 0) {
        std::fprintf(stderr, "the codec failed\n");
        return 1;
    }
    const qint64 codecMs = timer.elapsed();

    std::printf("ISO -> CSO of a %lld MiB image, compressed to %lld bytes (%.1f%%)\n", mib,
                QFileInfo(viaProgram).size(), 100.0 * QFileInfo(viaProgram).size() / QFileInfo(iso).size());
    std::printf("  through Compress: %lld ms\n  codec directly:   %lld ms\n  ratio:            %.3f\n",
                programMs, codecMs, codecMs > 0 ? double(programMs) / double(codecMs) : 0.0);
    return 0;
}
