#pragma once

#include <QByteArray>
#include <QString>

// Whole files for tests to set up and look at.
namespace TestFiles {

// The file's bytes; empty when it cannot be read.
QByteArray read(const QString &path);
// Writes `bytes` as the whole file; false when it could not be written.
bool write(const QString &path, const QByteArray &bytes);
// The same under a path given in bytes, which need not be UTF-8, as another
// system may have named a file. False when the file exists already.
bool writeRawName(const QByteArray &path, const QByteArray &bytes);
// Removes a file or an empty folder named in bytes: QTemporaryDir cannot
// remove a name that is not UTF-8.
void removeRawName(const QByteArray &path);

// Marks a project's converted files stale, as a confirmed setting change does.
void markMPEGsStale(const QString &projectFolder);

} // namespace TestFiles
