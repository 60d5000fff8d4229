#pragma once

#include <QString>

// A length of time as a person reads it in a message: "15 s", "2 min 5 s",
// "1 h 3 min".
class ElapsedTime
{
public:
    static QString text(qint64 milliseconds);
};
