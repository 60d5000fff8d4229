#pragma once

#include <QString>

// Finds Kestrin's data by name: in the installed data folder, then in the
// resources compiled into Kestrin. Programs are found by ToolFinder.
class Resources
{
public:
    // Path of a data resource (the default tree "InitInfo.plist", the
    // resource movie "VideoFile.mov", row icons "Image1.png"...); a file path
    // or a ":/kestrin/..." resource path; empty when there is none.
    static QString dataFile(const QString &name);
};
