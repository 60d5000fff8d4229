#pragma once

#include <QString>

#include <memory>
#include <optional>

class DRBurn;

// The burn that a command line names instead of the burn setup sheet:
// "image:FILE" for the "Disc Image File" recorder writing FILE (a BIN file
// and its CUE sheet), or a recorder's device node such as /dev/sr0.
class BurnTarget
{
public:
    static constexpr const char *kImagePrefix = "image:";

    // What the argument names: an image file (its absolute path) or a
    // recorder's device node (cleaned); nothing, with the reason, when it
    // is neither.
    struct Named
    {
        bool imageFile = false;
        QString path;
    };
    static std::optional<Named> named(const QString &argument, QString *error);

    // The burn, or nothing with the reason in `error`. A device node that
    // the recorder scan did not find is still tried: cdrdao will say what
    // is wrong with it.
    static std::shared_ptr<DRBurn> burnFor(const QString &recorder, QString *error);
};
