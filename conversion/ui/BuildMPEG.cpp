#include "conversion/ui/BuildMPEG.h"

#include "VCDBurner/VCDBurner.h"
#include "authoring/ConversionDecision.h"
#include "conversion/ConversionJob.h"
#include "conversion/MovieFiles.h"
#include "conversion/ui/ConversionFailureSheet.h"
#include "conversion/ui/ConversionProgressSheet.h"
#include "media/MediaTree.h"
#include "movtoy4m/VideoSettings.h"
#include "platform/discrecording/DRBurn.h"
#include "platform/discrecording/ui/DRBurnSetupPanel.h"
#include "platform/ui/MessageSheet.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsModel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

BuildMPEG::BuildMPEG(QWidget *kestrinWindow, SettingsModel *settings, MediaTree *mediaTree, QObject *parent)
    : QObject(parent)
    , mKestrinWindow(kestrinWindow)
    , mSettings(settings)
    , mMP3DataSourceInstance(mediaTree)
{ }

// The window is going: a conversion still running is stopped, and its
// workers are waited for before the job goes.
BuildMPEG::~BuildMPEG()
{
    delete mJob;
}

ConversionProgressSheet *BuildMPEG::progressSheet() const
{
    return mMPEGProgressSheet;
}

QMessageBox *BuildMPEG::messageSheet() const
{
    return mMessageSheet;
}

ConversionFailureSheet *BuildMPEG::failureSheet() const
{
    return mFailureSheet;
}

DRBurnSetupPanel *BuildMPEG::burnSetupPanel() const
{
    return mBurnSetupPanel;
}

void BuildMPEG::startBuild()
{
    if (isBusy())
        return;
    mConvertImageBurn = false;
    mBurnObject.reset();
    askBeforeConverting([this] { startBuild1(true); });
}

// Every question comes before the burn setup, so nothing is asked once the
// recorder is chosen.
void BuildMPEG::startConvertImageBurn()
{
    if (isBusy())
        return;
    mConvertImageBurn = true;
    mBurnObject.reset();
    askBeforeConverting([this] { startBurn(); });
}

bool BuildMPEG::isBusy() const
{
    if (!mBurnSetupPanel && !mJob && !mMessageSheet)
        return false;
    QApplication::beep();
    return true;
}

void BuildMPEG::startBurn()
{
    if (mBurnSetupPanel || mJob) {
        QApplication::beep();
        return;
    }
    mBurnSetupPanel = DRBurnSetupPanel::setupPanel();
    mBurnSetupPanel->setAppendableRefusal(VCDBurner::appendableRefusal());
    mBurnSetupPanel->setSuggestedName(QFileInfo(mSettings->projectFolder()).fileName());
    mBurnSetupPanel->beginBurnSetupSheet(
        mKestrinWindow, this, [this](std::shared_ptr<DRBurn> burn) { handleSetupSheet(std::move(burn)); });
}

// On OK the chain keeps the confirmed burn for after the image; Cancel ends
// the chain with nothing done.
void BuildMPEG::handleSetupSheet(std::shared_ptr<DRBurn> burn)
{
    mBurnSetupPanel = nullptr;
    if (!burn) {
        mConvertImageBurn = false;
        return;
    }
    mBurnObject = std::move(burn);
    startBuild1(false);
}

void BuildMPEG::buildPanelStop()
{
    if (mJob)
        mJob->stop();
}

// The project folder and the movies of its tree, read afresh; false (with a
// beep) when no project is open.
bool BuildMPEG::readMediaFiles(QStringList *mediaFiles)
{
    mCurrentProjectFolder = mSettings->projectFolder();
    if (mCurrentProjectFolder.isEmpty()) {
        QApplication::beep();
        return false;
    }
    mMP3DataSourceInstance->getMediaFiles(nullptr, *mediaFiles);
    return true;
}

QString BuildMPEG::treeSignature(const QStringList &mediaFiles) const
{
    return mCurrentProjectFolder + QLatin1Char('\n') + mediaFiles.join(QLatin1Char('\n'));
}

// The disc's limits and the movies that would share a converted file, told
// before anything is converted. Too many tracks cannot be burned and stops
// here; the other two the person may go on with.
void BuildMPEG::askBeforeConverting(const std::function<void()> &next)
{
    QStringList mediaFiles;
    if (!readMediaFiles(&mediaFiles) || refusesRefusedSettings())
        return;
    const VideoSettings settings = VideoSettings::fromModel(*mSettings);
    const ConversionDecision decision = ConversionDecision::decide(
        mediaFiles, mCurrentProjectFolder, settings.effectiveBitRate(), settings.chapters, mSettings->discSet());
    if (decision.exceedsLimits()) {
        mConvertImageBurn = false;
        const bool tracks = decision.outcome == ConversionDecision::Outcome::TooManyTracks;
        mMessageSheet = MessageSheet::make(mKestrinWindow,
            tracks ? QStringLiteral("mTooManyMoviesSheet") : QStringLiteral("mTooManyChaptersSheet"),
            tracks ? tr("The movies do not fit on one disc.") : tr("The chapters do not fit on the disc."),
            decision.limitText());
        mMessageSheet->open();
        return;
    }
    mAfterQuestions = next;
    mQuestions.clear();
    if (decision.overflows())
        mQuestions.append({ QStringLiteral("mDiscFullSheet"), tr("The movies may not fit on the disc."),
            decision.overflowText(), tr("Disc too small"), {} });
    const QString signature = treeSignature(mediaFiles);
    if (!decision.selection.sharedBases.isEmpty() && signature != mSharedBasesAnswered)
        mQuestions.append(sharedBasesQuestion(decision.selection.sharedBases, signature));
    askNextQuestion();
}

// The values shown stand in for a settings file that was not taken; movies
// made from them would not be the ones the project asks for.
bool BuildMPEG::refusesRefusedSettings()
{
    const QString refusal = mSettings->refusal();
    if (refusal.isEmpty())
        return false;
    mConvertImageBurn = false;
    mMessageSheet = MessageSheet::make(mKestrinWindow, QStringLiteral("mSettingsRefusedSheet"),
        tr("The project's settings cannot be used. Nothing was converted."),
        refusal + QStringLiteral("\n\n") + SettingsFile::howToMend());
    mMessageSheet->open();
    return true;
}

// Converted files are named after the movie's file name alone, so movies of
// the same name in different folders cannot both be converted.
BuildMPEG::Question BuildMPEG::sharedBasesQuestion(
    const QList<MovieSelection::SharedBase> &sharedBases, const QString &signature)
{
    QStringList pairs;
    for (const MovieSelection::SharedBase &shared : sharedBases)
        pairs << tr("%1 and %2 would both become %3; only the first is converted, and both show it on the "
                    "disc.")
                     .arg(QDir::toNativeSeparators(shared.kept), QDir::toNativeSeparators(shared.other),
                         MovieFiles::mpgName(shared.kept));
    return { QStringLiteral("mSharedBaseSheet"),
        tr("Some movies have the same name without its extension, and share one converted file. "
           "Rename one of each pair to put both on the disc."),
        pairs.join(QStringLiteral("\n\n")), tr("Movies with the same name"), signature };
}

void BuildMPEG::askNextQuestion()
{
    if (mQuestions.isEmpty()) {
        const std::function<void()> next = std::exchange(mAfterQuestions, {});
        if (next)
            next();
        return;
    }
    const Question &question = mQuestions.first();
    mMessageSheet = MessageSheet::make(mKestrinWindow, question.name, question.text, question.informative);
    mMessageSheet->setWindowTitle(question.title);
    mMessageSheet->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    mMessageSheet->button(QMessageBox::Ok)->setText(tr("Convert Anyway"));
    connect(mMessageSheet, &QMessageBox::finished, this, &BuildMPEG::questionDidEnd);
    mMessageSheet->open();
}

void BuildMPEG::questionDidEnd(int returnCode)
{
    if (mMessageSheet)
        mMessageSheet->close();
    const Question question = mQuestions.takeFirst();
    if (returnCode != QMessageBox::Ok) {
        mQuestions.clear();
        mAfterQuestions = nullptr;
        mConvertImageBurn = false;
        return;
    }
    if (!question.answersTree.isEmpty())
        mSharedBasesAnswered = question.answersTree;
    // The sheet that ended is closing; the next one opens after it.
    QMetaObject::invokeMethod(this, &BuildMPEG::askNextQuestion, Qt::QueuedConnection);
}

void BuildMPEG::startBuild1(bool showNoMovies)
{
    if (mJob)
        return;
    QStringList mediaFiles;
    if (!readMediaFiles(&mediaFiles))
        return;
    const ConversionDecision decision = ConversionDecision::selectMovies(
        mediaFiles, mCurrentProjectFolder, ConversionDecision::cutSpans(*mSettings, mediaFiles));
    switch (decision.outcome) {
    case ConversionDecision::Outcome::Clash:
        showClashSheet(decision.clashText());
        return;
    case ConversionDecision::Outcome::Convert:
        startConversion(mediaFiles, decision.selection.workList, decision.selection.lost);
        return;
    case ConversionDecision::Outcome::OnlyLost:
        if (!showNoMovies) {
            lostMoviesFailed(decision.selection.lost);
            return;
        }
        break;
    case ConversionDecision::Outcome::TooManyTracks:
    case ConversionDecision::Outcome::TooManyEntries:
    case ConversionDecision::Outcome::NoMovies:
    case ConversionDecision::Outcome::OnlyMissing:
    case ConversionDecision::Outcome::UpToDate:
        break;
    }
    nothingToConvert(showNoMovies, decision.outcome, decision.selection.missing);
}

// In the chain, movies missing from the disk with nothing converted of them
// end it here, as a failed conversion does, rather than at the image.
void BuildMPEG::lostMoviesFailed(const QStringList &lost)
{
    mConvertImageBurn = false;
    ConversionReport report;
    report.addMissing(lost);
    showFailureSheet(report);
}

// Nothing is converted: the chain ends here, and the user moves or renames
// the movie named.
void BuildMPEG::showClashSheet(const QString &text)
{
    mConvertImageBurn = false;
    mMessageSheet = MessageSheet::make(mKestrinWindow, QStringLiteral("mClashSheet"),
        tr("A movie of the project would be written over by a converted file. Nothing was converted."),
        text + QStringLiteral("\n\n")
            + tr("Move that movie out of the project folder, or rename it, then convert again."));
    mMessageSheet->setWindowTitle(tr("Movie in the way"));
    mMessageSheet->open();
}

// Says what is true: no movies at all, movies missing from the disk, or
// everything converted already.
void BuildMPEG::nothingToConvert(bool showNoMovies, ConversionDecision::Outcome outcome, const QStringList &missing)
{
    if (!showNoMovies) {
        emit startImage1(false);
        return;
    }
    if (outcome == ConversionDecision::Outcome::NoMovies) {
        showNothingToConvert(
            tr("There are no movies in the project."), tr("Add movies to the media tree, then convert them."));
    } else if (!missing.isEmpty()) {
        QStringList names;
        for (const QString &movie : missing)
            names << QDir::toNativeSeparators(movie);
        showNothingToConvert(tr("%n movie(s) of the media tree cannot be found, and the others are converted.", nullptr,
                                 int(missing.size())),
            tr("Put the missing movies back, or take them out of the tree:") + QStringLiteral("\n\n")
                + names.join(QLatin1Char('\n')));
    } else {
        showNothingToConvert(tr("Every movie of the project is converted and up to date."),
            tr("Add movies to the project, or change a movie or a setting, to convert again."));
    }
}

void BuildMPEG::showNothingToConvert(const QString &text, const QString &informative)
{
    mMessageSheet = MessageSheet::make(mKestrinWindow, QStringLiteral("mNothingToConvertSheet"), text, informative);
    mMessageSheet->setWindowTitle(tr("Nothing to convert"));
    mMessageSheet->setIcon(QMessageBox::Information);
    mMessageSheet->open();
}

void BuildMPEG::startConversion(const QStringList &mediaFiles, const QStringList &workList, const QStringList &lost)
{
    mLostMovies = lost;
    emit stopPlaying();
    mJob = new ConversionJob(mCurrentProjectFolder, ConversionDecision::conversionSettings(*mSettings, mediaFiles));
    mMPEGProgressSheet = new ConversionProgressSheet(mKestrinWindow);
    mMPEGProgressSheet->follow(mJob);
    connect(mMPEGProgressSheet, &ConversionProgressSheet::stopClicked, this, &BuildMPEG::buildPanelStop);
    connect(mMPEGProgressSheet, &QDialog::finished, this, &BuildMPEG::buildPanelDidEnd);
    connect(mJob, &Job::finished, this, &BuildMPEG::buildPanelDone);
    mMPEGProgressSheet->open();
    mJob->start(workList);
}

void BuildMPEG::buildPanelDone()
{
    mReport = mJob->report();
    mReport.addMissing(mLostMovies);
    if (mMPEGProgressSheet)
        mMPEGProgressSheet->done(1);
}

// The job has removed the invalidation marker when everything converted.
void BuildMPEG::buildPanelDidEnd(int returnCode)
{
    if (mMPEGProgressSheet)
        mMPEGProgressSheet->deleteLater();
    // The job is the sender of the signal that ended the sheet.
    std::exchange(mJob, nullptr)->deleteLater();
    emit conversionFinished(mReport);
    if (!mReport.failures.isEmpty())
        showFailureSheet(mReport);
    else if (mReport.succeeded() && mConvertImageBurn)
        emit startImage1(false);
}

void BuildMPEG::showFailureSheet(const ConversionReport &report)
{
    mFailureSheet = new ConversionFailureSheet(report, mKestrinWindow);
    mFailureSheet->setAttribute(Qt::WA_DeleteOnClose);
    mFailureSheet->open();
}
