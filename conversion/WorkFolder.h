#pragma once

#include <QString>

// Where a conversion keeps each movie's intermediate files (the exported
// sound, the encoded sound and picture, the multiplexed stream until it is
// whole): a folder of Kestrin's own inside the project folder, so that the
// finished stream is renamed into place on the same file system, and so that
// no intermediate ever takes the name of a person's file beside a movie.
// Made afresh for each conversion, and gone with it; what a killed
// conversion left is cleared by the next one (a project is held by one
// Kestrin at a time).
class WorkFolder
{
public:
    static constexpr const char *kName = "Kestrin.work";

    // Clears a folder left under the name, then makes an empty one, mode 0700.
    explicit WorkFolder(const QString &projectFolder);
    // Removes the folder with everything in it.
    ~WorkFolder();

    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;

    bool isValid() const { return mError.isEmpty(); }
    // Why the folder could not be made, naming it.
    QString error() const { return mError; }
    QString path() const { return mPath; }

    static QString pathIn(const QString &projectFolder);
    // Takes away whatever is under the name: a link itself (never what it
    // points to), a file, or a folder with everything in it.
    static bool clear(const QString &projectFolder);

private:
    QString mPath;
    QString mError;
};
