/*
 * Finds cut points in a memory-mapped MPEG video or MP2 sound stream and writes the bytes between
 * them to piece files. cutVideo scans start codes, counting the pictures of each group of
 * pictures, and takes the offset of the sequence header before each wanted frame. cutSound walks
 * the stream one Layer II frame at a time and takes the offset of the frame nearest each instant.
 * Both hand their ascending offsets to writePieces, which maps the file again and writes the span
 * between each pair of neighbouring bounds.
 */
#include "conversion/StreamCut.h"

#include <QCoreApplication>
#include <QFile>

#include <array>
#include <cmath>
#include <utility>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("StreamCut", text);
}

constexpr uchar kIntraPicture = 1;
constexpr int kLayerTwoSamples = 1152;
const QByteArray kSequenceEnd = QByteArray::fromHex("000001B7");

// A mapped file, unmapped when it goes.
class MappedFile
{
public:
    // An empty file, one that cannot be opened, or a failed map leaves data() null and size() 0,
    // which callers treat as unreadable.
    explicit MappedFile(const QString &path)
        : mFile(path)
    {
        if (mFile.open(QIODevice::ReadOnly) && mFile.size() > 0) {
            mSize = mFile.size();
            mData = mFile.map(0, mSize);
        }
    }
    ~MappedFile()
    {
        if (mData)
            mFile.unmap(mData);
    }
    const uchar *data() const { return mData; }
    // Asked for at every byte: the file's own size() asks the system.
    qint64 size() const { return mData ? mSize : 0; }
    QString error() const { return mFile.errorString(); }

private:
    QFile mFile;
    uchar *mData = nullptr;
    qint64 mSize = 0;
};

// What the stream says of the group of pictures being read.
struct Group
{
    qint64 sequenceHeader = -1; // where the last sequence header began
    qint64 pictures = 0; // pictures coded before the group
    bool closed = false;
    // Pictures seen so far in the current group; they are added to pictures at the next group
    // start.
    qint64 picturesInGroup = 0;
};

// The length of the Layer II frame whose header starts at `p`; 0 when none does.
qint64 soundFrameLength(const uchar *p, qint64 left, int *sampleRate)
{
    static constexpr std::array<int, 15> kMpeg1Rates { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320,
        384 };
    static constexpr std::array<int, 15> kMpeg2Rates { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 };
    static constexpr std::array<int, 3> kMpeg1Samples { 44100, 48000, 32000 };
    // A header must begin with the sync bits and name Layer II; with fewer than 4 bytes left there
    // is no frame.
    if (left < 4 || p[0] != 0xFF || (p[1] & 0xE6) != 0xE4)
        return 0;
    const bool mpeg1 = (p[1] & 0x08) != 0;
    const int rateIndex = p[2] >> 4;
    const int sampleIndex = (p[2] >> 2) & 3;
    if (rateIndex == 0 || rateIndex == 15 || sampleIndex == 3)
        return 0;
    *sampleRate = mpeg1 ? kMpeg1Samples[sampleIndex] : kMpeg1Samples[sampleIndex] / 2;
    const int kbits = mpeg1 ? kMpeg1Rates[rateIndex] : kMpeg2Rates[rateIndex];
    // 144 × bit rate ÷ sample rate bytes, plus one padding byte when that bit is set: 224 kbit/s
    // at 44100 Hz gives 144 × 224000 ÷ 44100 = 731 after truncation, or 732 when padded.
    return qint64(144) * kbits * 1000 / *sampleRate + ((p[2] >> 1) & 1);
}

} // namespace

bool StreamCut::cutVideo(const QString &path, const QList<int> &frames, const QStringList &pieces, QString *error)
{
    const MappedFile file(path);
    const uchar *p = file.data();
    if (!p) {
        *error = tr("The picture %1 could not be read: %2").arg(path, file.error());
        return false;
    }
    QList<qint64> offsets;
    Group group;
    // Every byte is tried as a start code; at + 6 keeps bytes 4 and 5 of a picture header inside
    // the file, and the scan stops once each frame has its offset.
    for (qint64 at = 0; at + 6 < file.size() && offsets.size() < frames.size(); ++at) {
        if (p[at] != 0 || p[at + 1] != 0 || p[at + 2] != 1)
            continue;
        const uchar code = p[at + 3];
        if (code == kSequenceHeader) {
            group.sequenceHeader = at;
        } else if (code == kGroupStart && at + 7 < file.size()) {
            // A group start adds the previous group's pictures to the count, so pictures becomes
            // the number of this group's first picture.
            group.pictures += std::exchange(group.picturesInGroup, 0);
            group.closed = (p[at + 7] & 0x40) != 0;
        } else if (code == kPictureStart) {
            // The temporal reference is the 10 bits across bytes 4 and 5, and the picture type is
            // the 3 bits after it.
            const int temporalReference = (p[at + 4] << 2) | (p[at + 5] >> 6);
            const int type = (p[at + 5] >> 3) & 7;
            // The group's first picture, an I-frame shown first, after a
            // sequence header and nothing from the group before it.
            if (group.picturesInGroup == 0 && group.pictures >= frames.at(offsets.size())) {
                if (group.pictures != frames.at(offsets.size()) || type != kIntraPicture || temporalReference != 0
                    || !group.closed || group.sequenceHeader < 0) {
                    *error = tr("The picture %1 has no closed group of pictures at frame %2.")
                                 .arg(path)
                                 .arg(frames.at(offsets.size()));
                    return false;
                }
                // The piece begins at the sequence header, so its first bytes are the header a
                // decoder needs.
                offsets.append(group.sequenceHeader);
            }
            ++group.picturesInGroup;
            // Reset after every picture, so only a header between the previous picture and this
            // one counts.
            group.sequenceHeader = -1;
        }
    }
    if (offsets.size() < frames.size()) {
        *error = tr("The picture %1 ends before frame %2.").arg(path).arg(frames.at(offsets.size()));
        return false;
    }
    return writePieces(path, offsets, pieces, kSequenceEnd, error);
}

bool StreamCut::cutSound(const QString &path, const QList<double> &seconds, const QStringList &pieces, QString *error)
{
    const MappedFile file(path);
    const uchar *p = file.data();
    if (!p) {
        *error = tr("The sound %1 could not be read: %2").arg(path, file.error());
        return false;
    }
    QList<qint64> offsets;
    qint64 frame = 0;
    // at advances only when no cut is taken, so several instants on one frame each get the same
    // offset, and the pieces between them are empty.
    for (qint64 at = 0; at < file.size() && offsets.size() < seconds.size();) {
        // Each frame's sample rate comes from its own header. For example, 10.0 s at 44100 Hz
        // gives 10 × 44100 ÷ 1152 = 382.8, which rounds to 383, so the cut falls before frame 383,
        // counting from 0.
        int sampleRate = 0;
        const qint64 length = soundFrameLength(p + at, file.size() - at, &sampleRate);
        // A byte that starts no Layer II frame ends the cut with an error; no resynchronising is
        // tried.
        if (length == 0) {
            *error = tr("The sound %1 is no MP2 stream after byte %2.").arg(path).arg(at);
            return false;
        }
        // Cut before the frame whose start is nearest the instant.
        if (frame == std::llround(seconds.at(offsets.size()) * sampleRate / kLayerTwoSamples))
            offsets.append(at);
        else {
            at += length;
            ++frame;
        }
    }
    // Instants past the last frame cut at the end of the file, giving empty pieces after it.
    while (offsets.size() < seconds.size())
        offsets.append(file.size());
    return writePieces(path, offsets, pieces, {}, error);
}

bool StreamCut::writePieces(const QString &path, const QList<qint64> &offsets, const QStringList &pieces,
    const QByteArray &pieceEnd, QString *error)
{
    const MappedFile file(path);
    // bounds holds offsets.size() + 2 entries, so pieces must number offsets.size() + 1.
    QList<qint64> bounds = offsets;
    bounds.prepend(0);
    bounds.append(file.size());
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QFile piece(pieces.at(i));
        const char *start = reinterpret_cast<const char *>(file.data()) + bounds.at(i);
        const qint64 length = bounds.at(i + 1) - bounds.at(i);
        bool written = piece.open(QIODevice::WriteOnly | QIODevice::Truncate) && piece.write(start, length) == length;
        // The end code follows every piece but the last, which keeps the stream's own ending;
        // cutSound passes none, and writing an empty array counts as success.
        if (written && i + 1 < pieces.size())
            written = piece.write(pieceEnd) == pieceEnd.size();
        // flush is checked so that buffered bytes that cannot be written also count as a failure.
        if (!written || !piece.flush()) {
            *error = tr("%1 could not be written: %2").arg(pieces.at(i), piece.errorString());
            return false;
        }
    }
    return true;
}
