#pragma once

#include "platform/movie/FfmpegPointers.h"

#include <QByteArray>

#include <atomic>
#include <memory>

// Bytes already in memory as libavformat's input: a file read and decoded
// once is what the demuxer parses, not the file again. Stop ends the
// reading, however long the demuxer would go on.
class MemoryInput
{
public:
    // Null when there is no memory for it.
    static std::unique_ptr<MemoryInput> make(const QByteArray &bytes, const std::atomic_bool *stop = nullptr);
    ~MemoryInput();
    MemoryInput(const MemoryInput &) = delete;
    MemoryInput &operator=(const MemoryInput &) = delete;

    // For AVFormatContext::pb; stays this object's.
    AVIOContext *context() const { return mContext; }

private:
    MemoryInput(const QByteArray &bytes, const std::atomic_bool *stop);
    static int read(void *opaque, uint8_t *buffer, int size);
    static int64_t seek(void *opaque, int64_t offset, int whence);

    const QByteArray mBytes;
    qint64 mPosition = 0;
    const std::atomic_bool *mStop;
    AVIOContext *mContext = nullptr;
};
