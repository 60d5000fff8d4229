#pragma once

#include "platform/JobResult.h"

#include <QMetaType>
#include <QStringList>

// How one disc image build ended. It succeeded only when vcdxbuild ended
// well, printed no error and left the table of contents; `output` holds
// vcdxbuild's last lines.
struct ImageReport : JobResult
{
    QStringList errorLines; // what vcdxbuild reported as errors

    // The reason and the error lines (or, without any, the last lines
    // vcdxbuild printed), for a person.
    QString failureText() const;
};

Q_DECLARE_METATYPE(ImageReport)
