// bbdmux INPUT STREAM_ID OUTPUT
//
// Copies the elementary stream with the given MPEG stream id (0xc0: the
// first MPEG audio stream) out of an MPEG program stream into OUTPUT. While
// it copies it prints lines that begin with the number of input bytes read
// since the previous line; together they add up to the input's size, which
// is how Kestrin follows its progress.
//
// Exit status: 0 copied, 1 failed (message on standard error; a read error
// before the end of the input is a failure, and OUTPUT is removed), 3 the
// input holds no such stream (OUTPUT is not created).

#include "platform/movie/MovieInput.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitNoStream = 3;
// Progress lines come at most once per this many bytes read, and at the end.
constexpr long long kReportEvery = 16 * 1024;

struct Input
{
    AVFormatContext *context = nullptr;
    ~Input() { avformat_close_input(&context); }
};

struct Packet
{
    AVPacket *packet = av_packet_alloc();
    ~Packet() { av_packet_free(&packet); }
};

int fail(const std::string &message)
{
    std::fprintf(stderr, "bbdmux: %s\n", message.c_str());
    return kExitFailed;
}

std::string avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

bool parseStreamId(const char *text, int *id)
{
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || value < 0 || value > 0xff)
        return false;
    *id = int(value);
    return true;
}

// Program streams give their streams the id of the start code (0x1c0 for
// audio stream 0xc0); accept the bare id as well.
int findStream(const AVFormatContext *context, int id)
{
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const int streamId = context->streams[i]->id;
        if (streamId == (0x100 | id) || streamId == id)
            return int(i);
    }
    return -1;
}

// How far the input has been read, in bytes.
class InputShare
{
public:
    explicit InputShare(AVFormatContext *context)
        : mContext(context)
    { }

    // Prints the bytes read since the last line once there are enough of
    // them; at the end, what is left of the input as well.
    void report(bool atEnd)
    {
        const long long size = mContext->pb ? avio_size(mContext->pb) : -1;
        long long position = mContext->pb ? avio_tell(mContext->pb) : 0;
        if (atEnd && size > position)
            position = size;
        if (position < mReported || (!atEnd && position - mReported < kReportEvery))
            return;
        std::printf("%lld bytes read\n", position - mReported);
        std::fflush(stdout);
        mReported = position;
    }

private:
    AVFormatContext *mContext;
    long long mReported = 0;
};

int copyStream(AVFormatContext *context, int streamIndex, std::FILE *output)
{
    Packet packet;
    if (!packet.packet)
        return fail("out of memory");
    InputShare share(context);
    int status = 0;
    while ((status = av_read_frame(context, packet.packet)) >= 0) {
        if (packet.packet->stream_index == streamIndex && packet.packet->size > 0
            && std::fwrite(packet.packet->data, 1, size_t(packet.packet->size), output)
                != size_t(packet.packet->size)) {
            av_packet_unref(packet.packet);
            return fail(std::string("cannot write the output: ") + std::strerror(errno));
        }
        av_packet_unref(packet.packet);
        share.report(false);
    }
    // The demuxer may call a failed read the end of the file: the input's
    // own error tells them apart.
    if (status == AVERROR_EOF && context->pb && context->pb->error < 0 && context->pb->error != AVERROR_EOF)
        status = context->pb->error;
    if (status != AVERROR_EOF)
        return fail("the input ends early: " + avError(status));
    if (std::fflush(output) != 0)
        return fail(std::string("cannot write the output: ") + std::strerror(errno));
    share.report(true);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bbdmux INPUT STREAM_ID OUTPUT   (STREAM_ID 0xc0: the first MPEG audio)\n");
        return kExitFailed;
    }
    int id = 0;
    if (!parseStreamId(argv[2], &id))
        return fail(std::string("not a stream id: ") + argv[2]);
    av_log_set_level(AV_LOG_ERROR);

    Input input;
    int status = MovieInput::open(&input.context, argv[1]);
    if (status < 0)
        return fail(std::string(argv[1]) + ": " + avError(status));
    status = avformat_find_stream_info(input.context, nullptr);
    if (status < 0)
        return fail(std::string(argv[1]) + ": " + avError(status));
    const int streamIndex = findStream(input.context, id);
    if (streamIndex < 0) {
        std::fprintf(stderr, "bbdmux: %s holds no stream 0x%02x\n", argv[1], id);
        return kExitNoStream;
    }
    for (unsigned i = 0; i < input.context->nb_streams; ++i)
        input.context->streams[i]->discard = int(i) == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;

    std::FILE *output = std::fopen(argv[3], "wb");
    if (!output)
        return fail(std::string(argv[3]) + ": " + std::strerror(errno));
    int result = copyStream(input.context, streamIndex, output);
    if (std::fclose(output) != 0 && result == 0)
        result = fail(std::string("cannot write the output: ") + std::strerror(errno));
    if (result != 0)
        std::remove(argv[3]);
    return result;
}
