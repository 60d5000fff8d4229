/*
 * Decides a movie's state by checks in a fixed order. A movie missing from disk comes first,
 * whatever its base.mpg. Next comes an up-to-date base.mpg as judged by
 * MovieSelection::needsConverting, then a recorded failure, and last the reasons to convert again.
 */
#include "conversion/MovieState.h"

#include "conversion/MovieFiles.h"
#include "conversion/MovieSelection.h"
#include "platform/FileSafety.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("MovieState", text);
}

} // namespace

MovieState MovieState::of(
    const QString &movie, const QString &projectFolder, bool mpegsInvalid, const QString &failure)
{
    const QString mpg = MovieFiles::mpgPath(movie, projectFolder);
    const bool converted = FileSafety::isPlainFile(mpg);
    if (!QFileInfo::exists(movie))
        return { Kind::Missing,
            converted ? tr("Missing: %1 cannot be found; the disc gets its converted file %2")
                            .arg(QDir::toNativeSeparators(movie), MovieFiles::mpgName(movie))
                      : tr("Missing: %1 cannot be found, and it was never converted")
                            .arg(QDir::toNativeSeparators(movie)) };
    if (!MovieSelection::needsConverting(movie, mpg, mpegsInvalid))
        return { Kind::Converted, tr("Converted: %1 is up to date").arg(MovieFiles::mpgName(movie)) };
    // A failure is shown only while the movie still needs converting; once base.mpg is up to date
    // the movie counts as converted, whatever failure is passed.
    if (!failure.isEmpty())
        return { Kind::Failed, tr("Failed at the last conversion: %1").arg(failure) };
    if (!converted)
        return { Kind::ToConvert, tr("To convert: not converted yet") };
    if (mpegsInvalid)
        return { Kind::ToConvert, tr("To convert: a setting changed since it was converted") };
    // With base.mpg there and no invalid marker, the reason left is a base.mpg older than the
    // movie, which includes one set back by markOutOfDate.
    return { Kind::ToConvert, tr("To convert: the movie changed since it was converted, or its conversion did not "
                                 "finish") };
}
