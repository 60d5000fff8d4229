/*
 * Checks how a movie's sound track is picked when it has several. Typed language lists become
 * codes through LanguageCodes::parseList, and TrackChoice::choose turns track descriptions plus
 * those codes into an index and a reason. A real two-track movie from Fixtures is then exported,
 * and the pitch of the written sound shows which track was used. The table cases run on plain
 * data, while the export case needs the fixture tools.
 */
#include "common/Fixtures.h"
#include "common/SoundPitch.h"
#include "platform/LanguageCodes.h"
#include "platform/movie/Movie.h"
#include "platform/movie/TrackChoice.h"

#include <QTemporaryDir>
#include <QTest>

// Both types travel through QTest data columns and QFETCH, which need them registered as
// metatypes.
Q_DECLARE_METATYPE(TrackChoice::Reason)
Q_DECLARE_METATYPE(TrackInfo)

// Which sound track a movie's sound comes from when it has several.
class TestTrackChoice : public QObject
{
    Q_OBJECT

private slots:
    // Lists are split on commas, semicolons and blanks, trimmed, lowered and mapped to
    // three-letter codes: "GER;fr  en" gives deu, fra, eng, and "de, deu, und, ger" collapses to a
    // single deu once repeats and und are dropped.
    void languageLists_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("comma and blank") << "deu, eng" << QStringList { "deu", "eng" };
        QTest::newRow("bibliographic and two-letter codes") << "GER;fr  en" << QStringList { "deu", "fra", "eng" };
        QTest::newRow("repeats and undetermined dropped") << "de, deu, und, ger" << QStringList { "deu" };
        QTest::newRow("unknown codes kept as typed") << " Tlh " << QStringList { "tlh" };
        QTest::newRow("empty") << " , ; " << QStringList {};
    }

    void languageLists()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        QCOMPARE(LanguageCodes::parseList(typed), codes);
    }

    void choice_data()
    {
        QTest::addColumn<QList<TrackInfo>>("tracks");
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<int>("index");
        QTest::addColumn<TrackChoice::Reason>("reason");
        // The rows treat the first field as the language, the second as the default mark and the
        // last as whether the track is enabled, as the names and expected reasons show.
        const TrackInfo eng { "eng", false, {}, true };
        const TrackInfo gerDefault { "ger", true, {}, true };
        const TrackInfo fraOff { "fra", false, {}, false };
        const TrackInfo untagged { {}, false, {}, true };
        using R = TrackChoice::Reason;
        QTest::newRow("no preference: the first, as always")
            << QList { eng, gerDefault } << QStringList {} << 0 << R::First;
        QTest::newRow("preferred language")
            << QList { eng, gerDefault } << QStringList { "deu" } << 1 << R::PreferredLanguage;
        // spa matches nothing, so deu is the first preference present and wins track 1, even
        // though eng is track 0 and also in the list.
        QTest::newRow("order of preference, not of tracks")
            << QList { eng, gerDefault } << QStringList { "spa", "deu", "eng" } << 1 << R::PreferredLanguage;
        QTest::newRow("no match: marked default")
            << QList { eng, gerDefault } << QStringList { "spa" } << 1 << R::MarkedDefault;
        QTest::newRow("no match, none default: the first")
            << QList { untagged, eng } << QStringList { "jpn" } << 0 << R::First;
        QTest::newRow("a switched-off alternate asked for")
            << QList { eng, fraOff } << QStringList { "fr" } << 1 << R::PreferredLanguage;
        // With no preference the pick skips the disabled track 0 and takes track 1, still reported
        // as First.
        QTest::newRow("a switched-off track is never first")
            << QList { fraOff, eng } << QStringList {} << 1 << R::First;
        // A single track is reported as Only, so its missing tag and the unmet deu do not matter.
        QTest::newRow("one track") << QList { untagged } << QStringList { "deu" } << 0 << R::Only;
        // Unlike the switched-off alternate above, which had an enabled track beside it, a movie
        // with no enabled track gets no sound: index -1, even when the disabled track's language
        // is asked for.
        QTest::newRow("nothing enabled: no sound") << QList { fraOff } << QStringList { "fra" } << -1 << R::None;
        QTest::newRow("no tracks") << QList<TrackInfo> {} << QStringList { "eng" } << -1 << R::None;
    }

    void choice()
    {
        QFETCH(QList<TrackInfo>, tracks);
        QFETCH(QStringList, preferred);
        QFETCH(int, index);
        QFETCH(TrackChoice::Reason, reason);
        const TrackChoice::Result result = TrackChoice::choose(tracks, preferred);
        QCOMPARE(result.index, index);
        QCOMPARE(result.reason, reason);
    }

    // The exported sound is the chosen track's: its pitch tells them apart.
    void exportedTrack_data()
    {
        QTest::addColumn<QString>("container");
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<double>("hertz");
        // The rows show the fixture's German track sounding at 880 Hz and its English one at 440
        // Hz, so the measured pitch names the exported track.
        QTest::newRow("mkv, no preference") << "mkv"
                                            << "" << 440.0;
        QTest::newRow("mkv, German") << "mkv"
                                     << "deu, eng" << 880.0;
        QTest::newRow("mkv, English before German") << "mkv"
                                                    << "en, de" << 440.0;
        QTest::newRow("mkv, none there: marked default") << "mkv"
                                                         << "spa" << 880.0;
        // mp4 and mkv differ only when nothing matches: mkv falls back to the marked-default
        // German track, mp4 to the enabled English one.
        QTest::newRow("mp4, the German alternate") << "mp4"
                                                   << "ger" << 880.0;
        QTest::newRow("mp4, none there: the enabled one") << "mp4"
                                                          << "spa" << 440.0;
    }

    void exportedTrack()
    {
        QFETCH(QString, container);
        QFETCH(QString, preferred);
        QFETCH(double, hertz);
        const QString path = Fixtures::twoLanguagesMovie(container);
        QVERIFY(!path.isEmpty());
        const std::unique_ptr<Movie> movie = Movie::open(path);
        QVERIFY(movie);
        QCOMPARE(movie->soundTracks().size(), 2);
        // The typed string goes through the same parser as the settings, so "en, de" puts English
        // first.
        movie->chooseSoundTrack(LanguageCodes::parseList(preferred));
        QTemporaryDir dir;
        const QString wav = dir.filePath(QStringLiteral("sound.wav"));
        QString error;
        QCOMPARE(movie->exportSound(wav, {}, &error), Movie::ExportResult::Done);
        const double measured = SoundPitch::frequency(wav);
        // A 20 Hz margin is far narrower than the 440 Hz gap between the two tones, so the wrong
        // track cannot pass.
        QVERIFY2(qAbs(measured - hertz) < 20, qPrintable(QString::number(measured)));
    }
};

QTEST_GUILESS_MAIN(TestTrackChoice)
#include "tst_trackchoice.moc"
