// ISO -> CSO of a generated image through the program's Compress command (the real runner, the
// stand-in ciso.exe of the tests, offscreen window) and with the codec directly, over several
// rounds that alternate which way goes first, so a noisy machine hits both ways alike.
// Usage: bench_compress [size in MiB, default 256 [rounds, default 3]].
// The codec: QUORVIK_MAXCSO, or the test codec.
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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The real services, but with the messages kept and a private temporary folder.
class BenchServices : public RealPlatformServices
{
public:
    explicit BenchServices(QString folder) : m_folder(std::move(folder)) {}
    // Keeping the texts instead of showing them needs nobody to dismiss a box, and throughCompress
    // compares the list afterwards to tell success from failure.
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
    // The loop overshoots 1 MiB by at most part of a line; the truncation brings text to exactly
    // the chunk size, which case 1 below relies on when it replaces chunk.
    for (int i = 0; text.size() < (1 << 20); ++i)
        text += "sector text " + QByteArray::number(i) + " with words that repeat and repeat\n";
    text.truncate(1 << 20);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 i = 0; i < mib; ++i) {
        // 256 runs give 86 random, 85 text and 85 zero ones. After case 1 chunk shares its buffer
        // with text; the fill in the next run detaches it first, so text stays intact.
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

// Takes a copy, since sorting would otherwise disturb the caller's round order. The list must not
// be empty. For 30, 10, 20 it returns 20; for 10 and 21 it returns 31 / 2, cut to 15 whole
// milliseconds.
qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double ratio(qint64 a, qint64 b)
{
    return b > 0 ? double(a) / double(b) : 0.0;
}

} // namespace

int main(int argc, char *argv[])
{
    // QApplication picks its platform plugin when it is constructed, so the default has to be in
    // the environment before that; a value set by the user wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 mib = argc > 1 ? std::atoll(argv[1]) : 256;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    // atoll and atoi return 0 for text that is not a number, so this check catches that as well.
    // Later code relies on rounds > 0 for non-empty result lists.
    if (mib <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: %s [MiB [rounds]]   (both > 0, default 256 and 3)\n", argv[0]);
        return 2;
    }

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
    if (!writeImage(iso, mib)) {
        std::fprintf(stderr, "cannot write the image\n");
        return 1;
    }

    BenchServices services(dir.path() + QStringLiteral("/cache/quorvik/TEMPISO"));
    frmMain window(services);
    window.show();
    // The 5 is a position in Catalogue::jobs(); reordering that table would make the benchmark
    // measure another job.
    frmMain::setListIndex(window.cboCompressionFormat, 5); // ISO -> CSO
    window.txtCompressInput->setText(iso);
    const QString viaProgram = dir.path() + QStringLiteral("/program.cso");
    const QString direct = dir.path() + QStringLiteral("/direct.cso");

    // Each way writes a fresh target, so neither meets the other's file or its own from before.
    auto throughCompress = [&](qint64 &ms) {
        QFile::remove(viaProgram);
        services.messages.clear();
        window.txtCompressedOutput->setText(viaProgram);
        QElapsedTimer timer;
        timer.start();
        // click() runs the directly connected handler before it returns; the time and the message
        // check both count on the conversion being over by then.
        window.cmdCompress->click();
        ms = timer.elapsed();
        // Exactly one message, the completion text, counts as success; silence or an additional
        // message is a failure.
        if (services.messages != QStringList{Catalogue::Msg::compressionComplete}) {
            std::fprintf(stderr, "Compress failed: %s\n", qPrintable(services.messages.join(QLatin1String("; "))));
            return false;
        }
        return true;
    };
    auto codecDirectly = [&](qint64 &ms) {
        QFile::remove(direct);
        QElapsedTimer timer;
        timer.start();
        QProcess codec;
        codec.start(maxcso, {QStringLiteral("--quiet"), QStringLiteral("--format=cso1"), iso, QStringLiteral("-o"), direct});
        // The -1 lifts the default limit of 30 seconds, which a large image could exceed. A codec
        // that cannot be started also ends here, because the wait then returns false.
        if (!codec.waitForFinished(-1) || codec.exitStatus() != QProcess::NormalExit || codec.exitCode() != 0) {
            std::fprintf(stderr, "the codec failed\n");
            return false;
        }
        ms = timer.elapsed();
        return true;
    };

    std::printf("ISO -> CSO of a %lld MiB image, %d rounds\n", mib, rounds);
    std::vector<qint64> programMs, codecMs;
    for (int round = 1; round <= rounds; ++round) {
        qint64 p = 0, c = 0;
        const bool compressFirst = round % 2 == 1;
        // The && skips the second way when the first has failed. Odd rounds start with Compress,
        // so the default of three rounds runs it first twice.
        const bool ok = compressFirst ? throughCompress(p) && codecDirectly(c) : codecDirectly(c) && throughCompress(p);
        if (!ok)
            return 1;
        programMs.push_back(p);
        codecMs.push_back(c);
        std::printf("  round %d (%s first): through Compress %lld ms, codec directly %lld ms, ratio %.3f\n", round,
                    compressFirst ? "Compress" : "codec", p, c, ratio(p, c));
        std::fflush(stdout);
    }

    // The two minima can come from different rounds, so their ratio need not match any round
    // printed above.
    const qint64 programBest = *std::min_element(programMs.begin(), programMs.end());
    const qint64 codecBest = *std::min_element(codecMs.begin(), codecMs.end());
    const qint64 programMedian = median(programMs), codecMedian = median(codecMs);
    // The target is removed only at the start of a pass, so the file of the last round is still
    // there to be measured.
    std::printf("compressed to %lld bytes (%.1f%%)\n", QFileInfo(viaProgram).size(),
                100.0 * QFileInfo(viaProgram).size() / QFileInfo(iso).size());
    std::printf("  fastest: through Compress %lld ms, codec directly %lld ms, ratio %.3f\n", programBest, codecBest,
                ratio(programBest, codecBest));
    std::printf("  median:  through Compress %lld ms, codec directly %lld ms, ratio %.3f\n", programMedian,
                codecMedian, ratio(programMedian, codecMedian));
    return 0;
}
