#pragma once

// The keys of a project's settings file (and of the live SettingsModel) and
// of the preferences in the user's defaults, each spelled once. Named as the
// keys are, so that a stored file and the code read alike.
namespace SettingKeys {

// A project's settings, "Kestrin.settings".
inline constexpr char Author[] = "Author";
inline constexpr char Title[] = "Title";
inline constexpr char FormatVCD[] = "FormatVCD";
inline constexpr char FormatSVCD[] = "FormatSVCD";
inline constexpr char FormatPAL[] = "FormatPAL";
inline constexpr char FormatNTSC[] = "FormatNTSC";
inline constexpr char BitRate[] = "BitRate";
inline constexpr char Quality[] = "Quality";
inline constexpr char GenericMPEG[] = "GenericMPEG";
inline constexpr char Framesize[] = "Framesize";
inline constexpr char FramesizeW[] = "FramesizeW";
inline constexpr char FramesizeH[] = "FramesizeH";
inline constexpr char Lightness[] = "Lightness";
inline constexpr char TVSafe[] = "TVSafe";
inline constexpr char Kiosk[] = "Kiosk";
inline constexpr char Interlaced[] = "Interlaced";
inline constexpr char Subtitles[] = "Subtitles";
inline constexpr char Encoder[] = "Encoder";
// Chapters: every so many minutes (0: none), and the movie's own (0 or 1).
inline constexpr char ChapterMinutes[] = "ChapterMinutes";
inline constexpr char MovieChapters[] = "MovieChapters";
// 1: movies longer than one CD make a set of discs (0 or absent: one disc).
inline constexpr char DiscSet[] = "DiscSet";
inline constexpr char MenuTab[] = "MenuTab";
inline constexpr char Discrecording[] = "Discrecording";
inline constexpr char Cdrdao[] = "Cdrdao";

// The preferences.
inline constexpr char prefsNTSCFormatStored[] = "prefsNTSCFormatStored";
inline constexpr char prefsPALFormatStored[] = "prefsPALFormatStored";
inline constexpr char prefsVCDStored[] = "prefsVCDStored";
inline constexpr char prefsSVCDStored[] = "prefsSVCDStored";
inline constexpr char prefsVCDAuthorStored[] = "prefsVCDAuthorStored";
inline constexpr char prefsVCDTitleStored[] = "prefsVCDTitleStored";
inline constexpr char prefsBitRateStored[] = "prefsBitRateStored";
inline constexpr char prefsQualityStored[] = "prefsQualityStored";
inline constexpr char prefsLightnessStored[] = "prefsLightnessStored";
inline constexpr char prefsTVSafeStored[] = "prefsTVSafeStored";
inline constexpr char prefsKioskStored[] = "prefsKioskStored";
inline constexpr char prefsAppleDRStored[] = "prefsAppleDRStored";
inline constexpr char prefsCdrdaoStored[] = "prefsCdrdaoStored";
inline constexpr char prefsWarnSpaceCheckStored[] = "prefsWarnSpaceCheckStored";
inline constexpr char prefsWarnSpaceComboStored[] = "prefsWarnSpaceComboStored";
inline constexpr char prefsWarnMoreCheckStored[] = "prefsWarnMoreCheckStored";
inline constexpr char prefsWarnMoreComboStored[] = "prefsWarnMoreComboStored";
inline constexpr char prefsIncludeJolietStored[] = "prefsIncludeJolietStored";
inline constexpr char prefsEncoderStored[] = "prefsEncoderStored";
inline constexpr char prefsDiscMinutesStored[] = "prefsDiscMinutesStored";
inline constexpr char prefsInited[] = "prefsInited";
// Whether Kestrin opens the last project at start.
inline constexpr char prefsReopenLastStored[] = "prefsReopenLastStored";
// The projects opened last, newest first, and the groups each showed open.
inline constexpr char RecentProjects[] = "RecentProjects";
inline constexpr char OpenGroups[] = "OpenGroups";
// The languages a movie's sound track and subtitles are chosen by.
inline constexpr char PreferredAudioLanguages[] = "PreferredAudioLanguages";
inline constexpr char PreferredSubtitleLanguages[] = "PreferredSubtitleLanguages";

} // namespace SettingKeys
