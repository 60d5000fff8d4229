#pragma once

#include <QObject>

class FreeSpaceBar;
class MediaTree;
class QCheckBox;
class SettingsModel;

// The disc-set check box beside the free-space bar, and the bar's words
// while the movies go on several discs: each disc's share of its CD, planned
// as the conversion plans it, from the lengths the tree has counted.
class DiscSetBar : public QObject
{
    Q_OBJECT

public:
    DiscSetBar(SettingsModel *settings, MediaTree *tree, FreeSpaceBar *bar, QCheckBox *checkbox, QObject *parent);

private:
    void showPlan();

    SettingsModel *mSettings;
    MediaTree *mTree;
    FreeSpaceBar *mBar;
};
