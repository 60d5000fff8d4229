#pragma once

#include <QString>

#include <memory>

class Preferences;

// File-system work of opening and creating a project folder: the lock handle
// and the safe replacement of whatever exists where a new project goes.
class ProjectFolder
{
public:
    static constexpr const char *kTreeFileName = "Kestrin.tree";
    static constexpr const char *kLockFileName = "Kestrin.lock";

    // A folder counts as a project folder when it holds "Kestrin.tree".
    static bool isProjectFolder(const QString &folder);

    // Why `path` must not be replaced by a new project (the user's home
    // folder, the root, a folder that holds the open project), or empty when
    // it may be.
    static QString whyNotReplaceable(const QString &path, const QString &currentProject);

    // Removes what is at `path` (a file, a link, or a folder with all its
    // contents, never following a symbolic link out of it) and makes an empty
    // folder there. False when either step failed.
    static bool replaceWithEmptyFolder(const QString &path);

    // A new project at `path`, as New makes it: the preferences' defaults
    // for a new project in `preferences`' live settings, an empty folder in
    // place of whatever is at `path`, its settings written there, and the
    // lock taken. False when the folder could not be made. The caller then
    // gives it the default tree (MediaTree::flushTree), whether or not it
    // was made.
    bool createProject(const QString &path, Preferences &preferences);

    enum class Lock {
        Taken,
        InUse, // another Kestrin has the project open
        Unavailable, // no lock file can be made there (a read-only folder)
    };

    ProjectFolder() = default;
    ~ProjectFolder();
    ProjectFolder(const ProjectFolder &) = delete;
    ProjectFolder &operator=(const ProjectFolder &) = delete;

    // Releases any lock held, then takes an advisory lock (flock) on
    // folder/"Kestrin.lock", made when missing and kept afterwards. The
    // system frees the lock when the process ends, crash or not.
    Lock takeLock(const QString &folder);
    void releaseLock();
    bool holdsLock() const { return mLockFd >= 0; }

    // Whether another Kestrin holds the folder's lock now.
    static bool isInUse(const QString &folder);
    // The refusal given when it does.
    static QString inUseMessage(const QString &folder);

private:
    int mLockFd = -1;
};
