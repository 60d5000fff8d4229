#include "common/Fixtures.h"
#include "common/TestFiles.h"
#include "conversion/ConversionJob.h"
#include "platform/subtitles/CharsetDetector.h"
#include "platform/LanguageCodes.h"
#include "platform/subtitles/SubtitleReader.h"
#include "platform/subtitles/SubtitleSource.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(ConversionSettings::Encoder)
Q_DECLARE_METATYPE(QStringConverter::Encoding)

namespace {

// "Ça déjà été" and the like, as a Latin-1 file holds them.
const QString kAccented = QStringLiteral("Ça déjà été, naïve señor");

// One cue from 0.5 s to 2.5 s, in Latin-1.
QByteArray latin1Srt(const QString &text)
{
    return (QStringLiteral("1\r\n00:00:00,500 --> 00:00:02,500\r\n") + text + QStringLiteral("\r\n\r\n")).toLatin1();
}

// Two cues, the first from 0.5 s to 2.5 s with accented letters, the second
// from 3 s to 4 s, as a SubRip, ASS or WebVTT file's text.
QString twoCues(const QString &format)
{
    if (format == QLatin1String("ass"))
        return QStringLiteral("[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\nFormat: Name, Fontname, Fontsize\n"
                              "Style: Default,Arial,20\n\n[Events]\nFormat: Layer, Start, End, Style, Text\n"
                              "Dialogue: 0,0:00:00.50,0:00:02.50,Default,%1\n"
                              "Dialogue: 0,0:00:03.00,0:00:04.00,Default,Zweite Zeile\n")
            .arg(kAccented);
    if (format == QLatin1String("vtt"))
        return QStringLiteral("WEBVTT\n\n00:00:00.500 --> 00:00:02.500\n%1\n\n00:00:03.000 --> 00:00:04.000\n"
                              "Zweite Zeile\n")
            .arg(kAccented);
    return QStringLiteral("1\r\n00:00:00,500 --> 00:00:02,500\r\n%1\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\n"
                          "Zweite Zeile\r\n\r\n")
        .arg(kAccented);
}

// `text` in `encoding`, after its byte-order mark.
QByteArray withByteOrderMark(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// The grey levels of the picture shown at `seconds` of an NTSC stream, as
// ffmpeg decodes it. Counted in frames from the first: seeking an MPEG
// program stream by time lands on a nearby key frame instead.
QByteArray greyFrame(const QString &mpg, double seconds)
{
    const int frame = int(seconds * 30000 / 1001);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-i"), mpg,
            QStringLiteral("-vf"), QStringLiteral("select=eq(n\\,%1)").arg(frame), QStringLiteral("-vsync"),
            QStringLiteral("0"), QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"),
            QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("gray"), QStringLiteral("-") });
    ffmpeg.waitForFinished(60000);
    return ffmpeg.readAllStandardOutput();
}

// Pixels of rows [top, bottom) whose grey levels differ by more than the
// encoder's noise does: white text on the dark picture differs by over 100.
int changedPixels(const QByteArray &a, const QByteArray &b, int width, int top, int bottom)
{
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < width; ++x)
            changed += qAbs(int(uchar(a[y * width + x])) - int(uchar(b[y * width + x]))) > 40 ? 1 : 0;
    return changed;
}

int brightestIn(const QByteArray &frame, int width, int top, int bottom)
{
    int brightest = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < width; ++x)
            brightest = qMax(brightest, int(uchar(frame[y * width + x])));
    return brightest;
}

} // namespace

// Subtitles burned into the picture: where they come from, their character
// set, and where they land in the disc's frames.
class TestSubtitles : public QObject
{
    Q_OBJECT

    QTemporaryDir mFolder;

    QString movieWithSubtitles(const QString &name, const QStringList &subtitleFiles)
    {
        const QString movie = mFolder.filePath(name);
        QFile::remove(movie);
        if (!QFile::copy(Fixtures::tinyClip(QStringLiteral("3")), movie))
            return {};
        for (const QString &file : subtitleFiles) {
            if (!TestFiles::write(mFolder.filePath(file), latin1Srt(file)))
                return {};
        }
        return movie;
    }

private slots:
    void sourceBesideTheMovie_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("none") << QStringList {} << ""
                              << "";
        QTest::newRow("the plain name") << QStringList { "a.srt" } << ""
                                        << "a.srt";
        QTest::newRow("plain before languages") << QStringList { "b.fra.srt", "b.srt" } << ""
                                                << "b.srt";
        QTest::newRow("by language") << QStringList { "c.srt", "c.eng.vtt", "c.fre.ass" } << "fr, en"
                                     << "c.fre.ass";
        QTest::newRow("language not there") << QStringList { "d.eng.srt", "d.ger.srt" } << "spa"
                                            << "d.eng.srt";
        QTest::newRow("another movie's file") << QStringList { "e2.srt", "e.x.y.srt" } << ""
                                              << "";
        QTest::newRow("not a subtitle extension") << QStringList { "f.txt", "f.sub" } << ""
                                                  << "";
    }

    void sourceBesideTheMovie()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, preferred);
        QFETCH(QString, chosen);
        // Each row's movie is named by the first letter of its files.
        const QString base = files.isEmpty() ? QStringLiteral("z") : files.first().left(1);
        const QString movie = movieWithSubtitles(base + QStringLiteral(".mp4"), files);
        QVERIFY(!movie.isEmpty());
        const SubtitleSource source = SubtitleSource::find(movie, LanguageCodes::parseList(preferred));
        if (chosen.isEmpty()) {
            QVERIFY2(source.isNone(), qPrintable(source.path));
            return;
        }
        QCOMPARE(source.kind, SubtitleSource::Kind::File);
        QCOMPARE(QFileInfo(source.path).fileName(), chosen);
    }

    // A Matroska movie's text subtitle streams, chosen by their language tags.
    void streamInsideTheMovie()
    {
        const QString english = mFolder.filePath(QStringLiteral("stream.eng.srt"));
        const QString german = mFolder.filePath(QStringLiteral("stream.ger.srt"));
        QVERIFY(TestFiles::write(english, latin1Srt(QStringLiteral("Hello"))));
        QVERIFY(TestFiles::write(german, latin1Srt(QStringLiteral("Grüß Gott"))));
        const QString movie = Fixtures::make(QStringLiteral("subtitle_streams.mkv"),
            { QStringLiteral("-i"), Fixtures::tinyClip(QStringLiteral("3")), QStringLiteral("-sub_charenc"),
                QStringLiteral("ISO-8859-1"), QStringLiteral("-i"), english, QStringLiteral("-sub_charenc"),
                QStringLiteral("ISO-8859-1"), QStringLiteral("-i"), german, QStringLiteral("-map"), QStringLiteral("0"),
                QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-map"), QStringLiteral("2"),
                QStringLiteral("-c:v"), QStringLiteral("copy"), QStringLiteral("-c:s"), QStringLiteral("srt"),
                QStringLiteral("-metadata:s:s:0"), QStringLiteral("language=eng"), QStringLiteral("-metadata:s:s:1"),
                QStringLiteral("language=ger") });
        QVERIFY(!movie.isEmpty());
        const SubtitleSource source = SubtitleSource::find(movie, { QStringLiteral("deu") });
        QCOMPARE(source.kind, SubtitleSource::Kind::Stream);
        SubtitleReader reader;
        QString error;
        QVERIFY2(reader.read(source, &error), qPrintable(error));
        QCOMPARE(reader.events().size(), 1);
        QVERIFY2(QString::fromUtf8(reader.events().first().line).endsWith(QStringLiteral("Grüß Gott")),
            reader.events().first().line.constData());
        QCOMPARE(reader.events().first().startMs, 500);
        QCOMPARE(reader.events().first().durationMs, 2000);
    }

    // A Latin-1 file reads as the words it holds, not as mojibake.
    void characterSets_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("Latin-1") << latin1Srt(kAccented) << kAccented;
        QTest::newRow("UTF-8") << QByteArray("1\n00:00:00,500 --> 00:00:02,500\n") + kAccented.toUtf8() + "\n\n"
                               << kAccented;
        QTest::newRow("plain ASCII") << latin1Srt(QStringLiteral("Hello")) << QStringLiteral("Hello");
    }

    void characterSets()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const QString path = mFolder.filePath(QStringLiteral("charset.srt"));
        QVERIFY(TestFiles::write(path, bytes));
        SubtitleReader reader;
        QString error;
        QVERIFY2(reader.read({ SubtitleSource::Kind::File, path, -1, {} }, &error), qPrintable(error));
        QCOMPARE(reader.events().size(), 1);
        const QString line = QString::fromUtf8(reader.events().first().line);
        QVERIFY2(line.endsWith(text), qPrintable(line + QStringLiteral(" (") + reader.charset() + QLatin1Char(')')));
        QCOMPARE(CharsetDetector::detect(bytes) == QLatin1String("UTF-8"), QString::fromUtf8(bytes).toUtf8() == bytes);
    }

    // A file with a byte-order mark is read in the encoding it names, once:
    // every cue is there, with its letters.
    void byteOrderMarks_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringConverter::Encoding>("encoding");
        QTest::newRow("SubRip, UTF-8") << "srt" << QStringConverter::Utf8;
        QTest::newRow("SubRip, UTF-16LE") << "srt" << QStringConverter::Utf16LE;
        QTest::newRow("SubRip, UTF-16BE") << "srt" << QStringConverter::Utf16BE;
        QTest::newRow("SubRip, UTF-32LE") << "srt" << QStringConverter::Utf32LE;
        QTest::newRow("ASS, UTF-16LE") << "ass" << QStringConverter::Utf16LE;
        QTest::newRow("WebVTT, UTF-16BE") << "vtt" << QStringConverter::Utf16BE;
    }

    void byteOrderMarks()
    {
        QFETCH(QString, format);
        QFETCH(QStringConverter::Encoding, encoding);
        const QString path = mFolder.filePath(QStringLiteral("marked.") + format);
        QVERIFY(TestFiles::write(path, withByteOrderMark(twoCues(format), encoding)));
        SubtitleReader reader;
        QString error;
        QVERIFY2(reader.read({ SubtitleSource::Kind::File, path, -1, {} }, &error), qPrintable(error));
        QCOMPARE(reader.events().size(), 2);
        const QString first = QString::fromUtf8(reader.events().at(0).line);
        QVERIFY2(first.endsWith(kAccented), qPrintable(first + QStringLiteral(" (") + reader.charset() + QLatin1Char(')')));
        QCOMPARE(reader.events().at(0).startMs, 500);
        QVERIFY(QString::fromUtf8(reader.events().at(1).line).endsWith(QStringLiteral("Zweite Zeile")));
        QCOMPARE(reader.events().at(1).startMs, 3000);
    }

    // Text that is not what its byte-order mark says, or that its character
    // set cannot hold, fails with a message that names the file.
    void undecodableTextFails_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray utf16 = withByteOrderMark(twoCues(QStringLiteral("srt")), QStringConverter::Utf16LE);
        const int cue = int(utf16.indexOf(QByteArray("Z\0w\0e\0i", 8)));
        QTest::newRow("UTF-16LE with a lone surrogate") << utf16.left(cue) + QByteArray("\x00\xd8", 2) + utf16.mid(cue);
        QTest::newRow("UTF-16LE cut within a character") << utf16.left(utf16.size() - 1);
        QTest::newRow("UTF-8 mark before Latin-1 text") << QByteArray("\xef\xbb\xbf") + latin1Srt(kAccented);
    }

    void undecodableTextFails()
    {
        QFETCH(QByteArray, bytes);
        const QString path = mFolder.filePath(QStringLiteral("undecodable.srt"));
        QVERIFY(TestFiles::write(path, bytes));
        SubtitleReader reader;
        QString error;
        QVERIFY(!reader.read({ SubtitleSource::Kind::File, path, -1, {} }, &error));
        QVERIFY2(error.contains(QStringLiteral("undecodable.srt")), qPrintable(error));
    }

    // A VCD conversion of a dark 16:9 movie with a Latin-1 SRT beside it:
    // at the cue's time the rows just above the picture's bottom differ
    // clearly from the same conversion with Subtitles off; before the cue,
    // and in the letterbox bars at any time, nothing differs.
    void burnedIntoThePicture_data()
    {
        QTest::addColumn<bool>("tvSafe");
        QTest::addColumn<ConversionSettings::Encoder>("encoder");
        QTest::newRow("full picture, mpeg2enc") << false << ConversionSettings::Encoder::Mpeg2enc;
        QTest::newRow("TV-safe area, mpeg2enc") << true << ConversionSettings::Encoder::Mpeg2enc;
        QTest::newRow("full picture, FFmpeg") << false << ConversionSettings::Encoder::Ffmpeg;
    }

    void burnedIntoThePicture()
    {
        QFETCH(bool, tvSafe);
        QFETCH(ConversionSettings::Encoder, encoder);
        const QString source = Fixtures::make(QStringLiteral("dark_16x9_4s.mp4"),
            { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("color=c=0x404040:size=640x360:rate=30:duration=4"), QStringLiteral("-c:v"),
                QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p") });
        QTemporaryDir movies;
        const QString movie = movies.filePath(QStringLiteral("film.mp4"));
        QVERIFY(QFile::copy(source, movie));
        QVERIFY(TestFiles::write(movies.filePath(QStringLiteral("film.srt")), latin1Srt(kAccented)));

        QByteArray frames[2][2]; // [subtitles off, on][before the cue, during it]
        for (int on = 0; on < 2; ++on) {
            QTemporaryDir project;
            ConversionSettings settings;
            settings.video.formatVCD = true;
            settings.video.bitRate = 1152;
            settings.video.quality = 30;
            settings.video.tvSafe = tvSafe;
            settings.video.subtitles = on == 1;
            settings.encoder = encoder;
            ConversionJob job(project.path(), settings);
            QString chosen;
            connect(&job, &ConversionJob::subtitlesChosen, this,
                [&chosen](const QString &, const QString &subtitles) { chosen = subtitles; });
            const ConversionReport report = job.run({ movie });
            QVERIFY2(report.succeeded(), qPrintable(report.failureText()));
            QCOMPARE(chosen.startsWith(QStringLiteral("film.srt")), on == 1);
            const QString mpg = QDir(project.path()).filePath(QStringLiteral("film.mpg"));
            frames[on][0] = greyFrame(mpg, 0.2);
            frames[on][1] = greyFrame(mpg, 1.5);
            for (const QByteArray &frame : frames[on])
                QCOMPARE(frame.size(), 352 * 240);
        }
        // The picture of a 16:9 movie: rows 30 to 210, or 39 to 201 in the TV-safe area.
        const int pictureBottom = tvSafe ? 201 : 210;
        const int pictureTop = tvSafe ? 39 : 30;
        const int during = changedPixels(frames[0][1], frames[1][1], 352, pictureBottom - 45, pictureBottom);
        const int before = changedPixels(frames[0][0], frames[1][0], 352, pictureTop, pictureBottom);
        // A line of some twenty glyphs changes well over a thousand pixels.
        QVERIFY2(during > 500, qPrintable(QString::number(during)));
        QVERIFY2(before < 20, qPrintable(QString::number(before)));
        // The bars stay black: no glyph spills below or above the picture.
        QVERIFY(brightestIn(frames[1][1], 352, pictureBottom + 2, 240) < 40);
        QVERIFY(brightestIn(frames[1][1], 352, 0, pictureTop - 2) < 40);
    }
};

QTEST_GUILESS_MAIN(TestSubtitles)
#include "tst_subtitles.moc"
