#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// Whether a project's settings record holds only values Kestrin can work
// with: each key it reads of the type it expects and within what its control
// offers, the bit rate within what the disc format allows, and each pair of
// radio buttons with exactly one of them on. Absent keys are no problem:
// completion gives them their defaults. Keys Kestrin does not know are not
// looked at.
class SettingsCheck
{
public:
    // What the settings panel's controls offer.
    static constexpr int kHighestQuality = 100;
    static constexpr int kHighestLightness = 255;
    static constexpr int kHighestFrameSize = 4096;
    static constexpr int kHighestMenuTab = 1;
    static constexpr int kLongestChapterMinutes = 30;

    // For a person, naming the key and the value: the first problem of the
    // record, or empty when there is none.
    static QString problem(const QVariantMap &record);

    // A value as a person can recognise it in the file.
    static QString shown(const QVariant &value);

private:
    static QString typeProblem(const QString &key, const QVariant &value);
    static QString rangeProblem(const QString &key, const QVariant &value);
    static QString pairProblem(const QVariantMap &record);
};
