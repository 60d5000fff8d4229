/*
 * Wraps libass to put a movie's subtitles onto its pictures. The constructor starts a library and
 * a renderer, and load() reads a source through SubtitleReader into one track. setPicture() sizes
 * the frame, and draw() renders the track at a given time and blends each resulting glyph mask
 * into the caller's ARGB buffer. load() needs a started renderer, and draw() does nothing without
 * a loaded track and a non-empty picture. The stop flag is handed to the reader and checked before
 * rendering and between masks. The destructor frees the track, renderer and library, each only if
 * it was made.
 */
#include "platform/subtitles/SubtitleRenderer.h"

#include "platform/subtitles/SubtitleLimits.h"
#include "platform/subtitles/SubtitleReader.h"
#include "platform/subtitles/SubtitleSource.h"

#include <QCoreApplication>

#include <ass/ass.h>

#include <cstdarg>

namespace {

// Given to libass as its message callback, so its log messages are dropped.
void quiet(int, const char *, va_list, void *)
{ }

// One of libass's glyph masks in its colour, over the picture.
void blend(const ASS_Image &image, uint32_t *pixels, int bytesPerLine)
{
    // libass packs the colour as RGBA, with red in the top byte.
    const uint32_t r = image.color >> 24;
    const uint32_t g = (image.color >> 16) & 0xff;
    const uint32_t b = (image.color >> 8) & 0xff;
    // libass's low byte is transparency rather than opacity, so 0 is fully opaque and 0x80 gives
    // an opacity of 127.
    const uint32_t opacity = 255 - (image.color & 0xff);
    const int wordsPerLine = bytesPerLine / int(sizeof(uint32_t));
    for (int y = 0; y < image.h; ++y) {
        // Mask rows are `stride` bytes apart, which may exceed the mask's width.
        const unsigned char *mask = image.bitmap + qsizetype(y) * image.stride;
        uint32_t *row = pixels + qsizetype(image.dst_y + y) * wordsPerLine + image.dst_x;
        for (int x = 0; x < image.w; ++x) {
            // Coverage scaled by the colour's opacity: full coverage 255 at opacity 127 gives a =
            // 127, and a pixel with a = 0 is left untouched.
            const uint32_t a = mask[x] * opacity / 255;
            if (a == 0)
                continue;
            const uint32_t p = row[x];
            // Rounded per-channel mix: 255 over 0 at a = 127 gives (32385 + 127) / 255 = 127. The
            // picture's own top byte is kept as it was.
            const auto mix = [a](uint32_t over, uint32_t under) { return (over * a + under * (255 - a) + 127) / 255; };
            row[x] = (p & 0xff000000u) | (mix(r, (p >> 16) & 0xff) << 16) | (mix(g, (p >> 8) & 0xff) << 8)
                | mix(b, p & 0xff);
        }
    }
}

} // namespace

SubtitleRenderer::SubtitleRenderer()
{
    mLibrary = ass_library_init();
    if (mLibrary) {
        // Silences libass's logging before the renderer is made.
        ass_set_message_cb(mLibrary, quiet, nullptr);
        mRenderer = ass_renderer_init(mLibrary);
    }
    // Falls back to the sans-serif family when a subtitle names no font that can be found.
    if (mRenderer)
        ass_set_fonts(mRenderer, nullptr, "sans-serif", ASS_FONTPROVIDER_AUTODETECT, nullptr, 1);
}

SubtitleRenderer::~SubtitleRenderer()
{
    if (mTrack)
        ass_free_track(mTrack);
    if (mRenderer)
        ass_renderer_done(mRenderer);
    if (mLibrary)
        ass_library_done(mLibrary);
}

bool SubtitleRenderer::load(const SubtitleSource &source, QString *error)
{
    if (!mRenderer) {
        if (error)
            *error = QCoreApplication::translate("SubtitleRenderer", "The subtitle renderer could not be started.");
        return false;
    }
    SubtitleReader reader;
    // The stop flag is passed on, so reading can end before the whole source is read.
    if (!reader.read(source, error, mStop))
        return false;
    mTrack = ass_new_track(mLibrary);
    if (!mTrack)
        return false;
    QByteArray header = reader.header();
    ass_process_codec_private(mTrack, header.data(), int(header.size()));
    const QList<SubtitleReader::Event> kept = SubtitleLimits::keep(reader.events());
    // The number of events SubtitleLimits dropped, reported by eventsLeftOut().
    mEventsLeftOut = int(reader.events().size() - kept.size());
    for (const SubtitleReader::Event &event : kept) {
        QByteArray line = event.line;
        ass_process_chunk(mTrack, line.data(), int(line.size()), event.startMs, event.durationMs);
    }
    // Styled subtitles keep their own sizes, and only plain ones are enlarged.
    ass_set_font_scale(mRenderer, reader.hasOwnStyles() ? 1.0 : kPlainTextScale);
    return true;
}

void SubtitleRenderer::setPicture(QSize picture, double pixelAspect)
{
    mPicture = picture;
    if (!mRenderer || picture.isEmpty())
        return;
    ass_set_frame_size(mRenderer, picture.width(), picture.height());
    // The disc's pixels are not square: glyphs are drawn so they look right
    // at the aspect the picture is shown at.
    ass_set_pixel_aspect(mRenderer, pixelAspect);
}

void SubtitleRenderer::draw(int64_t timeMs, uint32_t *pixels, int bytesPerLine) const
{
    if (!mTrack || mPicture.isEmpty())
        return;
    if (stopRequested())
        return;
    // A stop request ends the loop between masks, and masks with no width or height are skipped.
    for (const ASS_Image *image = ass_render_frame(mRenderer, mTrack, timeMs, nullptr); image && !stopRequested();
         image = image->next)
        if (image->w > 0 && image->h > 0)
            blend(*image, pixels, bytesPerLine);
}

void SubtitleRenderer::setStopFlag(const std::atomic_bool *stop)
{
    mStop = stop;
}

int SubtitleRenderer::eventCount() const
{
    return mTrack ? mTrack->n_events : 0;
}
