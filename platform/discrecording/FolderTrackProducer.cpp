/*
 * Builds an ISO 9660 image of the DRFolder tree with libisofs when the track is first measured or
 * prepared, then hands out its bytes from a libisofs burn source as the burn asks. makeImage walks
 * the tree, sets every time to madeAt or to the file's own, and sets the write options;
 * produceDataForTrack reads the source strictly in order, following mNextAddress; dropImage
 * cancels and releases the source at clean-up or destruction. Each failure leaves its reason in
 * mError for failureReasonForTrack.
 */
#include "platform/discrecording/FolderTrackProducer.h"

#include "platform/discrecording/DRFile.h"
#include "platform/discrecording/DRFolder.h"
#include "platform/discrecording/DRTrack.h"

// Our own burn_source type, libisofs's copy of libburn's, without libburn.
#define LIBISOFS_WITHOUT_LIBBURN
#include <libisofs/libisofs.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <mutex>

namespace {
constexpr int kBasicProfile = 0;
constexpr int kIsoLevel = 2;
constexpr int kOmitJolietVersions = 2;

QString tr(const char* text)
{
    return QCoreApplication::translate("FolderTrackProducer", text);
}

bool initializeLibisofs()
{
    // The lambda runs once per process; its answer is cached, so a failed start is not tried
    // again.
    static const bool started = [] {
        if (iso_init() < 0)
            return false;
        // Names come from QString as UTF-8, whatever the process's locale.
        iso_set_local_charset(const_cast<char*>("UTF-8"), 0);
        // With both severities at NEVER, libisofs neither queues nor prints messages; failures are
        // told from return codes through iso_error_to_msg.
        iso_set_msgs_severities(
            const_cast<char*>("NEVER"), const_cast<char*>("NEVER"), const_cast<char*>("libisofs: "));
        return true;
    }();
    return started;
}

// "name (2).ext" for the second entry of the same name in one folder.
QString numberedName(const QString& name, int number)
{
    const QFileInfo info(name);
    // "photo.jpg" with 2 gives "photo (2).jpg", "README" gives "README (2)", and "a.tar.gz" gives
    // "a.tar (2).gz", since only the last suffix is split off.
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return QStringLiteral("%1 (%2)%3").arg(info.completeBaseName()).arg(number).arg(suffix);
}

void releaseSource(burn_source* source)
{
    // Drops one reference; the source and its data are freed only when the last one goes.
    if (--source->refcount > 0)
        return;
    if (source->free_data)
        source->free_data(source);
    free(source);
}

int readSource(burn_source* source, char* buffer, int size)
{
    auto* bytes = reinterpret_cast<unsigned char*>(buffer);
    // A burn_source offers either read or read_xt; whichever is set is used.
    return source->read ? source->read(source, bytes, size) : source->read_xt(source, bytes, size);
}
}

FolderTrackProducer::FolderTrackProducer(std::shared_ptr<DRFolder> root, const QDateTime& madeAt)
    : mRoot(std::move(root))
    , mMadeAt(time_t(madeAt.toSecsSinceEpoch()))
{
}

FolderTrackProducer::~FolderTrackProducer()
{
    dropImage();
}

uint64_t FolderTrackProducer::estimateLengthOfTrack(DRTrack*)
{
    // The size is known only once libisofs has laid the image out, so measuring makes it; the byte
    // count divided by 2048 gives blocks.
    if (!mSource)
        makeImage();
    return mSizeBytes / DRTrack::kMode1BlockSize;
}

bool FolderTrackProducer::prepareTrack(DRTrack*, DRBurn*, const QVariantMap&)
{
    // A prepare after a measure reuses the image already made instead of making a second one.
    return mSource || makeImage();
}

uint32_t FolderTrackProducer::producePreGapForTrack(
    DRTrack*, char* buffer, uint32_t bufferLength, uint64_t, uint32_t, uint32_t*)
{
    // The pregap is all zeros and always fills the whole buffer.
    std::memset(buffer, 0, bufferLength);
    return bufferLength;
}

uint32_t FolderTrackProducer::produceDataForTrack(
    DRTrack*, char* buffer, uint32_t bufferLength, uint64_t address, uint32_t, uint32_t*)
{
    // libisofs writes the image front to back, once.
    if (!mSource || address != mNextAddress) {
        mError = tr("The file system image can only be read in order.");
        return 0;
    }
    // Clamped to what is left: with 10000 bytes in all, address 8192 and a 4096-byte buffer, 1808
    // bytes are wanted.
    const uint32_t wanted = uint32_t(qMin<uint64_t>(bufferLength, mSizeBytes - address));
    uint32_t placed = 0;
    // The source may return fewer bytes than asked, so reading goes on until the buffer is filled
    // or a read fails.
    while (placed < wanted) {
        const int count = readSource(mSource, buffer + placed, int(wanted - placed));
        if (count <= 0) {
            mError = tr("Making the file system image failed; a file may have changed or gone while it was read.");
            break;
        }
        placed += uint32_t(count);
    }
    // Advances by what was actually placed; after a failure the caller sees a short count and
    // mError.
    mNextAddress += placed;
    return placed;
}

void FolderTrackProducer::cleanupTrackAfterBurn(DRTrack*)
{
    dropImage();
}

bool FolderTrackProducer::makeImage()
{
    // Cleared so that a reason left by an earlier attempt does not outlive a success.
    mError.clear();
    if (!initializeLibisofs()) {
        mError = tr("The file system library libisofs could not be started.");
        return false;
    }
    IsoImage* image = nullptr;
    if (iso_image_new(mRoot->name().toUtf8().constData(), &image) < 0) {
        mError = tr("The file system image could not be made.");
        return false;
    }
    // The root folder has no files of its own on disk, so it takes the made-at time.
    stamp(reinterpret_cast<IsoNode*>(iso_image_get_root(image)));
    bool ok = addChildren(image, iso_image_get_root(image), *mRoot);
    IsoWriteOpts* options = nullptr;
    // Options are made only when the tree was built whole; the && skips them otherwise.
    ok = ok && iso_write_opts_new(&options, kBasicProfile) >= 0;
    if (ok) {
        setReproducibleOptions(options);
        iso_write_opts_set_iso_level(options, kIsoLevel);
        iso_write_opts_set_rockridge(options, 1);
        // Rock Ridge is always written; Joliet only when the root's file-system mask has the
        // Joliet bit.
        const bool joliet = mRoot->explicitFilesystemMask() & DRFSObject::Joliet;
        iso_write_opts_set_joliet(options, joliet ? 1 : 0);
        iso_write_opts_set_joliet_long_names(options, 1);
        // ";1" at the end of every Joliet name only shows up as clutter.
        iso_write_opts_set_omit_version_numbers(options, kOmitJolietVersions);
        const int result = iso_image_create_burn_source(image, options, &mSource);
        if (result < 0) {
            mError = tr("The file system image could not be made: %1").arg(QString::fromUtf8(iso_error_to_msg(result)));
            // With the source reset, the size becomes 0 and a later measure or prepare tries to
            // make the image again.
            mSource = nullptr;
            ok = false;
        }
    }
    if (options)
        iso_write_opts_free(options);
    iso_image_unref(image); // the burn source keeps its own reference
    mSizeBytes = mSource ? uint64_t(mSource->get_size(mSource)) : 0;
    mNextAddress = 0;
    return ok;
}

bool FolderTrackProducer::addChildren(IsoImage* image, IsoDir* parent, const DRFolder& folder)
{
    for (const std::shared_ptr<DRFSObject>& child : folder.children()) {
        if (!addChild(image, parent, *child))
            return false;
    }
    return true;
}

bool FolderTrackProducer::addChild(IsoImage* image, IsoDir* parent, const DRFSObject& child)
{
    // Any child that is not a DRFile is taken as a folder; the static_cast below relies on that.
    const auto* file = dynamic_cast<const DRFile*>(&child);
    // Checked before libisofs sees the path, so a missing or non-regular source file is named in
    // the error.
    if (file && !QFileInfo(file->sourcePath()).isFile()) {
        mError = tr("The file %1 cannot be read.").arg(file->sourcePath());
        return false;
    }
    const QByteArray path = file ? QFile::encodeName(file->sourcePath()) : QByteArray();
    // The first try uses the name as it stands, later ones "name (2)", "name (3)" and so on, until
    // libisofs accepts one.
    for (int number = 1;; ++number) {
        const QByteArray name = (number == 1 ? child.name() : numberedName(child.name(), number)).toUtf8();
        IsoDir* folder = nullptr;
        IsoNode* node = nullptr;
        const int result = file ? iso_tree_add_new_node(image, parent, name.constData(), path.constData(), &node)
                                : iso_tree_add_new_dir(parent, name.constData(), &folder);
        // Only a clash of names is retried; any other error stops the whole image.
        if (result == int(ISO_NODE_NAME_NOT_UNIQUE))
            continue;
        if (result < 0) {
            mError
                = tr("%1 cannot be put on the disc: %2").arg(child.name(), QString::fromUtf8(iso_error_to_msg(result)));
            return false;
        }
        if (file) {
            // Reading a file changes its access time: the image keeps its
            // modification time for all three.
            iso_node_set_atime(node, iso_node_get_mtime(node));
            iso_node_set_ctime(node, iso_node_get_mtime(node));
            return true;
        }
        stamp(reinterpret_cast<IsoNode*>(folder));
        // The folder is stamped, then filled recursively; a failure anywhere below returns false
        // up through every level.
        return addChildren(image, folder, static_cast<const DRFolder&>(child));
    }
}

// A folder of the disc's own has no times of its own.
void FolderTrackProducer::stamp(IsoNode* node) const
{
    iso_node_set_mtime(node, mMadeAt);
    iso_node_set_atime(node, mMadeAt);
    iso_node_set_ctime(node, mMadeAt);
}

// The volume's times are the made-at time; directory records carry the
// nodes' times instead of the time of writing; Rock Ridge 1.10 leaves out the
// inode numbers, which libisofs would otherwise take from the files read.
void FolderTrackProducer::setReproducibleOptions(IsoWriteOpts* options) const
{
    // The volume's creation and modification times both become madeAt.
    iso_write_opts_set_pvd_times(options, mMadeAt, mMadeAt, 0, 0, const_cast<char*>(""));
    iso_write_opts_set_dir_rec_mtime(options, 1 | 2);
    iso_write_opts_set_always_gmt(options, 1);
    iso_write_opts_set_rrip_version_1_10(options, 1);
    iso_write_opts_set_rrip_1_10_px_ino(options, 0);
}

void FolderTrackProducer::dropImage()
{
    if (!mSource)
        return;
    // The image is written by a thread of libisofs that waits for its reader.
    if (mSource->read == nullptr && mSource->version >= 1 && mSource->cancel)
        mSource->cancel(mSource);
    releaseSource(mSource);
    mSource = nullptr;
}
