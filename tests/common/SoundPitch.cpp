/*
 * Measures the pitch of a tone in a movie's sound. ffmpeg decodes the first audio stream to mono
 * signed 16-bit little-endian samples at 44100 Hz on its standard output. frequency() then counts
 * sign changes over the middle half of those samples. A pure tone crosses zero twice per cycle, so
 * the crossings halved and divided by the span's length in seconds give hertz.
 */
#include "common/SoundPitch.h"

#include <QProcess>
#include <QStringList>

#include <cstring>
#include <vector>

namespace {

constexpr int kRate = 44100;

std::vector<int16_t> decodedSamples(const QString &file)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-i"), file,
            QStringLiteral("-map"), QStringLiteral("0:a:0"), QStringLiteral("-ac"), QStringLiteral("1"),
            QStringLiteral("-ar"), QString::number(kRate), QStringLiteral("-f"), QStringLiteral("s16le"),
            QStringLiteral("-") });
    ffmpeg.waitForFinished(120000);
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    // A trailing odd byte is dropped by the division, so only whole samples are copied.
    std::vector<int16_t> samples(size_t(bytes.size()) / sizeof(int16_t));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(int16_t));
    return samples;
}

} // namespace

double SoundPitch::frequency(const QString &file)
{
    const std::vector<int16_t> samples = decodedSamples(file);
    // The encoders' start and end (silence, ramps, padding) are left out.
    const size_t begin = samples.size() / 4;
    const size_t end = samples.size() * 3 / 4;
    // Less than a tenth of a second (4410 samples) in the middle gives 0. An empty decode also
    // lands here, since begin and end are both 0.
    if (end <= begin + kRate / 10)
        return 0;
    int crossings = 0;
    for (size_t i = begin + 1; i < end; ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0))
            ++crossings;
    // For example, a 440 Hz tone over a 1 s middle span (44100 samples) changes sign about 880
    // times, and 880 / 2 / 1 = 440.
    return crossings / 2.0 / (double(end - begin) / kRate);
}
