/*
 * Builds mpeg2enc's argument list from the disc format, bit rate, quality and chapter frames.
 * Quality picks motion-search options by thresholds, plus a search radius for SVCD. formatCode
 * maps format and rate to a profile number, and arguments assembles everything with the output
 * path last.
 */
#include "movtoy4m/EncoderCommand.h"

namespace {

// Splitting on spaces while skipping empty parts lets option strings be written inline.
QStringList words(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

QString EncoderCommand::program()
{
    return QStringLiteral("mpeg2enc");
}

QStringList EncoderCommand::motionSearchOptions(int quality)
{
    // There are four bands: 76-100, 51-75, 26-50 and below; -H is passed only in the top two.
    if (quality >= 76)
        return words("-H -4 1 -2 1");
    if (quality >= 51)
        return words("-H -4 2 -2 2");
    if (quality >= 26)
        return words("-4 3 -2 3");
    return words("-4 4 -2 4");
}

QStringList EncoderCommand::searchRadiusOptions(int quality)
{
    struct Step {
        int lowestQuality;
        int radius;
    };
    // Steps run from the highest threshold down, so the first match is the right band: quality 55
    // gives radius 24, and anything below 11 keeps 14.
    static constexpr Step steps[] = { { 91, 32 }, { 81, 30 }, { 71, 28 }, { 61, 26 }, { 51, 24 }, { 41, 22 },
        { 31, 20 }, { 21, 18 }, { 11, 16 } };
    int radius = 14;
    for (const Step& step : steps) {
        if (quality >= step.lowestQuality) {
            radius = step.radius;
            break;
        }
    }
    return { QStringLiteral("-r"), QString::number(radius) };
}

int EncoderCommand::formatCode(bool formatVCD, int bitRate)
{
    if (formatVCD)
        return bitRate == 1152 || bitRate == 1150 ? 1 : 2;
    return bitRate == 2500 ? 4 : 5;
}

QStringList EncoderCommand::arguments(
    bool formatVCD, int bitRate, int quality, bool interlaced, const QString &output, const QList<int> &chapterFrames)
{
    QStringList arguments = motionSearchOptions(quality);
    if (!formatVCD)
        arguments += searchRadiusOptions(quality);
    arguments << QStringLiteral("-v") << QStringLiteral("0") << QStringLiteral("-f")
              << QString::number(formatCode(formatVCD, bitRate)) << QStringLiteral("-a") << QStringLiteral("2")
              << QStringLiteral("-b") << QString::number(bitRate);
    // -q 6 is passed for SVCD only.
    if (!formatVCD)
        arguments << QStringLiteral("-q") << QStringLiteral("6");
    // MPEG-1 has no interlaced coding: mpeg2enc refuses -I 1 for VCD.
    arguments << QStringLiteral("-I") << QString::number(interlaced && !formatVCD ? 1 : 0) << QStringLiteral("-M")
              << QStringLiteral("4") << QStringLiteral("-V")
              << (formatVCD ? QStringLiteral("92") : QStringLiteral("230")) << QStringLiteral("-S")
              << QStringLiteral("9999");
    if (!chapterFrames.isEmpty()) {
        QStringList frames;
        for (const int frame : chapterFrames)
            frames << QString::number(frame);
        // Chapter frames go as one comma-separated value in the order given, so 0 and 750 become
        // 0,750.
        arguments << QStringLiteral("--chapters") << frames.join(QLatin1Char(','));
    }
    arguments << QStringLiteral("-o") << output;
    return arguments;
}
