#pragma once

#include <QIODevice>
#include <QString>

class QFile;
class QFileDevice;

// How Kestrin writes the files of a project folder, which someone else may
// have made (a download, a shared stick): a symbolic link under one of
// Kestrin's names is taken away, never written through, so a planted link
// cannot reach a file outside the folder. Reading through a person's own
// links stays as it is.
class FileSafety
{
public:
    // Takes away a symbolic link at `path` itself, never its target. False,
    // with the reason, when a link is there and cannot be taken away.
    static bool removeLink(const QString &path, QString *error = nullptr);

    // open(2) for writing with O_CREAT: a link in the file's place is taken
    // away first, and O_NOFOLLOW refuses one that appears meanwhile. The
    // descriptor, or -1 with errno set.
    static int openDescriptor(const QString &path, int flags);

    // `file` opened on openDescriptor(path) in `mode` (WriteOnly, ReadWrite
    // or Append, with Truncate if wanted); false with the reason if not.
    static bool open(QFile &file, const QString &path, QIODevice::OpenMode mode, QString *error = nullptr);

    // Writes `bytes` to `path` in one step (a temporary file renamed over
    // it), replacing a link there rather than its target.
    static bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

    // Writes all of `data`. A write cut short (a disk that fills up on the
    // way) is followed up, so that the file's error string says why: Qt
    // tells a short write as "Unknown error".
    static bool writeAll(QFileDevice &file, const char *data, qint64 size);
    static bool writeAll(QFileDevice &file, const QByteArray &bytes) { return writeAll(file, bytes.constData(), bytes.size()); }

    // A regular file of its own, not a link to one.
    static bool isPlainFile(const QString &path);

    // errno in words, as the system says it ("No space left on device").
    static QString systemError(int error);
};
