/*
 * Writes a burn's tracks to files instead of a disc. A lone Mode 1 data track goes straight to the
 * chosen file; any other layout goes to a BIN file plus a CUE sheet. write() pulls each track's
 * pregap and then its data from the feeder into a QSaveFile, reporting progress and checking for
 * stop requests through the JobMonitor. Nothing appears under the final names until every byte is
 * written.
 */
#include "platform/discrecording/DiscImageWriter.h"

#include "platform/discrecording/DRMSF.h"
#include "platform/FileSafety.h"
#include "platform/discrecording/JobMonitor.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("DiscImageWriter", text);
}

QString basePathFor(const QString &imageFile)
{
    for (const char *ending : { ".bin", ".cue" }) {
        if (imageFile.endsWith(QLatin1String(ending), Qt::CaseInsensitive))
            return imageFile.chopped(4);
    }
    return imageFile;
}

const char *cueTrackType(DRTrack::Format format)
{
    // Anything that is not Mode1Data, including Unsupported, is labelled raw Mode 2.
    return format == DRTrack::Format::Mode1Data ? "MODE1/2048" : "MODE2/2352";
}
}

DiscImageWriter::DiscImageWriter(const QString &imageFile, const QList<TrackFeeder *> &tracks, JobMonitor &monitor)
    : mImageFile(imageFile)
    , mTracks(tracks)
    , mMonitor(monitor)
{ }

QString DiscImageWriter::binPathFor(const QString &imageFile)
{
    return basePathFor(imageFile) + QStringLiteral(".bin");
}

QString DiscImageWriter::cuePathFor(const QString &imageFile)
{
    return basePathFor(imageFile) + QStringLiteral(".cue");
}

bool DiscImageWriter::isPlainDataImage() const
{
    return mTracks.size() == 1 && mTracks.first()->format() == DRTrack::Format::Mode1Data;
}

uint64_t DiscImageWriter::storedBlocks(const TrackFeeder &track, TrackFeeder::Part part) const
{
    if (part == TrackFeeder::Part::Data)
        return track.dataBlocks();
    // A plain data image stores no pregap. Otherwise, a track 1 with a 225-block pregap stores 75
    // blocks, and the subtraction is clamped so that a shorter pregap stores 0.
    if (isPlainDataImage())
        return 0;
    // Track 1's first 150 blocks are the gap every disc begins with; a BIN
    // file starts after it.
    if (track.number() == 1)
        return track.preGapBlocks() - qMin<uint64_t>(track.preGapBlocks(), DRTrack::kDefaultPreGapLength);
    // Later tracks keep their whole pregap, which the cue sheet marks with INDEX 00.
    return track.preGapBlocks();
}

JobResult DiscImageWriter::write()
{
    const QString dataPath = isPlainDataImage() ? mImageFile : binPathFor(mImageFile);
    QSaveFile data(dataPath);
    // Unbuffered, so that a full disk is told as such, not as "Unknown error".
    if (!data.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure(tr("The image file %1 cannot be written: %2").arg(dataPath, data.errorString()));

    // Summed before anything is written, so the progress fraction has a fixed total.
    for (const TrackFeeder *track : mTracks) {
        for (TrackFeeder::Part part : { TrackFeeder::Part::PreGap, TrackFeeder::Part::Data })
            mBytesToWrite += storedBlocks(*track, part) * track->blockSize();
    }
    for (TrackFeeder *track : mTracks) {
        mMonitor.setStatus(tr("Writing track %1 of %2.").arg(track->number()).arg(mTracks.size()));
        for (TrackFeeder::Part part : { TrackFeeder::Part::PreGap, TrackFeeder::Part::Data }) {
            if (!writeTrackPart(*track, part, data))
                return failure(mError);
        }
    }

    mMonitor.setStatus(tr("Finishing the image file."));
    // The BIN file is committed only together with its cue sheet; a plain image has no cue sheet.
    if (!isPlainDataImage())
        return commitWithCueSheet(data);
    if (!data.commit())
        return failure(tr("The image file %1 cannot be written: %2").arg(dataPath, data.errorString()));
    return finished(dataPath);
}

JobResult DiscImageWriter::commitWithCueSheet(QSaveFile &bin)
{
    QSaveFile cue(cuePathFor(mImageFile));
    const QString cueError = tr("The cue sheet %1 cannot be written: %2");
    if (!cue.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !FileSafety::writeAll(cue, cueSheet(QFileInfo(bin.fileName()).fileName())))
        return failure(cueError.arg(cue.fileName(), cue.errorString()));
    // The order is: cue written but not committed, then BIN committed, then cue committed. If the
    // last step fails, the committed BIN is deleted so no BIN is left without its sheet.
    if (!bin.commit())
        return failure(tr("The image file %1 cannot be written: %2").arg(bin.fileName(), bin.errorString()));
    if (!cue.commit()) {
        QFile::remove(bin.fileName());
        return failure(cueError.arg(cue.fileName(), cue.errorString()));
    }
    return finished(cue.fileName());
}

JobResult DiscImageWriter::finished(const QString &path)
{
    mMonitor.setFractionDone(1.0);
    return JobResult::success(tr("The disc image is written to %1.").arg(path));
}

bool DiscImageWriter::writeTrackPart(TrackFeeder &track, TrackFeeder::Part part, QSaveFile &file)
{
    const uint64_t blockSize = track.blockSize();
    const uint64_t end = track.partBytes(part);
    // Starts past the blocks that are not stored, so track 1's leading 150 pregap blocks are never
    // produced. A part with nothing stored skips the loop entirely.
    uint64_t address = end - storedBlocks(track, part) * blockSize;
    mBuffer.resize(size_t(kBlocksPerCall * blockSize));
    while (address < end) {
        // Checked before each chunk. Setting mStopped makes failure() report a stop rather than an
        // error.
        if (mMonitor.stopRequested()) {
            mStopped = true;
            mError = tr("The burn was stopped; no image file was written.");
            return false;
        }
        const uint32_t length = uint32_t(qMin<uint64_t>(mBuffer.size(), end - address));
        // mError is handed to the feeder, and write() reports whatever it holds when this fails.
        if (!track.produce(part, mBuffer.data(), length, address, &mError))
            return false;
        if (!FileSafety::writeAll(file, mBuffer.data(), length)) {
            mError = tr("The image file %1 cannot be written: %2").arg(file.fileName(), file.errorString());
            return false;
        }
        address += length;
        mBytesWritten += length;
        mMonitor.setFractionDone(double(mBytesWritten) / double(mBytesToWrite));
    }
    return true;
}

QByteArray DiscImageWriter::cueSheet(const QString &binName) const
{
    QByteArray sheet = "FILE \"" + binName.toUtf8() + "\" BINARY\n";
    uint32_t position = 0; // blocks into the BIN file
    for (const TrackFeeder *track : mTracks) {
        sheet += QStringLiteral("  TRACK %1 %2\n")
                     .arg(track->number(), 2, 10, QLatin1Char('0'))
                     .arg(QLatin1String(cueTrackType(track->format())))
                     .toUtf8();
        if (track->copyPermitted())
            sheet += "    FLAGS DCP\n";
        const uint32_t preGap = uint32_t(storedBlocks(*track, TrackFeeder::Part::PreGap));
        // Example: track 1 has 1000 data blocks, and track 2 has a 150-block pregap. Track 1 gets
        // INDEX 01 00:00:00; track 2 gets INDEX 00 00:13:25 and INDEX 01 00:15:25.
        if (preGap > 0)
            sheet += "    INDEX 00 " + DRMSF(position).description().toUtf8() + '\n';
        position += preGap;
        sheet += "    INDEX 01 " + DRMSF(position).description().toUtf8() + '\n';
        position += uint32_t(track->dataBlocks());
    }
    return sheet;
}

JobResult DiscImageWriter::failure(const QString &message) const
{
    // A stop during writing is reported as a stop; anything else is reported as a failure.
    return mStopped ? JobResult::stop(message) : JobResult::failure(message);
}
