/*
 * Parses kestrin-batch's command line, refuses what does not fit together, then drives one
 * KestrinBatch through one of three runs: verify a disc only, write a still of a movie, or open or
 * make a project and run convert, image, burn and verify in that order. Every check runs before
 * any work: non-UTF-8 arguments first, then the --vcd/--svcd and --ntsc/--pal conflict, then
 * usageMistake, each ending with UsageError. The signal handler and each step share the
 * `interrupted` flag and the batch's stop request, so a stop keeps later steps from starting and
 * makes the exit code Stopped.
 */
#include "app/batch/KestrinBatch.h"
#include "platform/PathNames.h"
#include "platform/PrivateTempDir.h"
#include "platform/TerminationSignals.h"
#include "settings/SettingsCheck.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cmath>
#include <csignal>
#include <cstdio>

namespace {

// Every string goes through the "main" translation context, so this file's messages are looked up
// together.
QString text(const char *source)
{
    return QCoreApplication::translate("main", source);
}

// Each option is built once here, so that all() hands the parser the same objects the checks below
// ask about.
struct Options
{
    QCommandLineOption convert { QStringLiteral("convert"), text("Convert the movies that need converting.") };
    QCommandLineOption image { QStringLiteral("image"), text("Build the disc image.") };
    // RECORDER is passed unchanged to KestrinBatch::burn.
    QCommandLineOption burn { QStringLiteral("burn"),
        text("After the image, burn it with RECORDER: a recorder's device node (/dev/sr0), or image:FILE for a BIN "
             "file FILE and its CUE sheet."),
        QStringLiteral("RECORDER") };
    // A flag whose meaning depends on --burn: verifiesOnly tells the two uses apart.
    QCommandLineOption verify { QStringLiteral("verify"),
        text("Read the disc back and compare every sector with the project's disc image. With --burn: the disc "
             "just written. Without it, verify only: name the disc first, a recorder's device node (/dev/sr0) or "
             "image:FILE for an image file (a .cue, or an ISO 9660 image), then the project folder.") };
    // The FOLDER to make; the positional arguments then become its movies and folders.
    QCommandLineOption newProject { QStringLiteral("new"),
        text("Make FOLDER a new project (it must not exist, or be empty) from the movies and folders given, each "
             "folder searched for movies and added as a group, as a drop on the window's tree does."),
        QStringLiteral("FOLDER") };
    QCommandLineOption newOnly { QStringLiteral("new-only"),
        text("With --new: make the project and stop, without converting or building the image.") };
    QCommandLineOption vcd { QStringLiteral("vcd"), text("With --new: a Video CD (MPEG-1).") };
    QCommandLineOption svcd { QStringLiteral("svcd"), text("With --new: a Super Video CD (MPEG-2).") };
    QCommandLineOption ntsc { QStringLiteral("ntsc"), text("With --new: NTSC pictures.") };
    QCommandLineOption pal { QStringLiteral("pal"), text("With --new: PAL pictures.") };
    QCommandLineOption title { QStringLiteral("title"), text("With --new: the disc's title."), QStringLiteral("T") };
    QCommandLineOption author { QStringLiteral("author"), text("With --new: the disc's author."), QStringLiteral("A") };
    QCommandLineOption encoder { QStringLiteral("encoder"),
        text("With --new: the MPEG encoder, mpeg2enc (mjpegtools, slow) or ffmpeg (FFmpeg's own, many times "
             "faster)."),
        QStringLiteral("ENCODER") };
    QCommandLineOption subtitles { QStringLiteral("subtitles"),
        text("With --new: burn into the picture the subtitles of the movies that have some (a subtitle file beside "
             "the movie, or a text subtitle stream inside it).") };
    QCommandLineOption chapters { QStringLiteral("chapters"),
        text("With --new: chapters every N minutes (1 to 30), where a player's Next and Previous jump."),
        QStringLiteral("N") };
    QCommandLineOption movieChapters { QStringLiteral("movie-chapters"),
        text("With --new: chapters where the movie marks its own (Matroska, MP4); with --chapters, every N minutes "
             "in the movies that mark none.") };
    QCommandLineOption discSet { QStringLiteral("disc-set"),
        text("With --new: movies longer than one CD go on a set of as few CDs as hold them, every one but the last "
             "filled almost full.") };
    QCommandLineOption picture { QStringLiteral("picture"),
        text("Write the still of MOVIE at --at seconds as the project's disc will show it (the frame's placement, "
             "TV-safe area, lightness, deinterlacing and subtitles), at the disc's frame size, to --out as a PNG "
             "file. Converts nothing."),
        QStringLiteral("MOVIE") };
    QCommandLineOption at { QStringLiteral("at"), text("With --picture: the moment in the movie, in seconds."),
        QStringLiteral("SECONDS") };
    QCommandLineOption out { QStringLiteral("out"), text("With --picture: the file to write."),
        QStringLiteral("FILE") };
    QCommandLineOption quiet { QStringLiteral("quiet"), text("Tell only what went wrong.") };

    // An option left out of this list is unknown to the parser, so process() would refuse it.
    QList<QCommandLineOption> all() const
    {
        return { convert, image, burn, verify, newProject, newOnly, vcd, svcd, ntsc, pal, title, author, encoder,
            subtitles, chapters, movieChapters, discSet, picture, at, out, quiet };
    }
};

// A pair of options of which at most one may be given: the one given, or
// none when neither is.
std::optional<bool> eitherOf(
    const QCommandLineParser &parser, const QCommandLineOption &yes, const QCommandLineOption &no, bool *conflict)
{
    // Conflict is only ever set, never cleared, so a clash in the first pair survives the call for
    // the second.
    if (parser.isSet(yes) && parser.isSet(no))
        *conflict = true;
    // Only `yes` gives true and only `no` gives false; for example --ntsc alone, checked as (pal,
    // ntsc), gives false.
    if (parser.isSet(yes) || parser.isSet(no))
        return parser.isSet(yes);
    return std::nullopt;
}

// Runs before the usage checks, so values here may still be unchecked; usageMistake refuses them
// before any reaches newProject.
KestrinBatch::NewProjectChoices newProjectChoices(
    const QCommandLineParser &parser, const Options &options, bool *conflict)
{
    KestrinBatch::NewProjectChoices choices;
    choices.formatVCD = eitherOf(parser, options.vcd, options.svcd, conflict);
    choices.formatPAL = eitherOf(parser, options.pal, options.ntsc, conflict);
    if (parser.isSet(options.title))
        choices.title = parser.value(options.title);
    if (parser.isSet(options.author))
        choices.author = parser.value(options.author);
    if (parser.isSet(options.encoder))
        choices.encoder = parser.value(options.encoder);
    if (parser.isSet(options.subtitles))
        choices.subtitles = true;
    // A non-number would give 0, meaning no chapters, but isChapterSpacing has already refused it.
    if (parser.isSet(options.chapters))
        choices.chapterMinutes = parser.value(options.chapters).toInt();
    choices.movieChapters = parser.isSet(options.movieChapters);
    choices.discSet = parser.isSet(options.discSet);
    return choices;
}

// Names are held as text: one that is not UTF-8 would come back as another
// name, a movie not found or a new project made under a name not asked for.
QString argumentNotUtf8(int argc, char *argv[])
{
    // Starts at 1 to skip the program's own name; returns the text for the first non-UTF-8
    // argument, or empty when all are UTF-8.
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (!PathNames::isUtf8(argument))
            return PathNames::notUtf8Text(argument);
    }
    return {};
}

// With --burn, --verify checks the disc just written; without it, verification is the whole run.
bool verifiesOnly(const QCommandLineParser &parser, const Options &options)
{
    return parser.isSet(options.verify) && !parser.isSet(options.burn);
}

// Accepts a finite number from 0 on: "12.5" passes; "-1" fails on seconds >= 0.
bool isMoment(const QString &value)
{
    bool ok = false;
    const double seconds = value.toDouble(&ok);
    return ok && seconds >= 0 && std::isfinite(seconds);
}

// A look at a movie goes with one project folder and nothing else.
QString lookMistake(const QCommandLineParser &parser, const Options &options)
{
    // The first step option found is named, e.g. "--picture goes with neither --burn nor another
    // step."
    for (const QCommandLineOption &option : { options.newProject, options.convert, options.image, options.burn,
             options.verify }) {
        if (parser.isSet(option))
            return text("--picture goes with neither --%1 nor another step.").arg(option.names().first());
    }
    // The checks run in order and the first one that fails is the one reported.
    if (!parser.isSet(options.at) || !isMoment(parser.value(options.at)))
        return text("--picture takes --at SECONDS, a moment of the movie from 0 on.");
    if (!parser.isSet(options.out) || parser.value(options.out).isEmpty())
        return text("--picture takes --out FILE, the file to write.");
    // The movie is the value of --picture, so the single positional argument is the project
    // folder.
    if (parser.positionalArguments().size() != 1)
        return text("Name one project folder.");
    return {};
}

// For example "0" fails; "5" passes as long as it is no more than
// SettingsCheck::kLongestChapterMinutes.
bool isChapterSpacing(const QString &value)
{
    bool ok = false;
    const int minutes = value.toInt(&ok);
    return ok && minutes >= 1 && minutes <= SettingsCheck::kLongestChapterMinutes;
}

// What does not fit together, or empty.
QString usageMistake(const QCommandLineParser &parser, const Options &options)
{
    // A --picture run is judged by lookMistake alone; none of the checks below apply to it.
    if (parser.isSet(options.picture))
        return lookMistake(parser, options);
    // --at and --out mean nothing without --picture.
    for (const QCommandLineOption &option : { options.at, options.out }) {
        if (parser.isSet(option))
            return text("--%1 goes with --picture.").arg(option.names().first());
    }
    const bool makesNew = parser.isSet(options.newProject);
    // Each option that shapes a new project is refused without --new.
    for (const QCommandLineOption &option :
        { options.newOnly, options.vcd, options.svcd, options.ntsc, options.pal, options.title, options.author,
            options.encoder, options.subtitles, options.chapters, options.movieChapters, options.discSet }) {
        if (parser.isSet(option) && !makesNew)
            return text("--%1 goes with --new.").arg(option.names().first());
    }
    if (parser.isSet(options.encoder) && parser.value(options.encoder) != QLatin1String("mpeg2enc")
        && parser.value(options.encoder) != QLatin1String("ffmpeg"))
        return text("--encoder takes mpeg2enc or ffmpeg.");
    if (parser.isSet(options.chapters) && !isChapterSpacing(parser.value(options.chapters)))
        return text("--chapters takes a number of minutes from 1 to %1.").arg(SettingsCheck::kLongestChapterMinutes);
    // A verify-only run takes exactly two positional arguments, the disc and then the project
    // folder.
    if (verifiesOnly(parser, options)) {
        if (makesNew || parser.isSet(options.convert) || parser.isSet(options.image))
            return text("--verify without --burn verifies a disc only: it goes with neither --new, --convert nor "
                        "--image.");
        if (parser.positionalArguments().size() != 2)
            return text("--verify without --burn takes the disc (/dev/sr0 or image:FILE), then the project folder.");
        return {};
    }
    // Without --new the one positional argument is the folder; with --new they are movies, and
    // none is allowed only with --new-only, which makes an empty project.
    if (!makesNew && parser.positionalArguments().size() != 1)
        return text("Name one project folder.");
    if (makesNew && parser.positionalArguments().isEmpty() && !parser.isSet(options.newOnly))
        return text("Name the movies and folders for the new project.");
    // --new-only stops before any step, so asking for one too is refused.
    if (parser.isSet(options.newOnly)
        && (parser.isSet(options.convert) || parser.isSet(options.image) || parser.isSet(options.burn)))
        return text("--new-only makes the project only: it goes with neither --convert, --image nor --burn.");
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    // The names are set before any KestrinBatch exists, so anything it builds that asks for the
    // application's name sees Kestrin's.
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrin"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTRIN_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        text("Converts a Kestrin project's movies and builds its disc image, as the Convert and Build Image "
             "commands do, burns it as Burn does and verifies the disc as Verify Disc does. With neither --convert nor "
             "--image it does both. With --new "
             "it first makes the project from movies and folders, as New and a drop on the tree do; the settings "
             "left out come from Kestrin's preferences for a new project."));
    parser.addHelpOption();
    parser.addVersionOption();
    const Options options;
    parser.addOptions(options.all());
    parser.addPositionalArgument(QStringLiteral("PROJECT_FOLDER"),
        text("The project folder; with --new, the movies and folders to put in the new project."),
        QStringLiteral("PROJECT_FOLDER | --new FOLDER MOVIE_OR_FOLDER... | --verify DISC PROJECT_FOLDER | --picture "
                       "MOVIE --at SECONDS --out FILE PROJECT_FOLDER"));
    // process() answers --help and --version itself and ends the program on an unknown option.
    parser.process(app);
    bool conflict = false;
    // Built before the checks because its conflict flag decides which message is shown below.
    const KestrinBatch::NewProjectChoices choices = newProjectChoices(parser, options, &conflict);
    const QString notUtf8 = argumentNotUtf8(argc, argv);
    // A non-UTF-8 name is reported on its own, without the help text.
    if (!notUtf8.isEmpty()) {
        std::fprintf(stderr, "kestrin-batch: %s\n", qPrintable(notUtf8));
        return KestrinBatch::UsageError;
    }
    // A format conflict is reported before any other mistake.
    const QString mistake = conflict ? text("Choose one of --vcd and --svcd, and one of --ntsc and --pal.")
                                     : usageMistake(parser, options);
    if (!mistake.isEmpty()) {
        std::fprintf(stderr, "kestrin-batch: %s\n\n%s", qPrintable(mistake), qPrintable(parser.helpText()));
        return KestrinBatch::UsageError;
    }
    // Neither --convert nor --image given means both are run.
    const bool both = !parser.isSet(options.convert) && !parser.isSet(options.image);
    // What killed Kestrins left in the temporary folder.
    PrivateTempDir::removeStale();

    // --quiet picks the style that tells only what went wrong.
    KestrinBatch batch(BatchProgress::styleFor(parser.isSet(options.quiet)));
    // Ctrl-C, or the end of a session or a job: the running step stops
    // cleanly, its half-made files and the temporary folder are removed;
    // during a burn it waits for the burn's end. A second one ends the
    // program at once.
    bool interrupted = false;
    TerminationSignals stopSignals;
    // The lambda holds batch and interrupted by reference; both live until main returns.
    QObject::connect(&stopSignals, &TerminationSignals::received, [&batch, &interrupted](int signalNumber) {
        // Stopping a burn ruins the disc: the end of a session or of the
        // terminal waits for the burn's end. Ctrl-C is the batch's own Stop.
        if (batch.isBurning() && signalNumber != SIGINT) {
            batch.warn(QCoreApplication::translate("main",
                "a disc is being written: kestrin-batch ends when the burn is over (a second signal ends it at once)"));
            return;
        }
        // The flag is set on every signal that gets here, but stop() is asked for only once.
        interrupted = true;
        if (!batch.stopRequested()) {
            batch.say(text("stopping..."));
            batch.stop();
        }
    });

    if (verifiesOnly(parser, options)) {
        const QStringList arguments = parser.positionalArguments();
        // usageMistake has ensured exactly two positional arguments: the disc at 0, the folder at
        // 1.
        const KestrinBatch::ExitCode opened = batch.openProject(arguments.at(1));
        if (opened != KestrinBatch::Succeeded)
            return opened;
        const bool verified = batch.verify(arguments.at(0));
        // A stop outranks the comparison's result, giving 130 even when the verification returned
        // true.
        if (interrupted || batch.stopRequested())
            return KestrinBatch::Stopped;
        return verified ? KestrinBatch::Succeeded : KestrinBatch::StepFailed;
    }
    if (parser.isSet(options.picture)) {
        const KestrinBatch::ExitCode opened = batch.openProject(parser.positionalArguments().first());
        if (opened != KestrinBatch::Succeeded)
            return opened;
        const bool written = batch.picture(
            parser.value(options.picture), parser.value(options.at).toDouble(), parser.value(options.out));
        return written ? KestrinBatch::Succeeded : KestrinBatch::StepFailed;
    }
    if (parser.isSet(options.newProject)) {
        // A refused new project counts as a usage error (2), not a failed step.
        if (!batch.newProject(parser.value(options.newProject), choices, parser.positionalArguments()))
            return KestrinBatch::UsageError;
        // When interrupted, --new-only falls through: every step below is skipped and the run ends
        // as Stopped.
        if (parser.isSet(options.newOnly) && !interrupted)
            return KestrinBatch::Succeeded;
    } else {
        // Exactly one positional argument is guaranteed here.
        const KestrinBatch::ExitCode opened = batch.openProject(parser.positionalArguments().first());
        if (opened != KestrinBatch::Succeeded)
            return opened;
    }
    // Each step runs only after the one before it succeeded; with --image alone, convert is
    // skipped, succeeded stays true and buildImage runs.
    bool succeeded = true;
    if ((both || parser.isSet(options.convert)) && !interrupted)
        succeeded = batch.convert();
    if (succeeded && (both || parser.isSet(options.image)) && !interrupted)
        succeeded = batch.buildImage();
    // --burn without --convert or --image still runs both first, since `both` is then true.
    if (succeeded && parser.isSet(options.burn) && !interrupted)
        succeeded = batch.burn(parser.value(options.burn));
    // Verifying the written disc needs both --burn and --verify.
    if (succeeded && parser.isSet(options.burn) && parser.isSet(options.verify) && !interrupted)
        succeeded = batch.verifyBurn();
    // A stop requested during any step turns the result into Stopped, whatever the steps returned.
    if (interrupted || batch.stopRequested())
        return KestrinBatch::Stopped;
    return succeeded ? KestrinBatch::Succeeded : KestrinBatch::StepFailed;
}
