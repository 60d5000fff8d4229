#pragma once

#include "movtoy4m/VideoEncoder.h"
#include "movtoy4m/VideoSettings.h"

#include <memory>

class ToolProcess;

// The mjpegtools encoder as a child program: the frames go to mpeg2enc as a
// YUV4MPEG2 stream on its standard input. It writes through a link in
// Kestrin's private temporary folder, so that no project path ever appears
// on its command line.
class Mpeg2encVideoEncoder : public VideoEncoder
{
public:
    static constexpr const char *kLinkName = "KestrinMPGVideo";

    explicit Mpeg2encVideoEncoder(const VideoSettings &settings);
    ~Mpeg2encVideoEncoder() override;

    void setStopFlag(const std::atomic_bool *stop) override { mStop = stop; }
    void setChapterFrames(const QList<int> &frames) override { mChapterFrames = frames; }
    bool start(const OutputFormat &format, const QString &outputPath, QString *error) override;
    bool encode(const FrameRecord &frame) override;
    StepResult finish(const StepResult &streamed) override;

private:
    void removeLink();

    const VideoSettings mSettings;
    std::unique_ptr<ToolProcess> mEncoder;
    QString mLink;
    QString mOutputPath;
    QList<int> mChapterFrames;
    const std::atomic_bool *mStop = nullptr;
};
