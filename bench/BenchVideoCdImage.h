#pragma once

// A Video CD image in cdrdao form for the benchmarks, as vcdxbuild lays one
// out: a short first track, then two movie tracks with 150-block pregap
// files, made of RawSectors in a folder of the benchmark's, which the TOC
// names them in as vcdxbuild does: without a folder.

#include "VCDBurner/VCDBurner.h"

#include "common/RawSectors.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace BenchVideoCdImage {

constexpr qint64 kMegabyte = 1000 * 1000;

struct Image
{
    QString toc;
    QStringList files;
};

// `blocks` raw sectors in all, pregaps included; no files on failure.
inline Image write(const QString &folder, qint64 blocks)
{
    const qint64 firstTrackBlocks = 300;
    const qint64 preGapBlocks = 150;
    const qint64 movieBlocks = (blocks - firstTrackBlocks) / 2 - preGapBlocks;
    const QList<QList<QPair<QString, qint64>>> tracks {
        { { QStringLiteral("Kestrin_01.img"), firstTrackBlocks } },
        { { QStringLiteral("Kestrin_02_pregap.img"), preGapBlocks },
            { QStringLiteral("Kestrin_02.img"), movieBlocks } },
        { { QStringLiteral("Kestrin_03_pregap.img"), preGapBlocks },
            { QStringLiteral("Kestrin_03.img"), movieBlocks } },
    };
    Image image { folder + QStringLiteral("/Kestrin.toc"), {} };
    QByteArray toc = "CD_ROM_XA\n";
    for (const auto &track : tracks) {
        toc += "TRACK MODE2_RAW\n";
        for (const auto &[name, count] : track) {
            const QString path = folder + QLatin1Char('/') + name;
            if (!RawSectors::write(path, count, int(image.files.size())))
                return {};
            image.files.append(path);
            toc += "DATAFILE \"" + name.toUtf8() + "\"\n";
        }
    }
    RawSectors::writeBytes(image.toc, toc);
    return image;
}

// A scratch folder for the benchmark `name` in the folder its command line
// names, or in the system's temporary folder.
inline std::unique_ptr<QTemporaryDir> scratchFolder(const QStringList &arguments, const QString &name)
{
    return arguments.size() > 1
        ? std::make_unique<QTemporaryDir>(arguments.at(1) + QLatin1Char('/') + name + QStringLiteral("-XXXXXX"))
        : std::make_unique<QTemporaryDir>();
}

inline void dropFromPageCache(const QStringList &files)
{
    for (const QString &path : files) {
        const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (descriptor >= 0) {
            fdatasync(descriptor);
            posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
            ::close(descriptor);
        }
    }
}

} // namespace BenchVideoCdImage
