/*
 * Keeps the disc-set check box and the disc-set plan on the free-space bar in step with the
 * settings. The box writes the DiscSet setting, and a change of that setting ticks the box back.
 * Changes to the set, the format or the bit rate replan the discs, and so does each recount of the
 * tree's minutes.
 */
#include "authoring/ui/DiscSetBar.h"

#include "authoring/DiscSetPlan.h"
#include "authoring/ImageJob.h"
#include "media/MediaTree.h"
#include "media/ui/FreeSpaceBar.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsModel.h"

#include <QCheckBox>

DiscSetBar::DiscSetBar(
    SettingsModel *settings, MediaTree *tree, FreeSpaceBar *bar, QCheckBox *checkbox, QObject *parent)
    : QObject(parent)
    , mSettings(settings)
    , mTree(tree)
    , mBar(bar)
{
    // Stored as the long long 1 or 0, which the valueChanged handler reads back with toLongLong.
    connect(checkbox, &QCheckBox::toggled, this,
        [this](bool on) { mSettings->setValue(SettingKeys::DiscSet, qlonglong(on ? 1 : 0)); });
    connect(mSettings, &SettingsModel::valueChanged, this, [this, checkbox](const QString &key, const QVariant &value) {
        if (key == SettingKeys::DiscSet)
            checkbox->setChecked(value.toLongLong() != 0);
        if (key == SettingKeys::DiscSet || key == SettingKeys::FormatVCD || key == SettingKeys::FormatSVCD
            || key == SettingKeys::BitRate)
            showPlan();
    });
    // The preferences' size of CD counts at every recount of the tree.
    connect(mTree, &MediaTree::usedMinutesChanged, this, &DiscSetBar::showPlan);
    checkbox->setChecked(mSettings->discSet());
    showPlan();
}

void DiscSetBar::showPlan()
{
    // With the disc set off, the bar gets no share text and a fill of 0.
    if (!mSettings->discSet()) {
        mBar->setDiscSet({}, 0.0);
        return;
    }
    // Movies not counted yet count when they are: the tree recounts then.
    const QList<DiscCapacity::Track> tracks = DiscCapacity::movieTracks(
        ImageJob::mediaList(*mTree), [this](const QString &path) -> std::optional<DiscCapacity::Track> {
            const std::optional<qint64> seconds = mTree->knownSeconds(path);
            return seconds ? std::optional(DiscCapacity::Track { double(*seconds) }) : std::nullopt;
        });
    const DiscSetPlan plan = DiscSetPlan::forProject(tracks, *mSettings);
    // A plan that is not a set still passes its fill, with empty words.
    mBar->setDiscSet(plan.isSet() ? plan.shareText() : QString(), plan.setFill());
}
