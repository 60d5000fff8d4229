#pragma once

#include "platform/discrecording/DRTrack.h"

#include <QFile>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

typedef struct _CdIo CdIo_t;

// Reads a disc back sector for sector: a recorder's disc, a BIN/CUE or NRG
// image through the same libcdio drivers, or an ISO 9660 image file. A Video
// CD's Mode 2 sectors are read whole but for their sync and header (the 2336
// bytes that follow them, Form 2 included), which a block device cannot do;
// a data track's sectors as their 2048 bytes of user data.
//
// The track table is read when the disc is opened. Used on one thread at a
// time.
class DiscReader
{
public:
    // The bytes of a raw 2352-byte sector that a Mode 2 read does not return.
    static constexpr uint32_t kRawHeaderBytes = 16;
    static constexpr uint32_t kMode2Bytes = DRTrack::kRawBlockSize - kRawHeaderBytes;

    struct Track
    {
        uint32_t start = 0; // the address of its first sector
        uint32_t span = 0; // sectors up to the next track's start (its pregap included) or the disc's end
        DRTrack::Format format = DRTrack::Format::Unsupported;
    };

    // `source`: a recorder's device node, a .cue or .nrg image, or any other
    // file as an ISO 9660 image. Nothing, with the reason, when it cannot be
    // read; a cdrdao TOC is refused.
    static std::unique_ptr<DiscReader> open(const QString &source, QString *error);
    ~DiscReader();

    DiscReader(const DiscReader &) = delete;
    DiscReader &operator=(const DiscReader &) = delete;

    QString source() const { return mSource; }
    const QList<Track> &tracks() const { return mTracks; }

    // The bytes a read returns for each sector of a track of `format`.
    static uint32_t bytesPerSector(DRTrack::Format format);

    // Reads `count` sectors from `address` on into `buffer`, which holds
    // `count` × bytesPerSector(format) bytes. False when any of them cannot
    // be read.
    bool read(DRTrack::Format format, uint32_t address, uint32_t count, char *buffer);

private:
    explicit DiscReader(const QString &source);

    bool openIsoImage(QString *error);
    bool openWithLibcdio(bool image, QString *error);
    bool readTrackTable(QString *error);
    bool readIsoImage(uint32_t address, uint32_t count, char *buffer);

    QString mSource;
    CdIo_t *mCdio = nullptr;
    QFile mIsoImage;
    QList<Track> mTracks;
};
