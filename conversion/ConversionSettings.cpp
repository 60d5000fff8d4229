/*
 * Turns the project's settings model into the fixed settings a conversion runs with, and derives
 * mplex's format code from them.
 */
#include "conversion/ConversionSettings.h"

#include "conversion/Multiplexer.h"
#include "settings/Preferences.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsModel.h"

int ConversionSettings::multiplexFormat() const
{
    // The rate the video encoder was given, so both agree on the standard rate.
    return Multiplexer::formatCode(video.formatVCD, genericMPEG, video.effectiveBitRate());
}

ConversionSettings ConversionSettings::fromModel(const SettingsModel &model)
{
    // Any encoder name other than the FFmpeg one selects the mjpegtools programs.
    const bool ffmpeg = model.encoder() == QLatin1String(SettingsModel::kEncoderFfmpeg);
    return { VideoSettings::fromModel(model), model.genericMPEG(), ffmpeg ? Encoder::Ffmpeg : Encoder::Mpeg2enc,
        Preferences::storedLanguages(SettingKeys::PreferredAudioLanguages) };
}

ConversionSettings ConversionSettings::startFromModel(SettingsModel &model)
{
    // A zero bit rate is written back to the model as the default, so the field and the conversion
    // agree on the same rate.
    if (model.bitRate() == 0)
        model.setValue(SettingKeys::BitRate, qlonglong(VideoSettings::kDefaultBitRate));
    return fromModel(model);
}
