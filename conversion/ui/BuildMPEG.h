#pragma once

#include "authoring/ConversionDecision.h"
#include "conversion/ConversionReport.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class ConversionFailureSheet;
class DRBurn;
class DRBurnSetupPanel;
class ConversionJob;
class ConversionProgressSheet;
class MediaTree;
class QMessageBox;
class QWidget;
class SettingsModel;

// The Convert command: refuses a tree with more movies than a disc has
// tracks, warns about a tree that overflows the disc and about movies that
// would share one converted file, decides which movies of the media tree
// need converting, runs a
// ConversionJob behind the progress sheet, and reports what could not be
// converted. In the chain convert, build the image and burn, a conversion
// that converted everything hands on to imaging.
class BuildMPEG : public QObject
{
    Q_OBJECT

public:
    BuildMPEG(QWidget *kestrinWindow, SettingsModel *settings, MediaTree *mediaTree, QObject *parent = nullptr);
    ~BuildMPEG() override;

    // Actions.
    void startBuild();
    // The chain convert, build the image and burn: the burn setup is asked
    // for first, then everything runs without further questions.
    void startConvertImageBurn();
    // Shows the burn setup sheet for the chain.
    void startBurn();
    void buildPanelStop();

    // Selects the movies to convert and starts the work; `showNoMovies`
    // shows a sheet when nothing needs converting, otherwise (in the chain)
    // imaging follows at once.
    void startBuild1(bool showNoMovies);

    bool convertImageBurn() const { return mConvertImageBurn; }
    // The burn the user confirmed at the start of the chain; null outside it.
    std::shared_ptr<DRBurn> burnObject() const { return mBurnObject; }
    bool isConverting() const { return mJob != nullptr; }

    // The sheets while they are up (for whoever drives the window).
    ConversionProgressSheet *progressSheet() const;
    QMessageBox *messageSheet() const;
    ConversionFailureSheet *failureSheet() const;
    DRBurnSetupPanel *burnSetupPanel() const;

signals:
    // The preview is to stop before the movies are converted.
    void stopPlaying();
    // The chain goes on to building the image.
    void startImage1(bool showNoMovies);
    // A conversion that ran has ended, stopped and failed ones included.
    void conversionFinished(const ConversionReport &report);

private slots:
    void questionDidEnd(int returnCode);
    void buildPanelDone();
    void buildPanelDidEnd(int returnCode);

private:
    // A question with Convert Anyway and Cancel, asked before converting.
    struct Question
    {
        QString name;
        QString text;
        QString informative;
        QString title;
        QString answersTree; // the tree it is asked once for; empty: asked each time
    };

    bool isBusy() const;
    void askBeforeConverting(const std::function<void()> &next);
    void askNextQuestion();
    bool readMediaFiles(QStringList *mediaFiles);
    bool refusesRefusedSettings();
    QString treeSignature(const QStringList &mediaFiles) const;
    void handleSetupSheet(std::shared_ptr<DRBurn> burn);
    void startConversion(const QStringList &mediaFiles, const QStringList &workList, const QStringList &lost);
    static Question sharedBasesQuestion(const QList<MovieSelection::SharedBase> &sharedBases, const QString &signature);
    void nothingToConvert(bool showNoMovies, ConversionDecision::Outcome outcome, const QStringList &missing);
    void showNothingToConvert(const QString &text, const QString &informative);
    void lostMoviesFailed(const QStringList &lost);
    void showClashSheet(const QString &text);
    void showFailureSheet(const ConversionReport &report);

    QWidget *mKestrinWindow;
    SettingsModel *mSettings;
    MediaTree *mMP3DataSourceInstance;
    QString mCurrentProjectFolder;
    bool mConvertImageBurn = false;
    std::shared_ptr<DRBurn> mBurnObject;
    QPointer<DRBurnSetupPanel> mBurnSetupPanel;

    // The questions still to ask, and what follows when all are answered.
    QList<Question> mQuestions;
    std::function<void()> mAfterQuestions;
    // The project and tree for which the shared names were last accepted.
    QString mSharedBasesAnswered;

    ConversionJob *mJob = nullptr;
    ConversionReport mReport;
    QStringList mLostMovies; // missing, with no converted file: failures of the conversion running
    QPointer<ConversionProgressSheet> mMPEGProgressSheet;
    QPointer<QMessageBox> mMessageSheet;
    QPointer<ConversionFailureSheet> mFailureSheet;
};
