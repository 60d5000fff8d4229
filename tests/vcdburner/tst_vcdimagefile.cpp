#include "VCDBurner/VCDBurner.h"

#include "common/VcdxbuildImage.h"
#include "platform/discrecording/BurnSession.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DRDevice.h"
#include "platform/ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A Video CD image from vcdxbuild, laid out by VCDBurner and burned through
// the "Disc Image File" recorder, must come out as the same disc.
class TestVCDImageFile : public QObject
{
    Q_OBJECT

private slots:
    void burnedImageIsTheSameDisc();
    void cueSheetIsVcdxbuildsOwn_data();
    void cueSheetIsVcdxbuildsOwn();

private:
    static QString describe(const QString &sourceOption, const QString &folder);
    static QByteArray fileBytes(const QString &path);
};

// vcd-info's account of a disc: format, volume descriptor, file system,
// INFO, ENTRIES and the track list. Run in the image's folder, whose file
// names the TOC and the cue sheet give without one.
QString TestVCDImageFile::describe(const QString &sourceOption, const QString &folder)
{
    const ToolProcess::Result result = ToolProcess::run(QStringLiteral("vcd-info"),
        { QStringLiteral("--no-banner"), sourceOption, QStringLiteral("--show-format"),
            QStringLiteral("--show-pvd-all"), QStringLiteral("--show-filesystem"), QStringLiteral("--show-info-all"),
            QStringLiteral("--show-entries-all"), QStringLiteral("--show-tracks") },
        {}, nullptr, folder);
    return result.succeeded() ? result.output : QString();
}

QByteArray TestVCDImageFile::fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestVCDImageFile::burnedImageIsTheSameDisc()
{
    QTemporaryDir folder;
    const QString tocPath = VcdxbuildImage::build(folder.path(), 3);
    QVERIFY(!tocPath.isEmpty());

    QString reason;
    const std::optional<DRLayout> layout = VCDBurner::layoutForCDRDAOTOC(tocPath, &reason);
    QVERIFY2(layout, qPrintable(reason));
    auto burn = std::make_shared<DRBurn>(DRDevice::discImageFileDevice());
    burn->setImageFile(folder.filePath(QStringLiteral("disc.cue")));
    VCDBurner::modifyBurnProperties(burn.get());
    BurnSession session(burn, *layout);
    const JobResult result = session.run();
    QVERIFY2(result.succeeded(), qPrintable(result.reason));

    QByteArray images;
    for (const QString &file : VcdxbuildImage::imageFiles(tocPath))
        images += fileBytes(file);
    const QByteArray bin = fileBytes(folder.filePath(QStringLiteral("disc.bin")));
    QCOMPARE(bin.size(), images.size());
    QVERIFY(bin == images);

    const QString fromToc = describe(QStringLiteral("--toc-file=") + tocPath, folder.path());
    QVERIFY(fromToc.contains(QLatin1String("VCD 2.0 detected")));
    QVERIFY(fromToc.contains(QLatin1String("AVSEQ03.DAT")));
    QCOMPARE(describe(QStringLiteral("--cue-file=") + folder.filePath(QStringLiteral("disc.cue")), folder.path()), fromToc);
}

void TestVCDImageFile::cueSheetIsVcdxbuildsOwn_data()
{
    QTest::addColumn<bool>("copyInToc");
    QTest::newRow("the TOC's COPY tracks: FLAGS DCP") << true;
    QTest::newRow("a TOC without COPY: no flags") << false;
}

// The BIN/CUE pair from the recorder is what vcdxbuild itself writes as
// BIN/CUE for the same disc description, copy flags included; a TOC whose
// tracks say nothing of copying gives a CUE sheet without flags.
void TestVCDImageFile::cueSheetIsVcdxbuildsOwn()
{
    QFETCH(bool, copyInToc);
    QTemporaryDir folder;
    const QString tocPath = VcdxbuildImage::build(folder.path(), 2);
    QVERIFY(!tocPath.isEmpty());
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("vcdxbuild")));
    const QString own = folder.filePath(QStringLiteral("vcdxbuild"));
    const ToolProcess::Result built = ToolProcess::run(QStringLiteral("vcdxbuild"),
        { QStringLiteral("--image-type=bincue"), QStringLiteral("--bin-file=disc.bin"),
            QStringLiteral("--cue-file=disc.cue"), folder.filePath(QStringLiteral("Kestrin.xml")) },
        {}, nullptr, own);
    QVERIFY2(built.succeeded(), qPrintable(built.lastLines(5)));
    // vcdxbuild ends its lines with CR LF; the lines are what counts.
    QByteArray expected = fileBytes(own + QStringLiteral("/disc.cue")).replace("\r\n", "\n");
    // The disc's data track and one track for each of the two sequences.
    QCOMPARE(expected.count("FLAGS DCP"), 3);
    if (!copyInToc) {
        QByteArray toc = fileBytes(tocPath);
        toc.replace("\n COPY\n", "\n");
        QFile rewritten(tocPath);
        QVERIFY(rewritten.open(QIODevice::WriteOnly | QIODevice::Truncate) && rewritten.write(toc) == toc.size());
        rewritten.close();
        expected.replace("    FLAGS DCP\n", "");
    }

    QString reason;
    const std::optional<DRLayout> layout = VCDBurner::layoutForCDRDAOTOC(tocPath, &reason);
    QVERIFY2(layout, qPrintable(reason));
    auto burn = std::make_shared<DRBurn>(DRDevice::discImageFileDevice());
    burn->setImageFile(folder.filePath(QStringLiteral("disc.cue")));
    VCDBurner::modifyBurnProperties(burn.get());
    BurnSession session(burn, *layout);
    const JobResult result = session.run();
    QVERIFY2(result.succeeded(), qPrintable(result.reason));

    QCOMPARE(QString::fromUtf8(fileBytes(folder.filePath(QStringLiteral("disc.cue")))), QString::fromUtf8(expected));
    QVERIFY(fileBytes(folder.filePath(QStringLiteral("disc.bin"))) == fileBytes(own + QStringLiteral("/disc.bin")));
}

QTEST_GUILESS_MAIN(TestVCDImageFile)
#include "tst_vcdimagefile.moc"
