#include "conversion/FfmpegStreamCut.h"

#include "conversion/StreamCut.h"
#include "movtoy4m/FfmpegVideoEncoder.h"
#include "platform/movie/FfmpegError.h"
#include "platform/movie/FfmpegOutputFile.h"
#include "platform/movie/FfmpegPointers.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {

// The messages are those of the elementary-stream cut.
QString tr(const char *text)
{
    return QCoreApplication::translate("StreamCut", text);
}

// The coded picture begins with a sequence header, and a closed group of
// pictures starts before the picture itself.
bool startsClosedGroup(const AVPacket *packet)
{
    const uint8_t *p = packet->data;
    const int size = packet->size;
    if (size < 4 || p[0] != 0 || p[1] != 0 || p[2] != 1 || p[3] != StreamCut::kSequenceHeader)
        return false;
    for (int at = 4; at + 7 < size; ++at) {
        if (p[at] != 0 || p[at + 1] != 0 || p[at + 2] != 1)
            continue;
        if (p[at + 3] == StreamCut::kGroupStart)
            return (p[at + 7] & 0x40) != 0;
        if (p[at + 3] == StreamCut::kPictureStart)
            return false;
    }
    return false;
}

class Cutter
{
public:
    Cutter(const QList<int> &frames, const QStringList &pieces)
        : mFrames(frames)
        , mPieces(pieces)
    { }

    QString run(const QString &path)
    {
        QString error;
        if (!openInput(path, &error) || !openPiece(&error))
            return error;
        qint64 packets = 0;
        for (;;) {
            const int code = av_read_frame(mInput.get(), mPacket.get());
            if (code == AVERROR_EOF)
                break;
            if (code < 0)
                return tr("The picture %1 could not be read: %2").arg(path, FfmpegError::describe(code));
            if (mPacket->stream_index != 0) {
                av_packet_unref(mPacket.get());
                continue;
            }
            if (mCuts < mFrames.size() && packets == mFrames.at(mCuts)
                && (!startsAPiece(path, &error) || !openPiece(&error)))
                return error;
            if (!shownInItsPiece())
                return noGroupAt(path, mFrames.at(mCuts - 1));
            mLatestShown = std::max(mLatestShown, mPacket->pts);
            giveDecodingTime();
            if (!mOutput.writePacket(mPacket.get(), mInput->streams[0]->time_base, &error))
                return error;
            ++packets;
        }
        if (mCuts < mFrames.size())
            return tr("The picture %1 ends before frame %2.").arg(path).arg(mFrames.at(mCuts));
        mOutput.finish(&error);
        return error;
    }

private:
    bool openInput(const QString &path, QString *error)
    {
        AVFormatContext *context = nullptr;
        AVDictionary *options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        const QByteArray url = "file:" + QFile::encodeName(QFileInfo(path).absoluteFilePath());
        int code = avformat_open_input(
            &context, url.constData(), av_find_input_format(FfmpegVideoEncoder::kContainer), &options);
        av_dict_free(&options);
        mInput.reset(context);
        mPacket.reset(av_packet_alloc());
        if (code >= 0)
            code = avformat_find_stream_info(context, nullptr);
        if (code < 0 || context->nb_streams < 1 || !mPacket) {
            *error = tr("The picture %1 could not be read: %2").arg(path, FfmpegError::describe(code));
            return false;
        }
        return true;
    }

    // The picture in hand begins the next piece: a key frame with its
    // sequence header that starts a closed group, shown after every picture
    // of the piece before.
    bool startsAPiece(const QString &path, QString *error)
    {
        if (!(mPacket->flags & AV_PKT_FLAG_KEY) || !startsClosedGroup(mPacket.get())
            || mPacket->pts == AV_NOPTS_VALUE || mPacket->pts <= mLatestShown) {
            *error = noGroupAt(path, mFrames.at(mCuts));
            return false;
        }
        mCutShown = mPacket->pts;
        ++mCuts;
        return mOutput.finish(error);
    }

    // The stream's first picture comes without its decoding time, which the
    // muxer would otherwise take to be the time it is shown: that of the
    // picture decoded after it. It is decoded one frame before.
    void giveDecodingTime()
    {
        if (mPacket->dts != AV_NOPTS_VALUE || mPacket->pts == AV_NOPTS_VALUE)
            return;
        AVStream *stream = mInput->streams[0];
        const AVRational rate = av_guess_frame_rate(mInput.get(), stream, nullptr);
        const int64_t frame = rate.num > 0 ? av_rescale_q(1, av_inv_q(rate), stream->time_base) : 1;
        mPacket->dts = mPacket->pts - std::max<int64_t>(frame, 1);
    }

    // No picture after a cut is shown before the cut's own.
    bool shownInItsPiece() const { return mCuts == 0 || mPacket->pts >= mCutShown; }

    bool openPiece(QString *error)
    {
        const AVStream *stream = mInput->streams[0];
        return mOutput.open(mPieces.at(mCuts), FfmpegVideoEncoder::kContainer, error)
            && mOutput.addStream(stream->codecpar, stream->time_base, error) && mOutput.writeHeader(nullptr, error);
    }

    static QString noGroupAt(const QString &path, int frame)
    {
        return tr("The picture %1 has no closed group of pictures at frame %2.").arg(path).arg(frame);
    }

    const QList<int> &mFrames;
    const QStringList &mPieces;
    FormatContextPtr mInput;
    PacketPtr mPacket;
    FfmpegOutputFile mOutput;
    qsizetype mCuts = 0; // made so far: the piece being written
    int64_t mLatestShown = std::numeric_limits<int64_t>::min();
    int64_t mCutShown = std::numeric_limits<int64_t>::min();
};

} // namespace

bool FfmpegStreamCut::cutVideo(const QString &path, const QList<int> &frames, const QStringList &pieces, QString *error)
{
    Cutter cutter(frames, pieces);
    *error = cutter.run(path);
    if (error->isEmpty())
        return true;
    for (const QString &piece : pieces)
        QFile::remove(piece);
    return false;
}
