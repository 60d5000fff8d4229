#include "platform/movie/MpegSound.h"

#include "platform/movie/MovieFile.h"

namespace {

// A program stream's streams carry the id of their start code: 0x1c0 for
// the MPEG audio stream 0xc0.
constexpr int kFirstMpegAudio = 0x1c0;

} // namespace

MpegSound MpegSound::probe(const QString &path)
{
    MpegSound sound;
    const std::unique_ptr<MovieFile> file = MovieFile::open(path);
    if (!file)
        return sound;
    const AVFormatContext *context = file->context();
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream *stream = context->streams[i];
        if (stream->id != kFirstMpegAudio || stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        const AVCodecParameters *parameters = stream->codecpar;
        sound.found = true;
        sound.layerII = parameters->codec_id == AV_CODEC_ID_MP2;
        sound.sampleRate = parameters->sample_rate;
        sound.channels = parameters->ch_layout.nb_channels;
        sound.bitRate = parameters->bit_rate;
        break;
    }
    return sound;
}
