// A folder of 1,000 folders holding 10,000 files, 2,000 of them movies,
// dropped onto the media tree view and searched, timed from the drop to the
// end of the last search (groups and items in the view, totals recounted,
// tree file saved). Target: 2 s plus the pauses of 200 us per folder, with
// the window responsive throughout: the longest gap between the ticks of a
// 10 ms timer is printed, during the search and from the drop until the
// totals are complete (target under 50 ms).
//
// The search looks at names only, so the movies are empty files with movie
// extensions; the totals recount at the end tries each of them with the
// movie service on a worker, which turns them down quickly.
#include "media/FolderSearch.h"
#include "media/MediaTree.h"
#include "media/ui/MP3DataSource.h"
#include "media/ui/MP3OutlineView.h"
#include "media/ui/MediaDrop.h"
#include "settings/SettingsModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int kTopFolders = 9;
constexpr int kFoldersEach = 110; // below each top folder
constexpr int kFilesPerFolder = 10;
constexpr int kMoviesPerFolder = 2;
constexpr int kRuns = 3;
constexpr double kTargetSeconds = 2.0;
constexpr double kStallTargetMs = 50.0;

const char *const kMovieExtensions[] = { "mov", "avi", "mp4", "mpg", "MPEG" };

bool fillFolder(const QString &folder, int number)
{
    for (int file = 0; file < kFilesPerFolder; ++file) {
        const QString name = file < kMoviesPerFolder
            ? QStringLiteral("clip%1.%2").arg(file).arg(QLatin1String(kMovieExtensions[(number + file) % 5]))
            : QStringLiteral("note%1.txt").arg(file);
        QFile empty(QDir(folder).filePath(name));
        if (!empty.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

// The dropped folder, 9 folders in it and 110 in each of those: 1,000.
int makeTree(const QString &root)
{
    int folders = 0;
    if (!fillFolder(root, folders++))
        return -1;
    for (int top = 0; top < kTopFolders; ++top) {
        const QString topFolder = QStringLiteral("%1/Disc %2").arg(root).arg(top);
        if (!QDir().mkpath(topFolder) || !fillFolder(topFolder, folders++))
            return -1;
        for (int sub = 0; sub < kFoldersEach; ++sub) {
            const QString folder = QStringLiteral("%1/Trip %2").arg(topFolder).arg(sub);
            if (!QDir().mkpath(folder) || !fillFolder(folder, folders++))
                return -1;
        }
    }
    return folders;
}

struct Run
{
    double seconds;
    double searchSeconds; // until the search's thread ended
    double longestTickGapMs; // while the search ran
    double longestStallMs; // from the drop until the totals were complete
    double countedSeconds; // the totals complete
    int movies;
    int groups;
};

// The longest gap between ticks up to `until`, counting from 0.
double longestGapMs(const std::vector<qint64> &ticks, qint64 until)
{
    qint64 longest = 0;
    qint64 previous = 0;
    for (qint64 tick : ticks) {
        if (tick > until)
            break;
        longest = std::max(longest, tick - previous);
        previous = tick;
    }
    return longest / 1e6;
}

Run dropAndSearch(const QString &folder, const QString &projectFolder)
{
    SettingsModel settings;
    settings.setProjectFolder(projectFolder);
    MediaTree tree;
    MP3DataSource source(&tree, &settings);
    MP3OutlineView view;
    source.awakeFromNib(&view);
    view.resize(600, 800);
    view.show();
    QApplication::processEvents();

    QElapsedTimer timer;
    std::vector<qint64> tickTimes;
    QTimer ticks;
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, [&] { tickTimes.push_back(timer.nsecsElapsed()); });
    std::atomic<qint64> searchEnded { 0 };
    QObject::connect(source.mediaDrop(), &MediaDrop::searchStarted, [&](FolderSearch *search) {
        QObject::connect(
            search, &FolderSearch::finished, search, [&] { searchEnded = timer.nsecsElapsed(); }, Qt::DirectConnection);
    });
    QEventLoop loop;
    QObject::connect(source.mediaDrop(), &MediaDrop::searchesFinished, &loop, &QEventLoop::quit);

    timer.start();
    ticks.start();
    source.mediaDrop()->dropPaths({ folder });
    loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (tree.isCounting()) {
        QEventLoop counting;
        QObject::connect(&tree, &MediaTree::sizeCounted, &counting, &QEventLoop::quit);
        counting.exec();
    }
    const qint64 counted = timer.nsecsElapsed();
    ticks.stop();

    QStringList movies;
    tree.getMediaFiles(nullptr, movies);
    QList<TreeNode *> groups;
    tree.getMediaNodes(nullptr, groups);
    return { seconds, searchEnded / 1e9, longestGapMs(tickTimes, searchEnded), longestGapMs(tickTimes, counted),
        counted / 1e9, int(movies.size()), int(groups.size()) - 1 };
}

// What the pause of 200 us really costs here, timer slack included.
double measuredPauseMicroseconds()
{
    constexpr int kPauses = 1000;
    QElapsedTimer timer;
    timer.start();
    for (int pause = 0; pause < kPauses; ++pause)
        std::this_thread::sleep_for(FolderSearch::kPausePerFolder);
    return timer.nsecsElapsed() / 1e3 / kPauses;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir files;
    QTemporaryDir project;
    const QString dropped = QDir(files.path()).filePath(QStringLiteral("Movies"));
    QDir().mkpath(dropped);
    const int folders = makeTree(dropped);
    if (folders < 0) {
        std::fprintf(stderr, "could not make the folders\n");
        return 1;
    }
    const int fileCount = folders * kFilesPerFolder;

    std::vector<Run> runs;
    for (int run = 0; run < kRuns; ++run)
        runs.push_back(dropAndSearch(dropped, project.path()));
    const double pause = measuredPauseMicroseconds();

    std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.seconds < b.seconds; });
    const Run &median = runs.at(runs.size() / 2);
    const double longestGap = std::max_element(runs.begin(), runs.end(), [](const Run &a, const Run &b) {
        return a.longestTickGapMs < b.longestTickGapMs;
    })->longestTickGapMs;
    const double longestStall = std::max_element(runs.begin(), runs.end(), [](const Run &a, const Run &b) {
        return a.longestStallMs < b.longestStallMs;
    })->longestStallMs;
    const double nominalPauses = folders * std::chrono::duration<double>(FolderSearch::kPausePerFolder).count();
    const double realPauses = folders * pause / 1e6;
    const double target = kTargetSeconds + nominalPauses;
    std::printf("folder search: %d folders, %d files, %d movies (empty files named as movies)\n", folders, fileCount,
        folders * kMoviesPerFolder);
    std::printf("  found        %d movies in %d groups\n", median.movies, median.groups);
    std::printf("  best         %.3f s\n  median       %.3f s (drop to last search ended, totals and save included)\n",
        runs.front().seconds, median.seconds);
    std::printf("  pauses       %.3f s nominal (%d x 200 us); a pause really takes %.0f us here: %.3f s, %.0f %% of "
                "the median\n",
        nominalPauses, folders, pause, realPauses, 100.0 * realPauses / median.seconds);
    std::printf(
        "  search       %.3f s on its thread; then the totals recount and the save: %.3f s on the main thread\n",
        median.searchSeconds, median.seconds - median.searchSeconds);
    std::printf("  event loop   longest gap between 10 ms timer ticks while a search ran: %.1f ms\n", longestGap);
    std::printf("  totals       complete %.3f s after the drop (movies opened on a worker)\n", median.countedSeconds);
    std::printf("  window       longest gap between 10 ms timer ticks from the drop until the totals were complete: "
                "%.1f ms (target under %.0f ms: %s)\n",
        longestStall, kStallTargetMs, longestStall < kStallTargetMs ? "met" : "MISSED");
    std::printf("  target       %.3f s (2 s + pauses): %s\n", target, median.seconds <= target ? "met" : "MISSED");
    const bool complete = median.movies == folders * kMoviesPerFolder;
    if (!complete)
        std::printf("  the search did not find every movie\n");
    return complete && median.seconds <= target && longestStall < kStallTargetMs ? 0 : 1;
}
