#pragma once

#include <QString>

// The video bit rates in kbit/s that a disc allows; a setting of 0 stands
// for the format's standard rate instead. A Video CD at another rate than
// its standard one is a non-standard disc (made at 2500 kbit/s when its rate
// is left empty), held to the limits of a Super Video CD.
class VideoBitRates
{
public:
    static constexpr int kLowest = 200;
    static constexpr int kHighest = 2600;

    // For a person: why the video bit rate setting `rate` does not suit the
    // format, naming the rate and the limit; empty when it does.
    static QString problem(qlonglong rate, bool formatVCD);
};
