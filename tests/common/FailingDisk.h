#pragma once

#include <QProcessEnvironment>
#include <QString>

// The environment of a program into which the failing-disk test double
// (tests/preload) is loaded: no disk here fails on demand. Reads and writes
// of `file` (which, nor its folder, need exist yet) fail from `offset` on, or never
// return.
struct FailingDisk
{
    enum class Fault { ReadError, Stall };

    static QProcessEnvironment environment(const QString &file, qint64 offset, Fault fault = Fault::ReadError);
};
