#pragma once

#include <QObject>
#include <QStringList>

class MP3DataSource;
class TreeNode;

// Cut, Copy and Paste in the media tree. The movies of the selection go to
// the clipboard as file names, which file managers and other programs take
// too; file names pasted (from Kestrin or elsewhere) are added as a drop of
// them would be: into the selected group, after the selected movie, or at
// the end of the tree. Each is one edit that Undo takes back.
class TreeClipboard : public QObject
{
    Q_OBJECT

public:
    explicit TreeClipboard(MP3DataSource *source, QObject *parent = nullptr);

    void copy();
    void cut();
    void paste();
    // The clipboard's movies and folders, as paste would add them.
    static QStringList pastablePaths();

private:
    QStringList selectedMovies() const;

    MP3DataSource *mSource;
};
