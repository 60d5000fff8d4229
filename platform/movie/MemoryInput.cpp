/*
 * Serves a QByteArray to libavformat through a custom AVIOContext with a 64 KiB buffer, whose read
 * and seek callbacks share mPosition. make allocates the buffer, then the context with this object
 * as its opaque pointer; the destructor frees both. Every read first checks the stop flag.
 */
#include "platform/movie/MemoryInput.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kBufferSize = 64 * 1024;

} // namespace

MemoryInput::MemoryInput(const QByteArray &bytes, const std::atomic_bool *stop)
    : mBytes(bytes)
    , mStop(stop)
{ }

MemoryInput::~MemoryInput()
{
    if (mContext) {
        // Freed through the context's pointer, which holds the buffer libavformat uses now, not
        // necessarily the one make allocated.
        av_freep(&mContext->buffer);
        avio_context_free(&mContext);
    }
}

std::unique_ptr<MemoryInput> MemoryInput::make(const QByteArray &bytes, const std::atomic_bool *stop)
{
    std::unique_ptr<MemoryInput> input(new MemoryInput(bytes, stop));
    auto *buffer = static_cast<unsigned char *>(av_malloc(kBufferSize));
    // Returning null destroys `input`; its mContext is still null, so the destructor frees
    // nothing.
    if (!buffer)
        return nullptr;
    // Write flag 0 and no write callback make the input read-only; the opaque pointer is the heap
    // object, whose address does not change while the unique_ptr moves.
    input->mContext = avio_alloc_context(buffer, kBufferSize, 0, input.get(), &MemoryInput::read, nullptr,
        &MemoryInput::seek);
    if (!input->mContext) {
        av_free(buffer);
        return nullptr;
    }
    return input;
}

int MemoryInput::read(void *opaque, uint8_t *buffer, int size)
{
    auto *input = static_cast<MemoryInput *>(opaque);
    // AVERROR_EXIT makes the demuxer give up instead of waiting for more data.
    if (input->mStop && input->mStop->load())
        return AVERROR_EXIT;
    // With 100000 bytes, position 80000 and size 65536, 20000 bytes are copied; the next call
    // finds 0 left and returns AVERROR_EOF.
    const qint64 count = std::min<qint64>(size, input->mBytes.size() - input->mPosition);
    if (count <= 0)
        return AVERROR_EOF;
    std::memcpy(buffer, input->mBytes.constData() + input->mPosition, size_t(count));
    input->mPosition += count;
    return int(count);
}

int64_t MemoryInput::seek(void *opaque, int64_t offset, int whence)
{
    auto *input = static_cast<MemoryInput *>(opaque);
    const qint64 size = input->mBytes.size();
    qint64 position = 0;
    // AVSEEK_FORCE is masked off; AVSEEK_SIZE asks for the length without moving.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size;
    case SEEK_SET:
        position = offset;
        break;
    case SEEK_CUR:
        position = input->mPosition + offset;
        break;
    case SEEK_END:
        position = size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // A position equal to the size is allowed; the next read there returns end of file.
    if (position < 0 || position > size)
        return AVERROR(EINVAL);
    input->mPosition = position;
    return position;
}
