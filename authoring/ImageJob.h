#pragma once

#include "authoring/ImageReport.h"
#include "platform/Job.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>

class DiscDescription;
class DiscMenus;
class DiscSetPlan;
class MediaTree;
class SettingsModel;

// Builds the project's disc image: writes the disc description, runs
// vcdxbuild on it to make Kestrin.toc and its track files in the project
// folder, follows its scan and write progress, and marks the images valid
// when it succeeded.
//
// Needs no window: the image sheet, the batch command and tests follow it
// through its progress, which names the step that moved. The
// worker reads snapshots of the media tree and the menus taken at start(),
// so the window may go on editing them (a folder search's last batch may
// still arrive) without changing the disc being built.
class ImageJob : public Job
{
    Q_OBJECT

public:
    static constexpr const char *kImageBase = "Kestrin";
    static constexpr const char *kTocFileName = "Kestrin.toc";

    enum class Readiness {
        Ready,
        NotConverted, // a converted file the disc needs is missing or empty
        NoMovies, // the tree holds no movie
        TooManyMovies, // more converted files than a disc has tracks for
    };

    // The steps its progress names: the bars move in Scan and Write.
    enum Step { Description, Scan, Write };

    ImageJob(MediaTree &tree, SettingsModel &settings, const DiscMenus *menus = nullptr, QObject *parent = nullptr);
    ~ImageJob() override;

    // The movies of the whole tree in tree order, each as often as it is
    // listed.
    static QStringList mediaList(const MediaTree &tree);
    static Readiness readiness(const QString &projectFolder, const QStringList &mediaList);
    // How many of the disc's converted files are there, not empty.
    static int countConverted(const QStringList &discFiles);
    // How much of the whole build a progress says is done, from 0 to 1: the
    // scan is its first half, the writing its second.
    static double wholeFraction(const JobProgress &progress);

    // Main thread. Gives an empty author and title their defaults, marks the
    // images out of date and starts the worker; finished() follows.
    void start(const QStringList &mediaList);
    // start(), then runs this thread's events until finished().
    ImageReport run(const QStringList &mediaList);
    // Ends the vcdxbuild this job started; the images stay out of date.
    void stop() override;

    bool isRunning() const override { return mRunning.load(); }
    const ImageReport &report() const { return mReport; }

    // What the window shows as the image's name: project/Kestrin_xx.img.
    static QString imagePathname(const QString &projectFolder);
    // The name of a set's disc's image, numbered from 1: the first is the
    // project's own Kestrin, disc k Kestrin-disc<k>; its TOC adds ".toc".
    static QString discImageBase(int disc);
    // Its arguments, for a vcdxbuild run in the project folder.
    static QStringList vcdxbuildArguments(const QString &imageBase = QString::fromLatin1(kImageBase));

private:
    // On the worker: the step it is on, in words, and how far that step is.
    void showProgress(Step step, const QString &text, int percent);
    void fillDefaults();
    void HandleImageThread(const QStringList &mediaList);
    ImageReport buildImage(const QStringList &mediaList);
    // The discs of a set, one after the other; the first that fails ends it.
    ImageReport buildDiscSet(const DiscSetPlan &plan);
    ImageReport buildDisc(DiscDescription &description, const QStringList &files, const QString &imageBase);
    // Whether the disc built holds more than its CD.
    bool overfills(const DiscSetPlan &plan, const QString &tocName) const;
    ImageReport runVcdxbuild(qint64 totalBytes, const QString &imageBase);
    ImageReport judge(const ImageReport &ran, const QString &tocName) const;
    static void nameFilesInsteadOfLinks(ImageReport &report, const QStringList &files);
    // Joins the worker and reports, on the thread that owns the job.
    void finishOnOwnThread();
    void removeFailedImage();
    static qint64 totalMPEGBytes(const QStringList &files);
    QString projectFile(const char *name) const;
    // The TOCs of the images of `discs` discs, the first the project's own.
    QStringList tocPaths(int discs) const;

    MediaTree &mTree;
    SettingsModel &mSettings;
    const DiscMenus *mMenus;
    // What the worker reads, taken on the window's thread at start().
    std::unique_ptr<MediaTree> mTreeSnapshot;
    std::unique_ptr<DiscMenus> mMenusSnapshot;
    QString mProjectFolder;
    ImageReport mReport;
    std::atomic_bool mRunning = false;
    std::atomic_bool mUserDidCancelImaging = false;
    std::thread mImageThread;
    QString mStepText; // the worker's step, in words
    QString mDiscText; // "Disc 2 of 3: " while a set is built, else empty
};
