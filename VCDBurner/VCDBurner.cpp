/*
 * Turns a TOC read by CDRDAOTOCReader into a layout of disc-recording tracks, then feeds their
 * sectors to the burn. initWithCDRDAOTOC checks the service version, reads the TOC and makes a
 * shared VCDBurner. layout builds one track per TOC track, each holding the VCDBurner through
 * shared_from_this, and records a TrackContext for each track in mContext. During the burn,
 * prepareTrack opens a track's files, the produce methods serve pregap and data bytes from them
 * with positioned reads, and cleanupTrackAfterBurn closes the files and drops the context. The
 * layout and producer methods reach mContext only under mContextMutex.
 */
#include "VCDBurner/VCDBurner.h"

#include "VCDBurner/CDRDAOTOCReader.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DRVersion.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Values the disc-recording layer reads as a raw 2352-byte Mode 2 track of
// a CD-ROM XA session, written without verification.
constexpr int kBlockTypeRaw = 0;
constexpr int kDataFormRawXA = 0x21;
constexpr int kSessionFormatXA = 0x20;
constexpr int kTrackModeData = 4;

// A CD-ROM XA sector carries its 4-byte subheader twice, at bytes 16 and 20.
constexpr qint64 kSubheaderOffset = 16;
constexpr qint64 kSubheaderSize = 4;

// A null `reason` is allowed by every caller in this file; the text is then dropped.
void setReason(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
}

// Only whole sectors count, by integer division: a 5000-byte file gives 5000 / 2352 = 2 blocks,
// and its last 296 bytes are never served.
uint64_t blocksInFile(const QString &path)
{
    return uint64_t(QFileInfo(path).size()) / VCDBurner::kBlockSize;
}

// Only the first sector is checked. A file that cannot be opened, or is shorter than one sector,
// fails here with its own reason.
bool subheaderCopiesMatch(const QString &trackFilePath, QString *reason)
{
    QFile file(trackFilePath);
    const QByteArray sector = file.open(QIODevice::ReadOnly) ? file.read(VCDBurner::kBlockSize) : QByteArray();
    if (sector.size() != qsizetype(VCDBurner::kBlockSize)) {
        setReason(reason, QStringLiteral("The first sector of \"%1\" cannot be read").arg(trackFilePath));
        return false;
    }
    // Bytes 16 to 19 are compared with bytes 20 to 23 of the sector.
    if (sector.mid(kSubheaderOffset, kSubheaderSize) != sector.mid(kSubheaderOffset + kSubheaderSize, kSubheaderSize)) {
        setReason(
            reason, QStringLiteral("The subheader copies differ in the first sector of \"%1\"").arg(trackFilePath));
        return false;
    }
    return true;
}

// The track's last file holds its data; with two or more files the first
// holds its pregap (never used for track 1, whose pregap is 150 zero blocks).
// Files between them are not part of the disc.
TrackContext contextForTrack(uint32_t trackNumber, const QStringList &files)
{
    TrackContext context;
    context.trackNumber = trackNumber;
    // With one file, the first and last are the same file, so it is the data and there is no
    // pregap. For files {a, b, c} the pregap is a and the data is c.
    context.trackFilePath = files.last();
    context.trackLength = blocksInFile(context.trackFilePath);
    if (trackNumber > 1 && files.size() >= 2) {
        context.pregapLength = blocksInFile(files.first());
        // A pregap file shorter than one sector gives a length of 0 and leaves pregapFilePath
        // empty, so the track is served as having no pregap file.
        if (context.pregapLength > 0)
            context.pregapFilePath = files.first();
    }
    return context;
}

QVariantMap trackProperties(const TrackContext &context)
{
    // Track 1's context never holds a pregap length, so its 150 blocks come from here.
    // producePreGapForTrack serves them as zeros, because no pregap file is ever opened for track
    // 1.
    const uint64_t preGapLength = context.trackNumber == 1 ? VCDBurner::kFirstTrackPreGapLength : context.pregapLength;
    return {
        { DRTrackLengthKey, QVariant::fromValue<quint64>(context.trackLength) },
        { DRBlockSizeKey, VCDBurner::kBlockSize },
        { DRBlockTypeKey, kBlockTypeRaw },
        { DRDataFormKey, kDataFormRawXA },
        { DRSessionFormatKey, kSessionFormatXA },
        { DRTrackModeKey, kTrackModeData },
        { DRVerificationTypeKey, DRVerificationTypeNone },
        { DRPreGapLengthKey, QVariant::fromValue<quint64>(preGapLength) },
    };
}

} // namespace

// Only the class itself can make a Passkey, so construction goes through initWithCDRDAOTOC, which
// uses std::make_shared. layoutTrack's shared_from_this needs that shared ownership.
VCDBurner::VCDBurner(Passkey, const QList<QStringList> &trackList, const QSet<int> &copyPermittedTracks)
    : mTrackList(trackList)
    , mCopyPermittedTracks(copyPermittedTracks)
{ }

VCDBurner::~VCDBurner()
{
    // Contexts still here belong to tracks that were never cleaned up after a burn, or never
    // burned. Any descriptors they hold are closed now; closing an empty one does nothing.
    for (const TrackContext &context : std::as_const(mContext)) {
        closeFileDescriptor(context.pregapFileDescriptor);
        closeFileDescriptor(context.trackFileDescriptor);
    }
}

std::optional<DRLayout> VCDBurner::layoutForCDRDAOTOC(const QString &tocPath, QString *reason)
{
    // The reader is released on return. The tracks of a finished layout keep it alive through
    // their reference to it; when the layout fails, it is destroyed here.
    const std::shared_ptr<VCDBurner> reader = initWithCDRDAOTOC(tocPath, reason);
    return reader ? reader->layout(reason) : std::nullopt;
}

std::shared_ptr<VCDBurner> VCDBurner::initWithCDRDAOTOC(const QString &tocPath, QString *reason)
{
    const uint32_t version = DRGetVersion();
    // The comparison is strict: a service reporting exactly kOldestServiceVersion is refused.
    if (!serviceVersionIsSupported(version)) {
        setReason(reason, QStringLiteral("The disc-recording layer is too old (version %1)").arg(version, 8, 16));
        return nullptr;
    }
    // The limit is raised before any file is opened, since each prepared track holds up to two
    // descriptors until its clean-up.
    raiseOpenFileLimit();
    const CDRDAOTOCReader::Result toc = CDRDAOTOCReader::read(tocPath);
    if (!toc.succeeded()) {
        setReason(reason, toc.reason);
        return nullptr;
    }
    // trackList may be empty here, because an unreadable or non-UTF-8 TOC reads as empty; layout
    // refuses it then.
    return std::make_shared<VCDBurner>(Passkey(), toc.trackList, toc.copyPermittedTracks);
}

bool VCDBurner::serviceVersionIsSupported(uint32_t version)
{
    return version > kOldestServiceVersion;
}

// Each burning track holds its files open until its clean-up.
void VCDBurner::raiseOpenFileLimit()
{
    rlimit limit;
    // The soft limit is lifted to the hard one. If either call fails, the limit stays as it was.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

DRBurn *VCDBurner::modifyBurnProperties(DRBurn *burn)
{
    // The burn's properties are copied, changed and written back whole, so keys set before this
    // call survive.
    QVariantMap properties = burn->properties();
    properties.insert(DRBurnVerifyDiscKey, false);
    properties.insert(DRBurnStrategyIsRequiredKey, true);
    properties.insert(DRBurnStrategyKey, DRBurnStrategyCDSAO);
    burn->setProperties(properties);
    return burn;
}

QString VCDBurner::appendableRefusal()
{
    return QCoreApplication::translate("VCDBurner",
        "A Video CD is written in one go and closes the disc: its image holds the whole disc, so nothing can be "
        "added later.");
}

std::optional<DRLayout> VCDBurner::layout(QString *reason)
{
    if (mTrackList.isEmpty()) {
        setReason(reason, QStringLiteral("The CDRDAO TOC file has no track with a DATAFILE"));
        return std::nullopt;
    }
    DRLayout tracks;
    // Track numbers count from 1 in TOC order, which matches the numbers in mCopyPermittedTracks.
    for (qsizetype i = 0; i < mTrackList.size(); ++i) {
        std::shared_ptr<DRTrack> track = layoutTrack(uint32_t(i + 1), mTrackList.at(i), reason);
        if (!track) {
            // Tracks made before the failing one already have contexts; without this step they
            // would stay in mContext until the VCDBurner goes away.
            forgetTracks(tracks);
            return std::nullopt;
        }
        tracks.append(track);
    }
    return tracks;
}

std::shared_ptr<DRTrack> VCDBurner::layoutTrack(uint32_t trackNumber, const QStringList &files, QString *reason)
{
    // The reader pads over a TRACK that has no DATAFILE with an empty list, so a track in the
    // middle of the TOC can arrive here empty.
    if (files.isEmpty()) {
        setReason(reason, QStringLiteral("Track %1 of the CDRDAO TOC file has no DATAFILE").arg(trackNumber));
        return nullptr;
    }
    const TrackContext context = contextForTrack(trackNumber, files);
    if (context.trackLength == 0) {
        setReason(reason, QStringLiteral("\"%1\" is shorter than one sector").arg(context.trackFilePath));
        return nullptr;
    }
    // subheaderCopiesMatch sets the reason itself.
    if (!subheaderCopiesMatch(context.trackFilePath, reason))
        return nullptr;
    auto track = std::make_shared<DRTrack>(shared_from_this());
    QVariantMap properties = trackProperties(context);
    // Only tracks with a COPY line get this key; the others are left without it.
    if (mCopyPermittedTracks.contains(int(trackNumber)))
        properties.insert(DRSerialCopyManagementStateKey, DRSCMSCopyrightFree);
    track->setProperties(properties);
    // The lock covers only the insert, because the properties are built on this thread's own
    // track.
    QMutexLocker lock(&mContextMutex);
    mContext.insert(track.get(), context);
    return track;
}

// The contexts of a layout that could not be finished: its tracks go away
// and their addresses may be reused by later tracks.
void VCDBurner::forgetTracks(const DRLayout &tracks)
{
    QMutexLocker lock(&mContextMutex);
    for (const std::shared_ptr<DRTrack> &track : tracks)
        mContext.remove(track.get());
}

std::optional<TrackContext> VCDBurner::trackContext(const DRTrack *track) const
{
    QMutexLocker lock(&mContextMutex);
    const auto found = mContext.constFind(track);
    return found == mContext.cend() ? std::nullopt : std::optional<TrackContext>(*found);
}

uint64_t VCDBurner::estimateLengthOfTrack(DRTrack *track)
{
    // This reads back the length that layoutTrack stored, in blocks; the pregap is not included.
    return track->properties().value(DRTrackLengthKey).toULongLong();
}

bool VCDBurner::prepareTrack(DRTrack *track, DRBurn *burn, const QVariantMap &media)
{
    // The lock is held while the files are opened, so a producer call on any track waits until
    // this returns.
    QMutexLocker lock(&mContextMutex);
    const auto found = mContext.find(track);
    if (found == mContext.end()) {
        qWarning("-[VCDBurner prepareTrack:forBurn:toMedia:] couldn't get track context!");
        return false;
    }
    TrackContext &context = *found;
    // An empty pregap path gives no descriptor without counting as a failure; pregapFailed tells
    // the two cases apart.
    const std::optional<int> pregap = openFileDescriptorForPath(context.pregapFilePath);
    const std::optional<int> data = openFileDescriptorForPath(context.trackFilePath);
    const bool pregapFailed = !context.pregapFilePath.isEmpty() && !pregap;
    if (pregapFailed || !data) {
        qWarning("-[VCDBurner prepareTrack:forBurn:toMedia:] couldn't open file(s):");
        if (pregapFailed)
            qWarning("   %s", qPrintable(context.pregapFilePath));
        if (!data)
            qWarning("   %s", qPrintable(context.trackFilePath));
        // Whichever of the two files did open is closed here, so a failed prepare leaves the
        // context's descriptors as they were.
        closeFileDescriptor(pregap);
        closeFileDescriptor(data);
        return false;
    }
    // A track prepared twice without its clean-up must not keep the first
    // descriptors open.
    closeFileDescriptor(context.pregapFileDescriptor);
    closeFileDescriptor(context.trackFileDescriptor);
    context.pregapFileDescriptor = pregap;
    context.trackFileDescriptor = data;
    return true;
}

uint32_t VCDBurner::producePreGapForTrack(
    DRTrack *track, char *buffer, uint32_t bufferLength, uint64_t address, uint32_t blockSize, uint32_t *ioFlags)
{
    const Source source = sourceFor(track, true);
    // With no pregap file (always the case for track 1, and for an unknown track), the whole
    // buffer is filled with zero bytes and reported as produced.
    if (!source.descriptor) {
        memset(buffer, 0, bufferLength);
        return bufferLength;
    }
    return produceFrom(source, buffer, bufferLength, address, blockSize);
}

uint32_t VCDBurner::produceDataForTrack(
    DRTrack *track, char *buffer, uint32_t bufferLength, uint64_t address, uint32_t blockSize, uint32_t *ioFlags)
{
    const Source source = sourceFor(track, false);
    // An unknown track, or a data file that is not open, produces 0 bytes.
    return source.descriptor ? produceFrom(source, buffer, bufferLength, address, blockSize) : 0;
}

VCDBurner::Source VCDBurner::sourceFor(const DRTrack *track, bool preGap) const
{
    // The descriptor is copied out under the lock; the read itself runs without the lock.
    QMutexLocker lock(&mContextMutex);
    const auto found = mContext.constFind(track);
    if (found == mContext.cend())
        return {};
    if (preGap)
        return { found->pregapFileDescriptor, found->pregapLength };
    return { found->trackFileDescriptor, found->trackLength };
}

// The address is a byte offset into the file. Nothing is served at or past
// the track's end, even if the file has grown since the layout.
uint32_t VCDBurner::produceFrom(
    const Source &source, char *buffer, uint32_t bufferLength, uint64_t address, uint32_t blockSize)
{
    // Worked example: a 10-block track has 10 × 2352 = 23520 bytes. At address 23000 with a
    // 4096-byte buffer, only 520 bytes are asked for.
    const uint64_t totalBytes = source.blocks * blockSize;
    if (address >= totalBytes)
        return 0;
    const uint32_t count = uint32_t(std::min<uint64_t>(totalBytes - address, bufferLength));
    // A short read passes on fewer bytes as the count produced; a failed read passes on 0.
    return uint32_t(readBytes(count, buffer, source.descriptor, address));
}

void VCDBurner::cleanupTrackAfterBurn(DRTrack *track)
{
    // Erasing the context makes any later producer call on this track find nothing.
    QMutexLocker lock(&mContextMutex);
    const auto found = mContext.find(track);
    if (found == mContext.end())
        return;
    closeFileDescriptor(found->pregapFileDescriptor);
    closeFileDescriptor(found->trackFileDescriptor);
    mContext.erase(found);
}

std::optional<int> VCDBurner::openFileDescriptorForPath(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    // O_CLOEXEC keeps the descriptor from passing into programs this process starts.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        qWarning("-[VCDBurner openFileDescriptorForPath:] couldn't open \"%s\"", qPrintable(path));
        return std::nullopt;
    }
    return descriptor;
}

void VCDBurner::closeFileDescriptor(std::optional<int> descriptor)
{
    if (descriptor)
        ::close(*descriptor);
}

// One positioned read straight into the caller's buffer: no file position is
// kept, so reads of one descriptor need no order among themselves.
uint64_t VCDBurner::readBytes(uint32_t count, char *buffer, std::optional<int> descriptor, uint64_t offset)
{
    if (!descriptor)
        return 0;
    ssize_t bytesRead;
    do
        bytesRead = ::pread(*descriptor, buffer, count, off_t(offset));
    while (bytesRead < 0 && errno == EINTR);
    return bytesRead < 0 ? 0 : uint64_t(bytesRead);
}
