#pragma once

#include "conversion/MovieFiles.h"
#include "platform/StepResult.h"

#include <QString>

// How every multiplexer's work ends. The stream is written under a name of
// its own in the work folder (base.mpg.part) and becomes base.mpg only when
// it is complete, a disc stream padded first to a track's shortest length.
// So a crash or a kill never leaves a base.mpg that looks converted, and an
// older base.mpg stays whole until its replacement is ready: a failure or
// Stop never takes it. The intermediate files go whatever the end.
class MultiplexedFile
{
public:
    // `discStream` is false for a generic MPEG stream, which is no disc track.
    MultiplexedFile(const MovieFiles &files, bool discStream);

    // Where the multiplexer writes.
    QString partPath() const;

    // Ends the step on the multiplexer's own result: a done one is checked,
    // padded and renamed to base.mpg; after a failure or Stop only the part
    // goes, and an older base.mpg is left as it was.
    StepResult finish(const StepResult &multiplexed) const;

private:
    StepResult discard(const StepResult &result) const;

    MovieFiles mFiles;
    bool mDiscStream;
};
