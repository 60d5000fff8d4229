#pragma once

#include "movtoy4m/OutputFormat.h"
#include "platform/StepResult.h"

#include <QList>
#include <QString>

#include <atomic>

class FrameRecord;

// One movie's MPEG video encoder: takes the frames Kestrin placed, one by
// one in YCbCr 4:2:0, and writes the movie's video stream to a file. Used on
// the video worker in this order: start(), encode() for every frame, finish().
class VideoEncoder
{
public:
    virtual ~VideoEncoder() = default;

    // Stop, for an encoder that runs as a child program: it is ended even
    // when it takes no more frames or never ends. Set before start().
    virtual void setStopFlag(const std::atomic_bool *) { }

    // The frames (the first is 0) that begin a chapter: each starts a closed
    // group of pictures with a sequence header. Set before start().
    virtual void setChapterFrames(const QList<int> &frames) = 0;

    // Starts a stream of frames of `format` into `outputPath`, which exists
    // and is empty. False, with the reason, when the encoder cannot start.
    virtual bool start(const OutputFormat &format, const QString &outputPath, QString *error) = 0;

    // False when the encoder takes no more frames: it failed or went away.
    virtual bool encode(const FrameRecord &frame) = 0;

    // Ends the stream. `streamed` is how the frames ran out (all given,
    // stopped, or failed); the answer is the stream's own verdict, which
    // counts only when the encoder finished and wrote something.
    virtual StepResult finish(const StepResult &streamed) = 0;
};
