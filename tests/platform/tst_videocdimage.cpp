/*
 * Builds a real Video CD with vcdxbuild in two forms: cdrdao-style track files and a BIN/CUE
 * reference. The track files are then fed through BurnSession to the disc image recorder.
 * ImageFilesProducer serves each track's pregap and data to the burn by reading those files at the
 * requested offset. The burned BIN must equal the reference byte for byte, the burned CUE must
 * match the reference once its known differences are removed, and vcd-info must read the result as
 * a Video CD.
 */
#include "common/Fixtures.h"

#include "platform/discrecording/BurnSession.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/DRTrack.h"
#include "platform/discrecording/DRTrackProducer.h"
#include "platform/ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {
// Serves the tracks of a vcdxbuild image from its files: a pregap file
// (none for track 1, whose pregap is zeros) and a data file per track.
class ImageFilesProducer : public DRTrackProducer {
public:
    // An empty preGap path means the track is served zero-filled pregap blocks instead of a
    // file's.
    struct Files {
        QString preGap;
        QString data;
    };

    // self must be the shared pointer that owns this producer, because each DRTrack is built
    // holding it; that is why the caller passes producer twice.
    std::shared_ptr<DRTrack> addTrack(const std::shared_ptr<ImageFilesProducer>& self, const Files& files)
    {
        auto track = std::make_shared<DRTrack>(self);
        // Lengths are counted in 2352-byte blocks, so a 235200-byte data file gives a 100-block
        // track; a track with no pregap file is given 150 blocks, all served as zeros.
        const quint64 preGap = files.preGap.isEmpty() ? 150 : QFileInfo(files.preGap).size() / 2352;
        track->setProperties({ { DRTrackLengthKey, quint64(QFileInfo(files.data).size() / 2352) },
            { DRBlockSizeKey, 2352 }, { DRBlockTypeKey, 0 }, { DRDataFormKey, 0x21 }, { DRSessionFormatKey, 0x20 },
            { DRTrackModeKey, 4 }, { DRVerificationTypeKey, DRVerificationTypeNone }, { DRPreGapLengthKey, preGap } });
        // Keyed by the raw track pointer, which is how the produce calls name the track; a track
        // not added here looks up as empty paths.
        mFiles.insert(track.get(), files);
        return track;
    }

    uint64_t estimateLengthOfTrack(DRTrack* track) override { return track->length(); }
    bool prepareTrack(DRTrack*, DRBurn*, const QVariantMap&) override { return true; }
    void cleanupTrackAfterBurn(DRTrack*) override { }

    // address is used as a byte offset into the pregap file; when there is no file, length bytes
    // are zeroed and all are reported as produced.
    uint32_t producePreGapForTrack(
        DRTrack* track, char* buffer, uint32_t length, uint64_t address, uint32_t, uint32_t*) override
    {
        const QString path = mFiles.value(track).preGap;
        if (path.isEmpty()) {
            std::memset(buffer, 0, length);
            return length;
        }
        return read(path, buffer, length, address);
    }

    uint32_t produceDataForTrack(
        DRTrack* track, char* buffer, uint32_t length, uint64_t address, uint32_t, uint32_t*) override
    {
        return read(mFiles.value(track).data, buffer, length, address);
    }

private:
    // Opens and seeks afresh on every call; a file that cannot be opened or sought yields 0 bytes,
    // and a failed read of -1 becomes 0 rather than a huge unsigned count.
    static uint32_t read(const QString& path, char* buffer, uint32_t length, uint64_t address)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(qint64(address)))
            return 0;
        return uint32_t(qMax<qint64>(0, file.read(buffer, length)));
    }

    QHash<const DRTrack*, Files> mFiles;
};

// A file that cannot be opened reads as an empty array.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// MOVIE is replaced by the fixture's path before writing; both sequence items use the same movie,
// and the layout below takes three tracks from the build.
const char* kDescription = "<?xml version=\"1.0\"?>\n"
                           "<!DOCTYPE videocd PUBLIC \"-//GNU//DTD VideoCD//EN\" "
                           "\"http://www.gnu.org/software/vcdimager/videocd.dtd\">\n"
                           "<videocd xmlns=\"http://www.gnu.org/software/vcdimager/1.0/\" class=\"vcd\" "
                           "version=\"2.0\">\n"
                           "<info><album-id>KESTRINTEST</album-id><volume-count>1</volume-count>"
                           "<volume-number>1</volume-number><restriction>0</restriction></info>\n"
                           "<pvd><volume-id>KESTRINTEST</volume-id><system-id>CD-RTOS CD-BRIDGE</system-id></pvd>\n"
                           "<sequence-items>\n"
                           "<sequence-item src=\"MOVIE\" id=\"sequence-00\"/>\n"
                           "<sequence-item src=\"MOVIE\" id=\"sequence-01\"/>\n"
                           "</sequence-items>\n"
                           "</videocd>\n";
}

// A real Video CD image, built by vcdxbuild from a real MPEG, burned to the
// disc image recorder and read back by vcd-info.
class TestVideoCDImage : public QObject {
    Q_OBJECT

private slots:
    void aBurnedVideoCDReadsBackAsOne()
    {
        // A one-second test pattern and sine tone, given as arguments in ffmpeg's form and encoded
        // to the NTSC VCD target.
        const QString movie = Fixtures::make(QStringLiteral("ntsc-vcd.mpg"),
            { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc=size=352x240:rate=30000/1001:duration=1"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=1:sample_rate=44100"),
                QStringLiteral("-target"), QStringLiteral("ntsc-vcd") });
        QVERIFY(!movie.isEmpty());

        QTemporaryDir dir;
        QFile xml(dir.filePath(QStringLiteral("Kestrin.xml")));
        QVERIFY(xml.open(QIODevice::WriteOnly));
        xml.write(QByteArray(kDescription).replace("MOVIE", movie.toUtf8()));
        xml.close();
        // --cdrdao-file=Kestrin makes vcdxbuild write the Kestrin_NN.img and Kestrin_NN_pregap.img
        // files read below, in dir, which is passed as the working folder.
        const ToolProcess::Result built = ToolProcess::run(QStringLiteral("vcdxbuild"),
            { QStringLiteral("--image-type=cdrdao"), QStringLiteral("--cdrdao-file=Kestrin"), xml.fileName() }, {},
            nullptr, dir.path());
        QVERIFY2(built.succeeded(), qPrintable(built.output));
        // The same description is built again as BIN/CUE, giving exactly what the burn must
        // reproduce.
        const ToolProcess::Result reference = ToolProcess::run(QStringLiteral("vcdxbuild"),
            { QStringLiteral("--cue-file=reference.cue"), QStringLiteral("--bin-file=reference.bin"), xml.fileName() },
            {}, nullptr, dir.path());
        QVERIFY2(reference.succeeded(), qPrintable(reference.output));

        auto producer = std::make_shared<ImageFilesProducer>();
        // Track 1 has no pregap file, while tracks 2 and 3 each have one; the order in the layout
        // is the order on disc.
        const DRLayout layout { producer->addTrack(producer, { {}, dir.filePath(QStringLiteral("Kestrin_01.img")) }),
            producer->addTrack(producer,
                { dir.filePath(QStringLiteral("Kestrin_02_pregap.img")),
                    dir.filePath(QStringLiteral("Kestrin_02.img")) }),
            producer->addTrack(producer,
                { dir.filePath(QStringLiteral("Kestrin_03_pregap.img")),
                    dir.filePath(QStringLiteral("Kestrin_03.img")) }) };
        // The image recorder writes the CUE named here and the burned.bin beside it, both compared
        // below.
        auto burn = std::make_shared<DRBurn>(DRDevice::discImageFileDevice());
        burn->setImageFile(dir.filePath(QStringLiteral("burned.cue")));
        const JobResult result = BurnSession(burn, layout).run();
        QVERIFY2(result.succeeded(), qPrintable(result.reason));

        // The same bytes and track positions as vcdxbuild's own BIN/CUE form
        // (which adds the copy flag that a layout does not carry).
        QVERIFY(readAll(dir.filePath(QStringLiteral("burned.bin")))
            == readAll(dir.filePath(QStringLiteral("reference.bin"))));
        // The reference CUE may hold carriage returns and names its own BIN, so both are
        // normalised before comparing.
        QString expectedCue = QString::fromUtf8(readAll(dir.filePath(QStringLiteral("reference.cue"))));
        expectedCue.remove(QLatin1Char('\r'))
            .replace(QStringLiteral("reference.bin"), QStringLiteral("burned.bin"))
            .remove(QStringLiteral("    FLAGS DCP\n"));
        QCOMPARE(QString::fromUtf8(readAll(dir.filePath(QStringLiteral("burned.cue")))), expectedCue);

        // The burned image must also be recognised by a separate reader as a Video CD carrying the
        // album id set in the description.
        const ToolProcess::Result info = ToolProcess::run(QStringLiteral("vcd-info"),
            { QStringLiteral("--cue-file=") + dir.filePath(QStringLiteral("burned.cue")), QStringLiteral("-I"),
                QStringLiteral("--no-banner") });
        QVERIFY2(info.succeeded(), qPrintable(info.output));
        QVERIFY2(info.output.contains(QStringLiteral("ID: `VIDEO_CD'")), qPrintable(info.output));
        QVERIFY(info.output.contains(QStringLiteral("album id: `KESTRINTEST'")));
    }
};

QTEST_GUILESS_MAIN(TestVideoCDImage)
#include "tst_videocdimage.moc"
