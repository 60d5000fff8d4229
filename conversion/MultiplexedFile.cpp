/*
 * Turns the multiplexer's base.mpg.part into the finished base.mpg. finish runs after the
 * multiplexer returns: it removes the intermediates, checks the part file, pads disc streams and
 * renames the file into place. Every failure goes through discard, which removes the part file.
 */
#include "conversion/MultiplexedFile.h"

#include "conversion/Multiplexer.h"
#include "conversion/TrackPadding.h"
#include "platform/FileSafety.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Multiplexer", text);
}

} // namespace

MultiplexedFile::MultiplexedFile(const MovieFiles &files, bool discStream)
    : mFiles(files)
    , mDiscStream(discStream)
{ }

QString MultiplexedFile::partPath() const
{
    return mFiles.part;
}

StepResult MultiplexedFile::finish(const StepResult &multiplexed) const
{
    // The intermediates are removed first, so they go even when multiplexing failed.
    Multiplexer::removeIntermediates(mFiles);
    if (!multiplexed.succeeded())
        return discard(multiplexed);
    const QString part = partPath();
    // A part file that was never made also gives a size of 0 here.
    if (QFileInfo(part).size() == 0)
        return discard(StepResult::failure(
            tr("The multiplexer wrote nothing for %1.").arg(QFileInfo(mFiles.mpg).fileName()), multiplexed.output));
    QString paddingError;
    // Padding runs only for disc streams, and only a write failure stops the step; any other
    // padding result goes on to the rename.
    if (mDiscStream && TrackPadding::padToMinimum(part, &paddingError) == TrackPadding::Result::WriteFailed)
        return discard(StepResult::failure(tr("%1 could not be written: %2").arg(part, paddingError)));
    // rename() replaces an older base.mpg in one step, so there is always a
    // whole one, the old or the new; a link under that name is replaced
    // itself, never written through.
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(mFiles.mpg).constData()) != 0) {
        const QString why = FileSafety::systemError(errno);
        return discard(StepResult::failure(tr("%1 could not be renamed to %2: %3").arg(part, mFiles.mpg, why)));
    }
    return StepResult::success();
}

StepResult MultiplexedFile::discard(const StepResult &result) const
{
    // The caller's result passes through unchanged; removing the part file is the only effect.
    QFile::remove(partPath());
    return result;
}
