#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>

// The movie files of a media tree, as files rather than names: a path is one
// of them when it leads to the same file on disk, whatever the spelling,
// link or hard link. Kestrin writes and removes its own files by name only,
// so such writes are checked against these first.
class SourceFiles
{
public:
    explicit SourceFiles(const QStringList &mediaFiles);

    // The movie that the file at `path` is, or empty when it is none (or
    // there is no file there).
    QString sourceAt(const QString &path) const;
    bool contains(const QString &path) const { return !sourceAt(path).isEmpty(); }

private:
    using FileId = std::pair<quint64, quint64>; // device, inode

    static bool fileId(const QString &path, FileId *id);

    QHash<FileId, QString> mById;
};
