/*
 * Writes the vcdxbuild XML description of a Video CD or Super Video CD from the media tree and the
 * settings. makeXMLText builds the document in order: header, info and volume descriptor, sequence
 * items, then the playback control with its start selection or menus, playlists and end list.
 * Sequence items point at links named media_N in the private temporary folder, one for each
 * distinct converted file. mXMLMediaDictionary maps movies to those ids, and
 * mXMLPlaylistDictionary maps tree paths to playlist ids for the menus. With mVolume set, one disc
 * of a set is written from its own file list instead of the tree.
 */
#include "authoring/DiscDescription.h"

#include "authoring/DiscLimits.h"
#include "authoring/DiscMenus.h"
#include "authoring/TrackEntries.h"
#include "conversion/MovieFiles.h"
#include "media/MediaTree.h"
#include "movtoy4m/ChapterPlan.h"
#include "movtoy4m/OutputFormat.h"
#include "platform/FileSafety.h"
#include "platform/PrivateTempDir.h"
#include "settings/SettingsModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Title and author go into element text: what XML reserves is escaped, and
// the document is UTF-8 (its declaration names no other encoding).
QString elementText(const QString &text)
{
    // Upper-cased and escaped: "Tom & Jerry" becomes "TOM &amp; JERRY".
    return text.toUpper().toHtmlEscaped();
}

QString tr(const char *text)
{
    return QCoreApplication::translate("DiscDescription", text);
}

} // namespace

DiscDescription::DiscDescription(const MediaTree &tree, const SettingsModel &settings, const DiscMenus *menus)
    : mTree(tree)
    , mSettings(settings)
    , mMenus(menus)
{ }

QString DiscDescription::linkFolder()
{
    // Callers treat an empty path as having no temporary folder.
    return PrivateTempDir::filePath(QStringLiteral("Kestrin"));
}

QString DiscDescription::linkPath(qsizetype mediaNumber)
{
    // Number 3 gives media_3, the same name the sequence item uses as its id.
    return QDir(linkFolder()).filePath(QStringLiteral("media_%1").arg(mediaNumber));
}

void DiscDescription::removeLinks()
{
    const QString folder = linkFolder();
    // QDir takes an empty path as the working directory, so nothing is removed then.
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
}

QString DiscDescription::playlistId(int group, int item)
{
    // Group 2, item 0 gives playlist_2_0; the menus look these ids up in mXMLPlaylistDictionary.
    return QStringLiteral("playlist_%1_%2").arg(group).arg(item);
}

bool DiscDescription::makeXMLFile(const QStringList &mediaList, QString *error)
{
    const QString text = makeXMLText(mediaList, error);
    // makeXMLText returns an empty text only on failure, with the error already set.
    if (text.isEmpty())
        return false;
    const QString path = mSettings.projectFile(QString::fromLatin1(kFileName));
    QString why;
    // The reason for a failed write is folded into the error shown to the person.
    if (!FileSafety::writeAtomically(path, text.toUtf8(), &why)) {
        if (error)
            *error = tr("The disc description %1 could not be written: %2").arg(path, why);
        return false;
    }
    return true;
}

QString DiscDescription::makeXMLText(const QStringList &mediaList, QString *error)
{
    // Cleared so that a second build on the same object keeps no ids of the first.
    mXMLMediaDictionary.clear();
    mXMLPlaylistDictionary.clear();

    QString text;
    appendHeader(text);
    appendInfo(text);
    // A disc of a set gets its own files, one playlist chain and the start selection, never menus.
    if (mVolume) {
        if (!appendVolumeItems(text, error))
            return {};
        text += QStringLiteral("\t<pbc>\n");
        appendStartSelection(text);
        appendVolumePlayLists(text);
        text += QStringLiteral("\t</pbc>\n</videocd>");
        return text;
    }
    // Sequence items come first because they fill mXMLMediaDictionary, which the playlists read.
    if (!appendSequenceItems(text, mediaList, error))
        return {};
    text += QStringLiteral("\t<pbc>\n");
    // Menus are used only when a DiscMenus was given and the menu tab is not the first; otherwise
    // the start selection plays the first playlist.
    mMenuCount = mMenus && mSettings.menuTab() != 0 ? mMenus->count() : 0;
    if (mMenuCount == 0)
        appendStartSelection(text);
    QString playlists;
    // The playlists go into a string of their own so they can follow the selections. Building them
    // also fills mXMLPlaylistDictionary.
    makeXMLPlayLists(playlists);
    // With menus, the selections need the playlists' identifiers, yet come
    // before them in the document.
    if (mMenuCount > 0 && !mMenus->makeXMLSelections(text, *this, error))
        return {};
    text += playlists;
    text += QStringLiteral("\t</pbc>\n</videocd>");
    return text;
}

void DiscDescription::appendHeader(QString &text) const
{
    const bool vcd = mSettings.formatVCD();
    text += QStringLiteral("<?xml version=\"1.0\"?>\n"
                           "<!DOCTYPE videocd PUBLIC \"-//GNU//DTD VideoCD//EN\" "
                           "\"http://www.gnu.org/software/vcdimager/videocd.dtd\">\n\n");
    // The disc class and its version follow the format: vcd 2.0 or svcd 1.0.
    text += QStringLiteral(
        "<videocd xmlns=\"http://www.gnu.org/software/vcdimager/1.0/\" class=\"%1\" version=\"%2\">\n")
                .arg(vcd ? QStringLiteral("vcd") : QStringLiteral("svcd"),
                    vcd ? QStringLiteral("2.0") : QStringLiteral("1.0"));
    text += QStringLiteral("\t<option name=\"track pregap\" value=\"152\"/>\n\t\n");
}

void DiscDescription::appendInfo(QString &text) const
{
    const QString title = elementText(mSettings.title());
    // A single disc writes the count and number of a default Volume.
    const Volume volume = mVolume.value_or(Volume {});
    text += QStringLiteral("\t<info>\n");
    // A disc of a set gets an album id limited to capitals, digits and underscores; a single disc
    // uses its escaped title.
    text += QStringLiteral("\t\t<album-id>%1</album-id>\n").arg(mVolume ? albumId(mSettings.title()) : title);
    text += QStringLiteral("\t\t<volume-count>%1</volume-count>\n"
                           "\t\t<volume-number>%2</volume-number>\n")
                .arg(volume.count)
                .arg(volume.number);
    text += QStringLiteral("\t\t<restriction>0</restriction>\n"
                           "\t</info>\n\t\n");
    text += QStringLiteral("\t<pvd>\n");
    text += QStringLiteral("\t\t<volume-id>%1</volume-id>\n").arg(title);
    text += QStringLiteral("\t\t<system-id>CD-RTOS CD-BRIDGE</system-id>\n"
                           "\t\t<preparer-id/>\n");
    text += QStringLiteral("\t\t<publisher-id>%1</publisher-id>\n").arg(elementText(mSettings.author()));
    text += QStringLiteral("\t</pvd>\n\t\n");
}

QStringList DiscDescription::discFiles(const QStringList &mediaList, const QString &projectFolder)
{
    QStringList files;
    // Order of first appearance is kept and repeats are dropped, so a position in this list is the
    // file's media number.
    for (const QString &movie : mediaList) {
        const QString mpg = MovieFiles::mpgPath(movie, projectFolder);
        if (!files.contains(mpg))
            files.append(mpg);
    }
    return files;
}

// One sequence item per converted file: a movie listed in two groups, and
// two movies that share a base, play the same item from each playlist.
// Links of an earlier build are cleared first, so a link can never point to
// another project's movie.
bool DiscDescription::makeLinkFolder(QString *error) const
{
    const QString folder = linkFolder();
    // Old links are removed before the folder is made again.
    removeLinks();
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        if (error)
            *error = tr("Kestrin's temporary folder could not be made.");
        return false;
    }
    return true;
}

bool DiscDescription::appendSequenceItems(QString &text, const QStringList &mediaList, QString *error)
{
    if (!makeLinkFolder(error))
        return false;
    const QString projectFolder = mSettings.projectFolder();
    const QStringList files = discFiles(mediaList, projectFolder);
    const QList<QList<double>> entries = entryTimes(mediaList, files);
    // The entry limits are checked before any link is made, so a refused build leaves the folder
    // empty.
    if (const QString problem = entriesProblem(mediaList, files, entries); !problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    text += QStringLiteral("\t<sequence-items>\n");
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString link = linkPath(i);
        // Each link is named after its index, so item i's link and id both read media_i.
        if (!QFile::link(files.at(i), link)) {
            if (error)
                *error = tr("The link %1 to %2 could not be made.").arg(link, files.at(i));
            return false;
        }
        appendSequenceItem(text, link, i, entries.at(i));
    }
    // Each movie takes the index of its converted file, so movies sharing a file, or one movie
    // listed twice, share one item.
    for (const QString &movie : mediaList)
        mXMLMediaDictionary.insert(
            movie, QStringLiteral("media_%1").arg(files.indexOf(MovieFiles::mpgPath(movie, projectFolder))));
    text += QStringLiteral("\t</sequence-items>\n\n");
    return true;
}

// A piece of a cut movie has no chapters: they were counted from the
// movie's start.
bool DiscDescription::appendVolumeItems(QString &text, QString *error)
{
    if (!makeLinkFolder(error))
        return false;
    const ChapterPlan plan = ChapterPlan::fromModel(mSettings);
    const OutputFormat format = OutputFormat::forDisc(mSettings.formatVCD(), mSettings.formatPAL());
    text += QStringLiteral("\t<sequence-items>\n");
    for (qsizetype i = 0; i < mVolume->files.size(); ++i) {
        const VolumeFile &file = mVolume->files.at(i);
        const QString link = linkPath(i);
        if (!QFile::link(file.mpg, link)) {
            if (error)
                *error = tr("The link %1 to %2 could not be made.").arg(link, file.mpg);
            return false;
        }
        // Only a whole movie gets chapter entries; a piece gets an empty list and so a plain item.
        appendSequenceItem(text, link, i,
            file.wholeMovie ? TrackEntries::times(plan, file.movie, file.mpg, format.rate1, format.rate2)
                            : QList<double>());
    }
    text += QStringLiteral("\t</sequence-items>\n\n");
    return true;
}

// Its files play one after the other, as one group of the tree would.
void DiscDescription::appendVolumePlayLists(QString &text)
{
    const int count = int(mVolume->files.size());
    for (int j = 0; j < count; ++j) {
        const QString &mpg = mVolume->files.at(j).mpg;
        // Keyed by the converted file's path, which is also what appendPlaylist is given to look
        // up.
        mXMLMediaDictionary.insert(mpg, QStringLiteral("media_%1").arg(j));
        appendPlaylist(text, 0, j, count, mpg);
    }
    // A set's disc always ends in endlist_0, as its playlists never point to a menu.
    text += QStringLiteral("\t\t<endlist id=\"endlist_0\">\n\t\t</endlist>\n");
}

QString DiscDescription::albumId(const QString &title)
{
    QString id;
    for (const QChar c : title.toUpper()) {
        // The length is checked before each character is added, so the id never exceeds
        // kAlbumIdLength.
        if (id.size() == kAlbumIdLength)
            break;
        const bool dCharacter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
        // Any other character becomes an underscore: "My film 2!" gives "MY_FILM_2_".
        id += dCharacter ? c : QLatin1Char('_');
    }
    return id;
}

// A track with chapters names its start too, so its entries read in order.
void DiscDescription::appendSequenceItem(
    QString &text, const QString &link, qsizetype mediaNumber, const QList<double> &entries)
{
    // The link path is escaped to fit inside the attribute's quotes.
    const QString item
        = QStringLiteral("\t\t<sequence-item src=\"%1\" id=\"media_%2\"").arg(link.toHtmlEscaped()).arg(mediaNumber);
    // Without entries the item closes at once and gets no default entry.
    if (entries.isEmpty()) {
        text += item + QStringLiteral("/>\n");
        return;
    }
    text += item + QStringLiteral(">\n");
    // Chapters are numbered from 1 after the default entry 0: media_1 with two times gets
    // entry_1_1 and entry_1_2.
    text += QStringLiteral("\t\t\t<default-entry id=\"entry_%1_0\"/>\n").arg(mediaNumber);
    for (qsizetype j = 0; j < entries.size(); ++j)
        text += QStringLiteral("\t\t\t<entry id=\"entry_%1_%2\">%3</entry>\n")
                    .arg(mediaNumber)
                    .arg(j + 1)
                    .arg(entries.at(j), 0, 'f', 6);
    text += QStringLiteral("\t\t</sequence-item>\n");
}

// The movie each converted file was made from: the first of the media list
// on the disk, as the conversion chose it.
QString DiscDescription::movieOfFile(const QStringList &mediaList, const QString &mpg) const
{
    QString first;
    for (const QString &movie : mediaList) {
        if (MovieFiles::mpgPath(movie, mSettings.projectFolder()) != mpg)
            continue;
        // A movie still on disk is preferred. Otherwise the first one listed is used, and none at
        // all gives an empty path.
        if (QFileInfo::exists(movie))
            return movie;
        if (first.isEmpty())
            first = movie;
    }
    return first;
}

QList<QList<double>> DiscDescription::entryTimes(const QStringList &mediaList, const QStringList &files) const
{
    const ChapterPlan plan = ChapterPlan::fromModel(mSettings);
    const OutputFormat format = OutputFormat::forDisc(mSettings.formatVCD(), mSettings.formatPAL());
    QList<QList<double>> entries;
    for (const QString &mpg : files)
        entries.append(TrackEntries::times(plan, movieOfFile(mediaList, mpg), mpg, format.rate1, format.rate2));
    return entries;
}

// The image builder refuses a track's hundredth chapter, and stops dead
// at the disc's five hundred and first entry.
QString DiscDescription::entriesProblem(
    const QStringList &mediaList, const QStringList &files, const QList<QList<double>> &entries) const
{
    DiscLimits::Estimate estimate;
    for (qsizetype i = 0; i < files.size(); ++i)
        estimate.addTrack(movieOfFile(mediaList, files.at(i)), int(entries.at(i).size()));
    return estimate.tooManyEntries() ? DiscLimits::tooManyEntriesText(estimate) : QString();
}

void DiscDescription::appendStartSelection(QString &text) const
{
    // The start selection plays and selects the first playlist of the first group.
    text += QStringLiteral("\t\t<selection id=\"selection_0\">\n"
                           "\t\t\t<default ref=\"playlist_0_0\"/>\n"
                           "\t\t\t<play-item/>\n"
                           "\t\t\t<select ref=\"playlist_0_0\"/>\n"
                           "\t\t</selection>\n");
}

void DiscDescription::makeXMLPlayLists(QString &text)
{
    QList<TreeNode *> groups;
    mTree.getMediaNodes(nullptr, groups);
    for (int g = 0; g < groups.size(); ++g) {
        const QString groupPath = MediaTree::fullPathToNode(groups.at(g));
        QStringList items;
        mTree.getMediaFiles(groups.at(g), items);
        // A group's own path points to its first item's playlist.
        mXMLPlaylistDictionary.insert(groupPath, playlistId(g, 0));
        for (int j = 0; j < items.size(); ++j) {
            // The key is the group path and the file name joined with nothing between them.
            mXMLPlaylistDictionary.insert(groupPath + items.at(j), playlistId(g, j));
            appendPlaylist(text, g, j, int(items.size()), items.at(j));
        }
    }
    // With menus there is no end list: the last playlists lead back to selection_0.
    if (mMenuCount == 0)
        text += QStringLiteral("\t\t<endlist id=\"endlist_0\">\n\t\t</endlist>\n");
}

void DiscDescription::appendPlaylist(QString &text, int group, int item, int itemCount, const QString &movie) const
{
    const bool menus = mMenuCount > 0;
    text += QStringLiteral("\t\t<playlist id=\"%1\">\n").arg(playlistId(group, item));
    // The first item has no prev without menus; with menus it leads back to the selection.
    if (item > 0)
        text += QStringLiteral("\t\t\t<prev    ref=\"%1\"/>\n").arg(playlistId(group, item - 1));
    else if (menus)
        text += QStringLiteral("\t\t\t<prev    ref=\"selection_0\"/>\n");
    // After the last item, menus or kiosk mode go back to selection_0; otherwise playback ends at
    // endlist_0.
    if (item < itemCount - 1)
        text += QStringLiteral("\t\t\t<next    ref=\"%1\"/>\n").arg(playlistId(group, item + 1));
    else if (menus || mSettings.kiosk())
        text += QStringLiteral("\t\t\t<next    ref=\"selection_0\"/>\n");
    else
        text += QStringLiteral("\t\t\t<next    ref=\"endlist_0\"/>\n");
    text += QStringLiteral("\t\t\t<return  ref=\"selection_0\"/>\n");
    text += QStringLiteral("\t\t\t<wait>0</wait>\n");
    // The ref is the media_N id recorded for this movie by appendSequenceItems or
    // appendVolumePlayLists.
    text += QStringLiteral("\t\t\t<play-item ref=\"%1\"/>\n").arg(mXMLMediaDictionary.value(movie));
    text += QStringLiteral("\t\t</playlist>\n");
}
