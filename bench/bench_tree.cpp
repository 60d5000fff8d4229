// The totals under the media tree, which are counted after every edit that
// adds or removes media.
//
// 1. 2,000 real movies put in the tree at once, as a drop does: the longest
//    stall of the window's thread (the longest gap between the ticks of a
//    1 ms timer) until the totals are complete. Target: under 50 ms.
// 2. A recount after an edit of that tree, every movie measured before.
//    Target: under 20 ms.
#include "common/Fixtures.h"
#include "media/MediaTree.h"
#include "media/SimpleNodeData.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kMovies = 2000;
constexpr int kGroups = 20;
constexpr int kRuns = 5;
constexpr double kStallTargetMs = 50.0;
constexpr double kRecountTargetMs = 20.0;

// Distinct files, copied from a few clips of different lengths and kinds.
QStringList makeMovies(const QString &folder)
{
    const QStringList sources { Fixtures::tinyClip(QStringLiteral("2")), Fixtures::tinyClip(QStringLiteral("59.9")),
        Fixtures::h264AacMov(), Fixtures::mpeg1Mp2Mpg(), Fixtures::mjpegPcmAvi() };
    QStringList movies;
    for (int index = 0; index < kMovies; ++index) {
        const QString source = sources.at(index % sources.size());
        const QString copy = QStringLiteral("%1/movie%2.%3").arg(folder).arg(index).arg(QFileInfo(source).suffix());
        if (source.isEmpty() || !QFile::copy(source, copy))
            return {};
        movies << copy;
    }
    return movies;
}

void fillTree(MediaTree &tree, const QStringList &movies)
{
    TreeNode *root = tree.treeData();
    for (int group = 0; group < kGroups; ++group)
        root->insertChild(
            TreeNode::treeNodeWithData(SimpleNodeData::groupDataWithName(QStringLiteral("Group %1").arg(group))),
            group);
    for (int index = 0; index < movies.size(); ++index) {
        TreeNode *group = root->childAtIndex(index % kGroups);
        group->insertChild(
            TreeNode::treeNodeWithData(SimpleNodeData::leafDataWithName(movies.at(index))), group->numberOfChildren());
    }
}

struct FirstCount
{
    double seconds = 0;
    double longestStallMs = 0;
};

// Counts the tree's totals the first time, with a 1 ms timer ticking on the
// window's thread; the longest gap between its ticks is the longest stall.
FirstCount countFirstTime(MediaTree &tree)
{
    QEventLoop loop;
    QObject::connect(&tree, &MediaTree::sizeCounted, &loop, &QEventLoop::quit);
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    QElapsedTimer total;
    total.start();
    sinceTick.start();
    ticker.start();
    QTimer::singleShot(0, &tree, [&tree, &sinceTick, &longest] {
        QElapsedTimer call;
        call.start();
        tree.updateSizeInUI();
        longest = std::max(longest, call.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    loop.exec();
    return { total.nsecsElapsed() / 1e9, longest };
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QStringList movies = makeMovies(folder.path());
    if (movies.size() != kMovies) {
        std::fprintf(stderr, "could not make the movies\n");
        return 1;
    }
    MediaTree tree;
    fillTree(tree, movies);

    const FirstCount first = countFirstTime(tree);
    std::printf("totals of %d real movies in %d groups, first count (%lld s of movie, %d missing)\n", kMovies, kGroups,
        static_cast<long long>(tree.secondsUsed()), tree.missingItems());
    std::printf("  all movies opened in   %.3f s (on a worker)\n", first.seconds);
    std::printf("  longest window stall   %.1f ms (target under %.0f ms: %s)\n", first.longestStallMs, kStallTargetMs,
        first.longestStallMs < kStallTargetMs ? "met" : "MISSED");

    // An edit: one movie out, then the recount the edit makes.
    std::vector<double> recounts;
    for (int run = 0; run < kRuns; ++run) {
        TreeNode *group = tree.treeData()->childAtIndex(run % kGroups);
        group->childAtIndex(0)->removeFromParent();
        QElapsedTimer timer;
        timer.start();
        tree.updateSizeInUI();
        recounts.push_back(timer.nsecsElapsed() / 1e6);
        if (tree.isCounting())
            std::printf("  the recount opened a movie again\n");
    }
    std::sort(recounts.begin(), recounts.end());
    const double median = recounts.at(recounts.size() / 2);
    std::printf("recount after an edit of the %d-movie tree\n", kMovies - 1);
    std::printf("  best %.2f ms, median %.2f ms, worst %.2f ms (target under %.0f ms: %s)\n", recounts.front(), median,
        recounts.back(), kRecountTargetMs, recounts.back() < kRecountTargetMs ? "met" : "MISSED");
    const bool met = first.longestStallMs < kStallTargetMs && recounts.back() < kRecountTargetMs;
    return met && tree.missingItems() == 0 ? 0 : 1;
}
