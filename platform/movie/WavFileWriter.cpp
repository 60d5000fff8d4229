/*
 * Streams interleaved 16-bit samples into a WAV file behind a 44-byte header that is first written
 * with zero sizes; finish() seeks back and rewrites that header with the byte count gathered in
 * mDataBytes. The order of calls is open(), then any mix of write() and writeSilence(), then
 * finish(). A writer that is never finished has its file removed by the destructor through
 * discard(). Writes stop before the data would outgrow the header's 32-bit sizes, and
 * errorString() then reports that instead of the file's own error.
 */
#include "platform/movie/WavFileWriter.h"

#include "platform/FileSafety.h"

#include <QCoreApplication>
#include <QtEndian>

#include <vector>

namespace {

// The header's sizes are 32-bit: the RIFF size counts 36 header bytes too.
constexpr int64_t kMaxDataBytes = 0xFFFFFFFFLL - 36;

// Copies exactly four bytes, so the string literal's terminating NUL never lands in the header.
void putTag(uint8_t* at, const char* tag)
{
    memcpy(at, tag, 4);
}

} // namespace

WavFileWriter::WavFileWriter(const QString& path)
    : mFile(path)
{
}

WavFileWriter::~WavFileWriter()
{
    // Covers both a finish() that failed and one that never ran, so no half-written WAV is left
    // behind.
    if (!mFinished)
        discard();
}

bool WavFileWriter::open()
{
    // Starting from zero makes the first header carry zero sizes, which finish() overwrites.
    mDataBytes = 0;
    // Unbuffered, so that a failed write says why when it fails: a buffered
    // QFile tells a full disk as "Unknown error".
    mCreated = mFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    return mCreated && writeHeader();
}

bool WavFileWriter::writeHeader()
{
    uint8_t header[kHeaderSize];
    // The narrowing loses nothing, because write() refuses any data past kMaxDataBytes.
    const uint32_t dataBytes = uint32_t(mDataBytes);
    putTag(header, "RIFF");
    qToLittleEndian<uint32_t>(36 + dataBytes, header + 4);
    putTag(header + 8, "WAVE");
    putTag(header + 12, "fmt ");
    qToLittleEndian<uint32_t>(16, header + 16);
    qToLittleEndian<uint16_t>(1, header + 20); // PCM
    qToLittleEndian<uint16_t>(kChannels, header + 22);
    qToLittleEndian<uint32_t>(kSampleRate, header + 24);
    // Byte rate: 44100 × 4 = 176400 bytes a second; the next two fields are the 4-byte block align
    // and 16 bits a sample.
    qToLittleEndian<uint32_t>(kSampleRate * kBytesPerFrame, header + 28);
    qToLittleEndian<uint16_t>(kBytesPerFrame, header + 32);
    qToLittleEndian<uint16_t>(16, header + 34);
    putTag(header + 36, "data");
    qToLittleEndian<uint32_t>(dataBytes, header + 40);
    return FileSafety::writeAll(mFile, reinterpret_cast<const char*>(header), kHeaderSize);
}

bool WavFileWriter::write(const int16_t* samples, int frames)
{
    const int64_t bytes = int64_t(frames) * kBytesPerFrame;
    // Refused before any byte is written, so the file holds only whole accepted frames; mTooLong
    // makes errorString() explain the refusal.
    if (mDataBytes + bytes > kMaxDataBytes) {
        mTooLong = true;
        return false;
    }
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
    // Swaps a copy, which leaves the caller's buffer untouched.
    std::vector<int16_t> little(samples, samples + size_t(frames) * kChannels);
    qToLittleEndian<int16_t>(little.data(), little.size(), little.data());
    samples = little.data();
#endif
    if (!FileSafety::writeAll(mFile, reinterpret_cast<const char*>(samples), bytes))
        return false;
    // Counted only after a complete write, so framesWritten() and the final header match what is
    // in the file.
    mDataBytes += bytes;
    return true;
}

bool WavFileWriter::writeSilence(int64_t frames)
{
    constexpr int kChunkFrames = 4096;
    const std::vector<int16_t> silence(size_t(kChunkFrames) * kChannels, 0);
    while (frames > 0) {
        // Chunks of at most 4096 frames; for example, 10000 frames go out as 4096, 4096 and 1808.
        const int chunk = int(std::min<int64_t>(frames, kChunkFrames));
        if (!write(silence.data(), chunk))
            return false;
        frames -= chunk;
    }
    return true;
}

bool WavFileWriter::finish()
{
    // The header is rewritten in place at offset 0 once the sizes are known; on any failure
    // mFinished stays false, so the destructor removes the file.
    if (!mFile.isOpen() || !mFile.seek(0) || !writeHeader() || !mFile.flush())
        return false;
    mFile.close();
    // close() returns nothing, so its success is read from error() afterwards.
    mFinished = mFile.error() == QFileDevice::NoError;
    return mFinished;
}

void WavFileWriter::discard()
{
    mFile.close();
    // Only a file that open() created is removed, so a path whose open failed is left as it was.
    if (mCreated)
        mFile.remove();
    mCreated = false;
}

QString WavFileWriter::errorString() const
{
    if (mTooLong)
        return QCoreApplication::translate("WavFileWriter", "The sound is too long for a WAV file.");
    return mFile.errorString();
}
