#pragma once

#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

typedef struct ass_library ASS_Library;
typedef struct ass_renderer ASS_Renderer;
typedef struct ass_track ASS_Track;
class SubtitleReader;
struct SubtitleSource;

// Draws a movie's subtitles onto its rendered pictures with libass. The
// subtitles are laid out in the picture itself, so they stay above
// letterbox bars and, when the picture is shrunk into the TV-safe area,
// inside it.
class SubtitleRenderer
{
public:
    // Plain subtitles (SubRip, WebVTT, text streams) are drawn this much
    // larger than the decoders' style makes them, to be read on a
    // television at 352×240.
    static constexpr double kPlainTextScale = 1.5;

    SubtitleRenderer();
    ~SubtitleRenderer();
    SubtitleRenderer(const SubtitleRenderer &) = delete;
    SubtitleRenderer &operator=(const SubtitleRenderer &) = delete;

    // Reads the subtitles whole, and keeps those SubtitleLimits allows;
    // false, with `error` set, when they cannot be read.
    bool load(const SubtitleSource &source, QString *error);

    // The picture's size in pixels, and the shape of its pixels: their width
    // over their height as the disc is shown (0.91 for 352×240 at 4:3).
    void setPicture(QSize picture, double pixelAspect);

    // Blends the subtitles shown at `timeMs` onto the picture: ARGB words,
    // `bytesPerLine` apart.
    void draw(int64_t timeMs, uint32_t *pixels, int bytesPerLine) const;

    // Once set, loading ends and frames are no longer drawn: Stop need not
    // wait for a whole file or a whole frame. Set before load().
    void setStopFlag(const std::atomic_bool *stop);

    // The events that are drawn, and those left out because too many are
    // shown at once (SubtitleLimits).
    int eventCount() const;
    int eventsLeftOut() const { return mEventsLeftOut; }

private:
    bool stopRequested() const { return mStop && mStop->load(); }

    ASS_Library *mLibrary = nullptr;
    ASS_Renderer *mRenderer = nullptr;
    ASS_Track *mTrack = nullptr;
    QSize mPicture;
    int mEventsLeftOut = 0;
    const std::atomic_bool *mStop = nullptr;
};
