#pragma once

#include <QByteArray>

// Media-tree files nested `levels` groups deep, each group holding the next
// one and nothing else: what a hostile project folder might hold.
class DeepTree
{
public:
    static QByteArray xml(int levels);
    static QByteArray binary(int levels);
};
