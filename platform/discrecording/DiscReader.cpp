/*
 * Opens a source either as a plain file read by offset or through libcdio, builds its track table
 * at once, then reads sectors by address. open picks the path from the file's kind and suffix;
 * read uses the libcdio handle when there is one and the ISO file otherwise.
 */
#include "platform/discrecording/DiscReader.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <mutex>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DiscReader", text);
}

// libcdio writes its warnings to standard error; what matters reaches the
// user through the reader's own answers.
void silenceLibcdio()
{
    // The once_flag sets the empty handler a single time, whichever thread or reader opens first.
    static std::once_flag silenced;
    std::call_once(silenced, [] { cdio_log_set_handler([](cdio_log_level_t, const char *) {}); });
}

// XA tracks read as Mode 2, data tracks as Mode 1; audio and every other format are marked
// Unsupported.
DRTrack::Format formatOf(track_format_t format)
{
    switch (format) {
    case TRACK_FORMAT_XA:
        return DRTrack::Format::Mode2Raw;
    case TRACK_FORMAT_DATA:
        return DRTrack::Format::Mode1Data;
    default:
        return DRTrack::Format::Unsupported;
    }
}

}

DiscReader::DiscReader(const QString &source)
    : mSource(source)
    , mIsoImage(source)
{ }

DiscReader::~DiscReader()
{
    if (mCdio)
        cdio_destroy(mCdio);
}

std::unique_ptr<DiscReader> DiscReader::open(const QString &source, QString *error)
{
    silenceLibcdio();
    const QFileInfo file(source);
    if (!file.exists()) {
        *error = tr("%1 does not exist.").arg(source);
        return nullptr;
    }
    // Lowercased so that ".CUE" or ".Toc" match as well.
    const QString suffix = file.suffix().toLower();
    // libcdio's cdrdao driver places vcdxbuild's tracks right, but what it
    // reads for every track after the first is not what the image files
    // hold: every sector there would be called different.
    if (file.isFile() && suffix == QLatin1String("toc")) {
        *error = tr("%1 is a cdrdao TOC, which cannot be read back sector for sector: its tracks after the first "
                    "do not read as their image files hold them. Verify the disc itself, or a .cue image.")
                     .arg(source);
        return nullptr;
    }
    std::unique_ptr<DiscReader> reader(new DiscReader(source));
    // A regular file without a .cue or .nrg suffix is an ISO image; an image suffix or anything
    // not a regular file, such as a device node, goes to libcdio.
    const bool isImage = suffix == QLatin1String("cue") || suffix == QLatin1String("nrg");
    const bool opened
        = file.isFile() && !isImage ? reader->openIsoImage(error) : reader->openWithLibcdio(isImage, error);
    return opened ? std::move(reader) : nullptr;
}

bool DiscReader::openIsoImage(QString *error)
{
    if (!mIsoImage.open(QIODevice::ReadOnly)) {
        *error = tr("%1 cannot be read: %2").arg(mSource, mIsoImage.errorString());
        return false;
    }
    // Integer division drops a trailing partial sector: a 5000-byte file gives 2 sectors, and a
    // file under 2048 bytes gives none.
    const qint64 sectors = mIsoImage.size() / DRTrack::kMode1BlockSize;
    if (sectors == 0) {
        *error = tr("%1 holds no sector.").arg(mSource);
        return false;
    }
    mTracks = { Track { 0, uint32_t(sectors), DRTrack::Format::Mode1Data } };
    return true;
}

bool DiscReader::openWithLibcdio(bool image, QString *error)
{
    const QByteArray name = QFile::encodeName(mSource);
    // DRIVER_UNKNOWN lets libcdio choose the image driver from the file; a device is opened only
    // as a drive.
    mCdio = cdio_open(name.constData(), image ? DRIVER_UNKNOWN : DRIVER_DEVICE);
    if (!mCdio) {
        *error = image ? tr("%1 cannot be read as a disc image.").arg(mSource)
                       : tr("%1 cannot be read: it holds no disc, or is no recorder.").arg(mSource);
        return false;
    }
    return readTrackTable(error);
}

bool DiscReader::readTrackTable(QString *error)
{
    const track_t first = cdio_get_first_track_num(mCdio);
    const track_t count = cdio_get_num_tracks(mCdio);
    const lsn_t leadOut = cdio_get_disc_last_lsn(mCdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0 || leadOut == CDIO_INVALID_LSN) {
        *error = tr("The table of contents of %1 cannot be read: it holds no disc, or a blank one.").arg(mSource);
        return false;
    }
    // Each span runs to the next track's start, the last to the lead-out: starts 0 and 1000 with
    // the lead-out at 3000 give spans 1000 and 2000.
    for (track_t track = first; track < first + count; ++track) {
        const lsn_t start = cdio_get_track_lsn(mCdio, track);
        const lsn_t end = track + 1 < first + count ? cdio_get_track_lsn(mCdio, track_t(track + 1)) : leadOut;
        // lsn_t is signed; a negative start would wrap in the uint32_t cast below, so it is
        // refused.
        if (start == CDIO_INVALID_LSN || end == CDIO_INVALID_LSN || start < 0 || end < start) {
            *error = tr("The table of contents of %1 cannot be read at track %2.").arg(mSource).arg(track);
            return false;
        }
        mTracks.append(Track { uint32_t(start), uint32_t(end - start), formatOf(cdio_get_track_format(mCdio, track)) });
    }
    return true;
}

uint32_t DiscReader::bytesPerSector(DRTrack::Format format)
{
    return format == DRTrack::Format::Mode2Raw ? kMode2Bytes : DRTrack::kMode1BlockSize;
}

bool DiscReader::read(DRTrack::Format format, uint32_t address, uint32_t count, char *buffer)
{
    if (!mCdio)
        return readIsoImage(address, count, buffer);
    // The Mode 2 read asks for Form 2 so each sector yields its 2336 bytes; any other format reads
    // 2048 bytes of user data.
    const driver_return_code_t result = format == DRTrack::Format::Mode2Raw
        ? cdio_read_mode2_sectors(mCdio, buffer, lsn_t(address), true, count)
        : cdio_read_data_sectors(mCdio, buffer, lsn_t(address), DRTrack::kMode1BlockSize, count);
    return result == DRIVER_OP_SUCCESS;
}

bool DiscReader::readIsoImage(uint32_t address, uint32_t count, char *buffer)
{
    // Widened to 64 bits before multiplying, so large counts and addresses do not overflow 32
    // bits.
    const qint64 length = qint64(count) * DRTrack::kMode1BlockSize;
    // A short read, such as one running past the end of the file, counts as a failure.
    return mIsoImage.seek(qint64(address) * DRTrack::kMode1BlockSize) && mIsoImage.read(buffer, length) == length;
}
