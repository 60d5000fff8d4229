// Serves a 700 MB Video CD layout through VCDBurner's producer calls into
// /dev/null, as a burn would, and prints the rate: once with the image files
// dropped from the page cache (read from the disk) and once from the cache.
// Usage: bench_producer [folder for the 700 MB of image files]

#include "BenchVideoCdImage.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

using BenchVideoCdImage::Image;
using BenchVideoCdImage::kMegabyte;

// Divided by kBlockSize in main to give the number of blocks the image holds.
constexpr qint64 kImageBytes = 700 * kMegabyte;

// Writes every pregap and data byte of `part` to `sink`; answers the bytes.
qint64 servePart(VCDBurner &burner, DRTrack *track, bool preGap, QByteArray &buffer, int sink)
{
    // The length in blocks comes from the track's properties, pregap or track length, and becomes
    // bytes through kBlockSize.
    const uint64_t blocks = track->properties().value(preGap ? DRPreGapLengthKey : DRTrackLengthKey).toULongLong();
    const uint64_t total = blocks * VCDBurner::kBlockSize;
    uint64_t address = 0;
    while (address < total) {
        // Each call asks for at most one buffer, and less for the last piece of the part.
        const uint32_t length = uint32_t(std::min<uint64_t>(buffer.size(), total - address));
        uint32_t flags = 0;
        const uint32_t placed = preGap
            ? burner.producePreGapForTrack(track, buffer.data(), length, address, VCDBurner::kBlockSize, &flags)
            : burner.produceDataForTrack(track, buffer.data(), length, address, VCDBurner::kBlockSize, &flags);
        // A call that places nothing, or a short write to the sink, ends the part with -1.
        if (placed == 0 || ::write(sink, buffer.constData(), placed) != ssize_t(placed))
            return -1;
        // The address moves on by what was placed, so a call placing less than asked is continued
        // from where it stopped.
        address += placed;
    }
    return qint64(total);
}

double serveLayout(const Image &image, qint64 blocksAtOnce, qint64 *bytes)
{
    QString reason;
    std::optional<DRLayout> layout = VCDBurner::layoutForCDRDAOTOC(image.toc, &reason);
    if (!layout) {
        std::fprintf(stderr, "no layout: %s\n", qPrintable(reason));
        return 0;
    }
    // The first track's producer is used for every track of the layout.
    auto *burner = static_cast<VCDBurner *>(layout->first()->producer());
    const int sink = ::open("/dev/null", O_WRONLY);
    QByteArray buffer(blocksAtOnce * VCDBurner::kBlockSize, Qt::Uninitialized);
    // The timer starts after the layout is built and /dev/null is opened, so only serving is
    // measured; a failed layout or prepare returns 0 seconds.
    QElapsedTimer timer;
    timer.start();
    *bytes = 0;
    // Each track is prepared, then its pregap and data are served, then it is cleaned up, the
    // order a burn uses.
    for (const auto &track : *layout) {
        if (!burner->prepareTrack(track.get(), nullptr, {}))
            return 0;
        *bytes += servePart(*burner, track.get(), true, buffer, sink);
        *bytes += servePart(*burner, track.get(), false, buffer, sink);
        burner->cleanupTrackAfterBurn(track.get());
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    ::close(sink);
    return seconds;
}

// The same files read one after another with read(2), for the disk's own
// speed beside the producer's.
double readPlainly(const Image &image, qint64 blocksAtOnce, qint64 *bytes)
{
    // The buffer is the same size as the producer's, so both read in requests of the same size.
    QByteArray buffer(blocksAtOnce * VCDBurner::kBlockSize, Qt::Uninitialized);
    QElapsedTimer timer;
    timer.start();
    *bytes = 0;
    for (const QString &path : image.files) {
        const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        ssize_t got;
        while ((got = ::read(descriptor, buffer.data(), buffer.size())) > 0)
            *bytes += got;
        ::close(descriptor);
    }
    return timer.nsecsElapsed() / 1e9;
}

void report(const char *what, const Image &image, qint64 blocksAtOnce, double (*serve)(const Image &, qint64, qint64 *))
{
    qint64 bytes = 0;
    const double seconds = serve(image, blocksAtOnce, &bytes);
    // The rate is bytes per second in kMegabyte units, and 0 when no time was measured.
    std::printf("%-22s %5lld blocks a call: %7.1f MB in %6.3f s = %8.1f MB/s\n", what, blocksAtOnce,
        double(bytes) / kMegabyte, seconds, seconds > 0 ? bytes / seconds / kMegabyte : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // The folder comes from the first argument when given; scratch lives until main returns, so
    // the image files stay for every run.
    const auto scratch = BenchVideoCdImage::scratchFolder(arguments, QStringLiteral("bench_producer"));
    const Image image = BenchVideoCdImage::write(scratch->path(), kImageBytes / VCDBurner::kBlockSize);
    if (image.files.isEmpty()) {
        std::fprintf(stderr, "could not write the image files in %s\n", qPrintable(scratch->path()));
        return 1;
    }
    // For each request size the cache is dropped before the first of each pair, so it reads from
    // the disk and the second reads what the first left in the cache.
    for (qint64 blocksAtOnce : { 32, 256 }) {
        BenchVideoCdImage::dropFromPageCache(image.files);
        report("producer, disk", image, blocksAtOnce, serveLayout);
        report("producer, page cache", image, blocksAtOnce, serveLayout);
        BenchVideoCdImage::dropFromPageCache(image.files);
        report("read(2), disk", image, blocksAtOnce, readPlainly);
        report("read(2), page cache", image, blocksAtOnce, readPlainly);
    }
    return 0;
}
