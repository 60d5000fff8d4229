/*
 * Chooses the engine for a burn from whether a layout was read, the cdrdao preference and the
 * recorder's abilities, and gives each engine a display name; the DRDevice overload only reads the
 * recorder's two abilities.
 */
#include "burning/BurnEngine.h"

#include "platform/discrecording/DRDevice.h"

BurnEngine BurnEngineChoice::choose(
    bool hasLayout, bool cdrdaoPreferred, bool recorderWritesImageFile, bool recorderCanWriteRawMode2)
{
    // An image-file recorder never falls back to cdrdao: without a layout it gets None.
    if (recorderWritesImageFile)
        return hasLayout ? BurnEngine::DiscRecording : BurnEngine::None;
    if (cdrdaoPreferred || !hasLayout || !recorderCanWriteRawMode2)
        return BurnEngine::Cdrdao;
    return BurnEngine::DiscRecording;
}

BurnEngine BurnEngineChoice::choose(bool hasLayout, bool cdrdaoPreferred, const DRDevice &recorder)
{
    return choose(hasLayout, cdrdaoPreferred, recorder.writesImageFile(), recorder.canWriteRawMode2());
}

QString BurnEngineChoice::name(BurnEngine engine)
{
    switch (engine) {
    case BurnEngine::DiscRecording:
        return QStringLiteral("disc recording");
    case BurnEngine::Cdrdao:
        return QStringLiteral("cdrdao");
    case BurnEngine::None:
        break;
    }
    return QStringLiteral("none");
}
