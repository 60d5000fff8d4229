#pragma once

#include "platform/discrecording/DRTrack.h"

#include <QString>

#include <memory>
#include <optional>

class DRBurn;
class VerifySession;

// What a disc is verified against and where it is read: the project's disc
// image, laid out as a burn lays it out, so its producer serves the
// comparison; and a disc in a recorder, or an image file, named as the
// command line names a burn's recorder.
class DiscVerification
{
public:
    struct Reference
    {
        std::optional<DRLayout> layout;
        QString refusal; // why the project's image cannot be the reference, when there is no layout
    };

    // A fresh layout of the project's disc image (a burned layout cannot
    // serve again), or why there is none.
    static Reference forProject(const QString &projectFolder);

    // "image:FILE" for an image file (a .cue, or an ISO 9660 image), or a
    // recorder's device node; empty, with the reason, for anything else.
    static QString sourceNamed(const QString &argument, QString *error);

    // A session that reads the disc `burn` has just written and compares it
    // with a fresh layout of the project's image; nothing, with the reason,
    // when that image can no longer be laid out.
    static std::unique_ptr<VerifySession> sessionAfter(
        const DRBurn &burn, const QString &projectFolder, QString *error);
};
