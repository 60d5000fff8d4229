#pragma once

#include <QString>
#include <QVariantMap>

// The project settings file "Kestrin.settings" as a project takes it: parsed,
// completed with the keys older files lack, and checked. A file that cannot
// be read, or holds a value Kestrin cannot work with, is not taken at all:
// a setting silently replaced would make another disc than the one asked for.
class SettingsFile
{
public:
    struct Read
    {
        QVariantMap record; // completed; empty when the file was not taken
        bool completed = false; // keys were added, so the file wants writing back
        bool parsed = false; // false: not a property list with a dictionary at its root
        QString problem; // why the file was not taken; empty when it was

        bool taken() const { return problem.isEmpty(); }
        // For a person: the file named, and why it was not taken.
        QString refusal(const QString &path) const;
    };

    static Read read(const QString &path);

    // For a person: what to do about a file that was not taken.
    static QString howToMend();

    // Adds the keys that older files lack, each with its default; a key that
    // is present keeps its value. A pair of radio buttons is completed as a
    // pair, the member present deciding the other, and an absent bit rate
    // becomes the standard rate of the project's format. True when anything
    // was added.
    static bool complete(QVariantMap &record);

private:
    static bool completePair(QVariantMap &record, const QString &first, const QString &second);
};
