/*
 * Drives the Build Image command from its checks to its report. The two start commands set whether
 * a burn follows. readyToImage then refuses while a build runs, when the settings were refused or
 * when movies are unconverted, and startImage2 opens the progress sheet and starts an ImageJob.
 * When the job finishes, the sheet ends; its finished signal runs imagePanelDidEnd, which disposes
 * of the job, reports and, in the chain, queues the burn.
 */
#include "authoring/ui/ImageController.h"

#include "authoring/DiscDescription.h"
#include "authoring/DiscLimits.h"
#include "authoring/ImageJob.h"
#include "authoring/ui/ImageProgressSheet.h"
#include "platform/ui/MessageSheet.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsModel.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

ImageController::ImageController(QWidget *window, MediaTree *tree, SettingsModel *settings, QObject *parent)
    : QObject(parent)
    , mKestrinWindow(window)
    , mTree(tree)
    , mSettings(settings)
{ }

ImageController::~ImageController() = default;

ImageProgressSheet *ImageController::imageProgressSheet() const
{
    return mImageProgressSheet;
}
QMessageBox *ImageController::messageSheet() const
{
    return mMessageSheet;
}

void ImageController::startImage()
{
    // The flag is read and cleared in imagePanelDidEnd, once the sheet has ended.
    mConvertImageBurn = false;
    startImage1(true);
}

void ImageController::startImageInChain()
{
    mConvertImageBurn = true;
    startImage1(false);
}

void ImageController::startImage1(bool showSheets)
{
    if (readyToImage(showSheets))
        startImage2();
}

bool ImageController::readyToImage(bool)
{
    // One job at a time: while mJob exists, a second command only beeps.
    if (isImaging()) {
        QApplication::beep();
        return false;
    }
    // The values shown stand in for a settings file that was not taken.
    if (const QString refusal = mSettings->refusal(); !refusal.isEmpty()) {
        showMessageSheet(QStringLiteral("mSettingsRefusedSheet"),
            tr("The project's settings cannot be used. The image was not built."),
            refusal + QStringLiteral("\n\n") + SettingsFile::howToMend());
        return false;
    }
    const QString folder = mSettings->projectFolder();
    const QStringList mediaList = ImageJob::mediaList(*mTree);
    const QStringList files = DiscDescription::discFiles(mediaList, folder);
    switch (ImageJob::readiness(folder, mediaList)) {
    case ImageJob::Readiness::Ready:
    case ImageJob::Readiness::NoMovies: // startImage2 says so
        return true;
    case ImageJob::Readiness::TooManyMovies:
        showMessageSheet(QStringLiteral("mTooManyMoviesSheet"), tr("The movies do not fit on one disc."),
            DiscLimits::tooManyTracksText(int(files.size())));
        return false;
    case ImageJob::Readiness::NotConverted:
        break;
    }
    // Reached only for NotConverted; %n picks the plural, as in "holds 3 of the converted movies
    // that the disc needs, out of 5".
    showMessageSheet(QStringLiteral("mCantImageSheet"), tr("The movies must be converted before the image is built."),
        tr("The project folder holds %n of the converted movies", nullptr, ImageJob::countConverted(files))
            + tr(" that the disc needs, out of %n. Convert them, then build the image again.", nullptr,
                int(files.size())));
    return false;
}

void ImageController::startImage2()
{
    const QStringList mediaList = ImageJob::mediaList(*mTree);
    if (mediaList.isEmpty()) {
        showMessageSheet(QStringLiteral("mNoMoviesImageSheet"), tr("There are no movies to put on the disc."),
            tr("Add movies to the media tree, convert them, then build the image."));
        return;
    }
    mUserDidCancelImaging = false;
    // WA_DeleteOnClose frees the sheet when it closes; the QPointer then reads null, which the
    // later null checks rely on.
    mImageProgressSheet = new ImageProgressSheet(mKestrinWindow);
    mImageProgressSheet->setAttribute(Qt::WA_DeleteOnClose);
    mImageProgressSheet->mImagePathnameField->setText(ImageJob::imagePathname(mSettings->projectFolder()));
    connect(mImageProgressSheet, &ImageProgressSheet::stopClicked, this, &ImageController::imagePanelStop);
    connect(mImageProgressSheet, &QDialog::finished, this, &ImageController::imagePanelDidEnd);

    mJob = std::make_unique<ImageJob>(*mTree, *mSettings, mMenus);
    ImageProgressSheet *sheet = mImageProgressSheet;
    connect(mJob.get(), &Job::progressChanged, sheet, &ImageProgressSheet::showProgress);
    connect(mJob.get(), &Job::finished, this, &ImageController::imagePanelDone);
    mImageProgressSheet->open();
    mJob->start(mediaList);
}

void ImageController::imagePanelStop()
{
    if (!mJob)
        return;
    // Recorded before stop, so that the end handler does not burn even if the job then reports
    // success.
    mUserDidCancelImaging = true;
    if (mImageProgressSheet)
        mImageProgressSheet->mStopButton->setEnabled(false);
    mJob->stop();
}

void ImageController::imagePanelDone()
{
    // The report is copied while the job still exists; done(1) finishes the dialog, and its
    // finished connection then calls imagePanelDidEnd.
    mReport = mJob->report();
    if (mImageProgressSheet)
        mImageProgressSheet->done(1);
    else
        imagePanelDidEnd(1);
}

void ImageController::imagePanelDidEnd(int)
{
    if (mImageProgressSheet)
        mImageProgressSheet->close();
    // Its finished() is what brought us here.
    if (mJob)
        mJob.release()->deleteLater();
    // exchange resets the chain flag whatever the outcome; a build the user stopped never burns,
    // even with a success report.
    const bool burn = std::exchange(mConvertImageBurn, false) && !mUserDidCancelImaging && mReport.succeeded();
    emit imageFinished(mReport);
    // Stopped builds end quietly; only real failures get a sheet.
    if (!mReport.succeeded() && !mReport.stopped())
        showFailure(mReport);
    // Queued, so the burn starts after this slot and the sheet's closing have returned.
    if (burn)
        QMetaObject::invokeMethod(this, &ImageController::burnRequested, Qt::QueuedConnection);
}

void ImageController::showFailure(const ImageReport &report)
{
    // The reason, then each error line on a line of its own; the raw output goes in the details
    // area.
    QString informative = report.reason;
    if (!report.errorLines.isEmpty())
        informative += QStringLiteral("\n\n") + report.errorLines.join(QLatin1Char('\n'));
    showMessageSheet(
        QStringLiteral("mImageFailedSheet"), tr("The disc image could not be built."), informative, report.output);
}

void ImageController::showMessageSheet(
    const QString &name, const QString &text, const QString &informative, const QString &details)
{
    QMessageBox *sheet = MessageSheet::make(mKestrinWindow, name, text, informative, details);
    connect(sheet, &QDialog::finished, this, &ImageController::errorPanelDidEnd);
    mMessageSheet = sheet;
    sheet->open();
}

void ImageController::errorPanelDidEnd(int)
{
    if (mMessageSheet)
        mMessageSheet->close();
}
