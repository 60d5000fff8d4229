// Verifies an 80-minute Video CD image file written by the "Disc Image
// File" recorder, read through libcdio as a disc is, against the layout's
// producer, and prints the rate: once with the image file dropped from the
// page cache and once from the cache. Target: at least 100 MB/s, so that the
// comparison is never the slow part of a drive's 24× read (3.5 MB/s).
// Usage: bench_verify [folder for the 1.7 GB of image files]

#include "BenchVideoCdImage.h"

#include "burning/BurnJob.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/DRDevice.h"
#include "platform/discrecording/VerifySession.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

using BenchVideoCdImage::kMegabyte;

// A full 80-minute disc: its room less the first track's pregap, which the
// burn adds.
constexpr qint64 kDiscBlocks = 80 * 60 * 75 - 150;
constexpr double kTargetMegabytesPerSecond = 100;

bool writeDisc(const QString &folder, const QString &bin)
{
    auto burn = std::make_shared<DRBurn>(DRDevice::discImageFileDevice());
    burn->setImageFile(bin);
    BurnJob job(folder, burn, false);
    const JobResult result = job.run();
    if (!result.succeeded())
        std::fprintf(stderr, "the image file was not written: %s\n", qPrintable(result.reason));
    return result.succeeded();
}

// Answers the rate in MB/s of raw sectors compared, 0 on failure.
double verify(const QString &folder, const QString &cue, const char *what)
{
    std::optional<DRLayout> layout = VCDBurner::layoutForCDRDAOTOC(folder + QStringLiteral("/Kestrin.toc"));
    if (!layout)
        return 0;
    qint64 bytes = 0;
    for (const auto &track : *layout)
        bytes += qint64(track->length()) * VCDBurner::kBlockSize;
    VerifySession session(cue, *layout);
    QElapsedTimer timer;
    timer.start();
    const JobResult result = session.run();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!result.succeeded()) {
        std::fprintf(stderr, "verification failed: %s\n", qPrintable(result.reason));
        return 0;
    }
    const double rate = bytes / seconds / kMegabyte;
    std::printf("%-12s %7.1f MB in %6.2f s = %7.1f MB/s (%s)\n", what, double(bytes) / kMegabyte, seconds, rate,
        qPrintable(result.reason));
    return rate;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const auto scratch = BenchVideoCdImage::scratchFolder(arguments, QStringLiteral("bench_verify"));
    const BenchVideoCdImage::Image image = BenchVideoCdImage::write(scratch->path(), kDiscBlocks);
    const QString bin = scratch->filePath(QStringLiteral("disc.bin"));
    if (image.files.isEmpty() || !writeDisc(scratch->path(), bin)) {
        std::fprintf(stderr, "could not write the image files in %s\n", qPrintable(scratch->path()));
        return 1;
    }
    const QString cue = scratch->filePath(QStringLiteral("disc.cue"));
    BenchVideoCdImage::dropFromPageCache(image.files + QStringList { bin });
    const double fromDisk = verify(scratch->path(), cue, "disk");
    const double fromCache = verify(scratch->path(), cue, "page cache");
    const double slowest = std::min(fromDisk, fromCache);
    std::printf("slowest %.1f MB/s: target at least %.0f MB/s %s\n", slowest, kTargetMegabytesPerSecond,
        slowest >= kTargetMegabytesPerSecond ? "met" : "MISSED");
    return slowest >= kTargetMegabytesPerSecond ? 0 : 1;
}
