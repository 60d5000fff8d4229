#pragma once

#include <QString>
#include <QStringList>

// The one place that finds the programs Kestrin runs (mpeg2enc, mp2enc,
// mplex, vcdxbuild, cdrdao, eject, bbdmux and the system's umount and
// udisksctl): Kestrin's own folders first, where its helper bbdmux is
// installed, then PATH. A program found is remembered while the search path
// stays the same and the file is still there; one that is missing is looked
// for again next time, so installing it needs no restart. For a missing one
// it says what to install.
class ToolFinder
{
public:
    // Absolute path of the program, or empty when it is nowhere to be found.
    static QString find(const QString &name);

    // The Debian package that provides one of the programs Kestrin runs;
    // empty for Kestrin's own helper and for a program it does not know.
    static QString packageFor(const QString &name);
    // Whether the program is Kestrin's own helper, installed with it.
    static bool isOwnHelper(const QString &name);

    // For a person, what to install: "mpeg2enc is not installed. Install the
    // Debian package mjpegtools."; empty when the program was found.
    static QString missingMessage(const QString &name);

    // Extra folders searched first; tests point this at programs of their own.
    static void setProgramFolders(const QStringList &folders);
};
