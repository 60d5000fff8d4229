#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

class DiscMenus;
class MediaTree;
class SettingsModel;
class TreeNode;

// The disc description "Kestrin.xml" that vcdxbuild reads: the disc's name,
// every converted movie as a sequence item (with the entry points of its
// chapters, when the project has chapters), and the playback control (one
// chain of playlists per group of the media tree, and either a plain start
// selection or the project's menus).
//
// vcdxbuild sees the movies only through links media_0, media_1, ... in a
// folder of Kestrin's private temporary folder, cleared before each
// description. Runs on the image worker while nothing edits the tree, the
// menus or the settings.
class DiscDescription
{
public:
    static constexpr const char *kFileName = "Kestrin.xml";
    static constexpr int kAlbumIdLength = 16;

    // Without `menus` the disc has none.
    DiscDescription(const MediaTree &tree, const SettingsModel &settings, const DiscMenus *menus = nullptr);

    // A converted file on one disc of a set, and the movie it was made from.
    struct VolumeFile
    {
        QString movie;
        QString mpg;
        bool wholeMovie = true; // false: a piece of a movie cut between discs
    };
    // One disc of a set of `count`: it plays its files in order at once,
    // without menus, and tells players which disc of the set it is.
    struct Volume
    {
        int number = 1;
        int count = 1;
        QList<VolumeFile> files;
    };
    void setVolume(const Volume &volume) { mVolume = volume; }
    // The set's album id from the title: ISO 9660 d-characters, at most 16.
    static QString albumId(const QString &title);

    // Makes the links and writes projectFolder/Kestrin.xml for the movies
    // of `mediaList` (the media files of the whole tree, in tree order).
    // False, with the reason in `error`, when a link or the file could not
    // be written, or a menu cannot be on the disc.
    bool makeXMLFile(const QStringList &mediaList, QString *error = nullptr);
    // The document without writing it; the links are made all the same.
    QString makeXMLText(const QStringList &mediaList, QString *error = nullptr);

    // Appends one playlist per item of every group and, without menus, the
    // end list.
    void makeXMLPlayLists(QString &text);

    // Movie path → "media_N", the sequence item of the movie's converted file.
    const QHash<QString, QString> &getXMLMediaDictioary() const { return mXMLMediaDictionary; }
    // Group path → "playlist_G_0"; group path + item name → "playlist_G_J".
    const QHash<QString, QString> &getXMLPlaylistDictionary() const { return mXMLPlaylistDictionary; }
    int menuCount() const { return mMenuCount; }

    // The folder of the sequence-item links, and the links' removal at the
    // end of an image build.
    static QString linkFolder();
    // linkFolder()/media_N.
    static QString linkPath(qsizetype mediaNumber);
    static void removeLinks();
    // The converted files the disc plays, each once, in the order the media
    // list first names them: sequence item N plays file N.
    static QStringList discFiles(const QStringList &mediaList, const QString &projectFolder);

private:
    void appendHeader(QString &text) const;
    void appendInfo(QString &text) const;
    bool appendSequenceItems(QString &text, const QStringList &mediaList, QString *error);
    static void appendSequenceItem(
        QString &text, const QString &link, qsizetype mediaNumber, const QList<double> &entries);
    QString movieOfFile(const QStringList &mediaList, const QString &mpg) const;
    // Each file's chapters, as entry points in seconds from its start.
    QList<QList<double>> entryTimes(const QStringList &mediaList, const QStringList &files) const;
    // What the image builder would refuse of them, for a person; empty when none.
    QString entriesProblem(
        const QStringList &mediaList, const QStringList &files, const QList<QList<double>> &entries) const;
    bool appendVolumeItems(QString &text, QString *error);
    void appendVolumePlayLists(QString &text);
    bool makeLinkFolder(QString *error) const;
    void appendStartSelection(QString &text) const;
    void appendPlaylist(QString &text, int group, int item, int itemCount, const QString &movie) const;
    static QString playlistId(int group, int item);

    const MediaTree &mTree;
    const SettingsModel &mSettings;
    const DiscMenus *mMenus;
    QHash<QString, QString> mXMLMediaDictionary;
    QHash<QString, QString> mXMLPlaylistDictionary;
    int mMenuCount = 0;
    std::optional<Volume> mVolume;
};
