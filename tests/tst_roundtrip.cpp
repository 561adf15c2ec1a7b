#include "Catalogue.h"
#include "execCMD.h"
#include "frmMain.h"
#include "testsupport.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtTest>

// Real runs: the real runner starts stand-ins named ciso.exe and daxcr.exe that do their work
// with maxcso, and every result is decompressed again and compared with the source image.
class tst_roundtrip : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_maxcso;
    QString m_images; // a folder with a blank in its name
    QString m_iso, m_cso, m_dax;
    QString m_records;
    QByteArray m_oldPath;
    const QString m_title = QStringLiteral("Quorvik v1.1 - Created by Ostrevin");

    bool codec(const QStringList &args)
    {
        QProcess p;
        p.start(m_maxcso, QStringList{QStringLiteral("--quiet")} + args);
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The image a compressed file holds, decompressed by the codec itself.
    QByteArray unpacked(const QString &compressed)
    {
        const QString out = compressed + QStringLiteral(".check.iso");
        QFile::remove(out);
        if (!codec({QStringLiteral("--decompress"), compressed, QStringLiteral("-o"), out}))
            return QByteArray();
        return contents(out);
    }

    void useRealRunner(RecordingServices &services, const QString &tempParent)
    {
        services.runner = [](QString &line) { return execCMD::runcommand(line); };
        services.tempFolderPath = tempParent + QStringLiteral("/quorvik/TEMPISO");
    }

    // Each run's tool and items, as the stand-ins saw them.
    QList<QStringList> takeRecords()
    {
        QList<QStringList> runs;
        for (const TestSupport::RecordedRun &run : TestSupport::recordedRuns(m_records))
            runs << (QStringList{QFileInfo(run.argv0).fileName()} + run.args);
        QFile::remove(m_records);
        return runs;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_maxcso = qEnvironmentVariable("QUORVIK_MAXCSO");
        if (m_maxcso.isEmpty())
            m_maxcso = TestSupport::toolsDir() + QStringLiteral("/../codec/node_modules/@emmercm/maxcso-linux-x64/dist/maxcso");
        m_maxcso = QFileInfo(m_maxcso).absoluteFilePath();
        if (!QFileInfo(m_maxcso).isExecutable())
            QSKIP("the test codec maxcso is not installed");
        const QString genisoimage = QStandardPaths::findExecutable(QStringLiteral("genisoimage"));
        if (genisoimage.isEmpty())
            QSKIP("genisoimage is not installed");
        qputenv("QUORVIK_MAXCSO", QFile::encodeName(m_maxcso));
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(TestSupport::toolsDir() + QStringLiteral("/maxcso:")) + m_oldPath);
        m_records = m_dir.path() + QStringLiteral("/records.jsonl");
        qputenv("RECORD_ARGS_FILE", QFile::encodeName(m_records));

        // A few hundred KB of varied data: random, text and empty blocks.
        const QString tree = m_dir.path() + QStringLiteral("/tree");
        QVERIFY(QDir().mkpath(tree + QStringLiteral("/sub")));
        QRandomGenerator random(20240601);
        QByteArray noise(300 * 1024, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        QByteArray text;
        for (int i = 0; text.size() < 200 * 1024; ++i)
            text += "line " + QByteArray::number(i) + " of a disc image that compresses well\n";
        const std::pair<const char *, QByteArray> files[] = {
            {"noise.bin", noise}, {"sub/text.txt", text}, {"sub/zeros.bin", QByteArray(64 * 1024, '\0')}};
        for (const auto &[name, data] : files) {
            QFile f(tree + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(data);
        }
        m_images = m_dir.path() + QStringLiteral("/my images");
        QVERIFY(QDir().mkpath(m_images));
        m_iso = m_images + QStringLiteral("/game.iso");
        QCOMPARE(QProcess::execute(genisoimage, {QStringLiteral("-quiet"), QStringLiteral("-o"), m_iso, tree}), 0);
        m_cso = m_images + QStringLiteral("/game.cso");
        m_dax = m_images + QStringLiteral("/game.dax");
        QVERIFY(codec({QStringLiteral("--format=cso1"), m_iso, QStringLiteral("-o"), m_cso}));
        QVERIFY(codec({QStringLiteral("--format=dax"), m_iso, QStringLiteral("-o"), m_dax}));
    }

    void cleanupTestCase()
    {
        if (!m_oldPath.isNull())
            qputenv("PATH", m_oldPath);
    }

    void everyJob_data()
    {
        QTest::addColumn<int>("job");
        QTest::addColumn<QStringList>("options"); // daxcr.exe's options after -l9
        const char *nc[][3] = {{}, {"-a"}, {"-a", "-v"}, {"-a", "-s"}, {"-a", "-v", "-s"}};
        for (int job = 0; job < 12; ++job) {
            QStringList options;
            if (job <= 4 || (job >= 6 && job <= 10))
                for (const char *o : nc[job <= 4 ? job : job - 6])
                    if (o)
                        options << QLatin1String(o);
            QTest::addRow("job %d", job) << job << options;
        }
    }

    void everyJob()
    {
        QFETCH(int, job);
        QFETCH(QStringList, options);
        const Catalogue::Job *info = Catalogue::job(job);
        const bool toDax = info->group == Catalogue::JobGroup::IsoToDax || info->group == Catalogue::JobGroup::CsoToDax;
        const QString source = info->group == Catalogue::JobGroup::CsoToDax ? m_cso
                             : info->group == Catalogue::JobGroup::DaxToCso ? m_dax : m_iso;
        const QString target = m_images + QStringLiteral("/job %1 ゲーム.%2").arg(job).arg(toDax ? "dax" : "cso");

        RecordingServices services;
        useRealRunner(services, m_dir.path() + QStringLiteral("/cache dir"));
        frmMain w(services);
        w.show();
        frmMain::setListIndex(w.cboCompressionFormat, job);
        w.txtCompressInput->setText(source);
        w.txtCompressedOutput->setText(target);
        QTest::mouseClick(w.cmdCompress, Qt::LeftButton);

        QCOMPARE(services.messageTexts(), QStringList{Catalogue::Msg::compressionComplete});
        QVERIFY(unpacked(target) == contents(m_iso));
        QVERIFY(!QFileInfo::exists(services.tempFolderPath));

        const QString temp = services.tempFolderPath + QStringLiteral("/temp.iso");
        const QStringList dax = QStringList{QStringLiteral("daxcr.exe"), QStringLiteral("-l9")} + options;
        QList<QStringList> expected;
        switch (info->group) {
        case Catalogue::JobGroup::IsoToDax: expected = {dax + QStringList{source, target}}; break;
        case Catalogue::JobGroup::IsoToCso: expected = {{QStringLiteral("ciso.exe"), QStringLiteral("9"), source, target}}; break;
        case Catalogue::JobGroup::CsoToDax:
            expected = {{QStringLiteral("ciso.exe"), QStringLiteral("0"), source, temp}, dax + QStringList{temp, target}};
            break;
        case Catalogue::JobGroup::DaxToCso:
            expected = {{QStringLiteral("daxcr.exe"), QStringLiteral("-d"), source, temp},
                        {QStringLiteral("ciso.exe"), QStringLiteral("9"), temp, target}};
            break;
        }
        QCOMPARE(takeRecords(), expected);
    }

    void bothDecompressions_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("tool");
        QTest::newRow("Dax Format") << 0 << QStringLiteral("daxcr.exe");
        QTest::newRow("CISO Format") << 1 << QStringLiteral("ciso.exe");
    }

    void bothDecompressions()
    {
        QFETCH(int, format);
        QFETCH(QString, tool);
        const QString source = format == 0 ? m_dax : m_cso;
        const QString target = m_images + QStringLiteral("/back %1.iso").arg(format);
        RecordingServices services;
        useRealRunner(services, m_dir.path() + QStringLiteral("/cache"));
        frmMain w(services);
        w.show();
        frmMain::setListIndex(w.cboDecompressFormat, format);
        w.txtDecompressInput->setText(source);
        w.txtDecompressOutput->setText(target);
        QTest::mouseClick(w.cmdDecompress, Qt::LeftButton);
        QCOMPARE(services.messageTexts(), QStringList{Catalogue::Msg::decompressionComplete});
        QVERIFY(contents(target) == contents(m_iso));
        const QString level = format == 0 ? QStringLiteral("-d") : QStringLiteral("0");
        QCOMPARE(takeRecords(), (QList<QStringList>{{tool, level, source, target}}));
    }

    // Real failures come back as one message, and no half-written image stays.
    void realFailures()
    {
        RecordingServices services;
        useRealRunner(services, m_dir.path() + QStringLiteral("/cache"));
        frmMain w(services);
        w.show();
        frmMain::setListIndex(w.cboCompressionFormat, 5);
        w.txtCompressInput->setText(m_images + QStringLiteral("/missing.iso"));
        w.txtCompressedOutput->setText(m_images + QStringLiteral("/missing.cso"));
        QTest::mouseClick(w.cmdCompress, Qt::LeftButton);
        QCOMPARE(services.messageTexts(), QStringList{QStringLiteral("ciso.exe ended with exit status 1")});
        QVERIFY(!QFileInfo::exists(m_images + QStringLiteral("/missing.cso")));

        services.messages.clear();
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", "/usr/bin:/bin");
        w.txtCompressInput->setText(m_iso);
        QTest::mouseClick(w.cmdCompress, Qt::LeftButton);
        qputenv("PATH", path);
        QCOMPARE(services.messageTexts(), QStringList{Catalogue::Msg::toolNotFound.arg(QStringLiteral("ciso.exe"))});
        takeRecords();
    }

    // On a real X server the main window is off the screen while a tool runs, and back after.
    void windowUnmappedWhileToolRuns()
    {
        if (qEnvironmentVariableIsSet("QUORVIK_XVFB_CHILD")) {
            onRealDisplay();
            return;
        }
        const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfbRun.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is not installed");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QUORVIK_XVFB_CHILD"), QStringLiteral("1"));
        env.remove(QStringLiteral("DISPLAY"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(xvfbRun, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
                              QCoreApplication::applicationFilePath(), QStringLiteral("windowUnmappedWhileToolRuns")});
        QVERIFY(child.waitForFinished(300000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("PASS   : tst_roundtrip::windowUnmappedWhileToolRuns()"), output.constData());
    }

private:
    QString mapState()
    {
        QProcess p;
        p.start(QStringLiteral("xwininfo"), {QStringLiteral("-name"), m_title});
        p.waitForFinished(30000);
        for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
            if (line.contains("Map State:"))
                return QString::fromLatin1(line.mid(line.indexOf(':') + 1).trimmed());
        return QString();
    }

    void onRealDisplay()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        if (QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
            QSKIP("xwininfo is not installed");
        RecordingServices services;
        useRealRunner(services, m_dir.path() + QStringLiteral("/cache"));
        frmMain w(services);
        if (w.windowTitle() != m_title)
            w.setWindowTitle(m_title);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE(mapState(), QStringLiteral("IsViewable"));

        const QString states = m_dir.path() + QStringLiteral("/mapstate.txt");
        qputenv("RECORD_MAPSTATE_FILE", QFile::encodeName(states));
        frmMain::setListIndex(w.cboCompressionFormat, 11); // two stages, two runs
        w.txtCompressInput->setText(m_dax);
        w.txtCompressedOutput->setText(m_images + QStringLiteral("/on screen.cso"));
        QTest::mouseClick(w.cmdCompress, Qt::LeftButton);
        qunsetenv("RECORD_MAPSTATE_FILE");

        QCOMPARE(services.messageTexts(), QStringList{Catalogue::Msg::compressionComplete});
        const QList<QByteArray> seen = contents(states).trimmed().split('\n');
        QCOMPARE(seen.size(), 2);
        for (const QByteArray &line : seen)
            QCOMPARE(line.trimmed(), QByteArrayLiteral("Map State: IsUnMapped"));
        QCOMPARE(mapState(), QStringLiteral("IsViewable")); // no waiting: Show has reached the server
        takeRecords();
    }
};

QTEST_MAIN(tst_roundtrip)
#include "tst_roundtrip.moc"
