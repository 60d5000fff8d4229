#pragma once

#include "movtoy4m/VideoSettings.h"

#include <QHash>
#include <QList>
#include <QStringList>

class SettingsModel;

// The project settings a conversion works with, taken when it starts (the
// progress sheet keeps the settings from changing while it runs).
struct ConversionSettings
{
    // Who makes the MPEG files: the mjpegtools programs, or FFmpeg's
    // encoders and multiplexer inside Kestrin.
    enum class Encoder { Mpeg2enc, Ffmpeg };

    VideoSettings video;
    bool genericMPEG = false; // multiplex as a generic MPEG stream, not a disc stream
    Encoder encoder = Encoder::Mpeg2enc;
    // The preferred languages of the sound track (normalized codes, in order);
    // empty: the first track.
    QStringList audioLanguages;
    // Where a movie that goes on over several discs of a set may be cut, in
    // seconds into it, one span for each disc it ends, by the movie's path.
    struct CutSpan
    {
        double earliest = 0;
        double latest = 0;
    };
    QHash<QString, QList<CutSpan>> cutSpans;

    // mplex's format code for these settings.
    int multiplexFormat() const;

    // The project's live values and the stored preferences.
    static ConversionSettings fromModel(const SettingsModel &model);
    // fromModel() for a conversion that starts now, main thread: an emptied
    // bit-rate field is the default rate from then on, and shows it.
    static ConversionSettings startFromModel(SettingsModel &model);
};
