/*
 * Copies the open project's video values into a VideoSettings snapshot, so that later edits to the
 * model do not reach a conversion already under way.
 */
#include "movtoy4m/VideoSettings.h"

#include "settings/Preferences.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsModel.h"

VideoSettings VideoSettings::fromModel(const SettingsModel &model)
{
    VideoSettings settings;
    settings.formatVCD = model.formatVCD();
    settings.formatPAL = model.formatPAL();
    settings.bitRate = model.bitRate();
    // NumberRange::toInt turns a non-number, or a value outside int's range, into 0 for quality
    // and lightness rather than a wrapped value.
    settings.quality = NumberRange::toInt(model.quality());
    settings.lightness = NumberRange::toInt(model.lightness());
    settings.tvSafe = model.tvSafe();
    settings.interlaced = model.interlaced();
    // Only the exact value 1 turns the override on; any other stored value leaves the format's own
    // frame size.
    settings.framesizeOverride = model.intValue(SettingKeys::Framesize) == 1;
    settings.framesizeWidth = model.framesizeW();
    settings.framesizeHeight = model.framesizeH();
    settings.subtitles = model.intValue(SettingKeys::Subtitles) != 0;
    // The language list is read only when subtitles are on; otherwise it stays empty.
    if (settings.subtitles)
        settings.subtitleLanguages = Preferences::storedLanguages(SettingKeys::PreferredSubtitleLanguages);
    settings.chapters = ChapterPlan::fromModel(model);
    return settings;
}
