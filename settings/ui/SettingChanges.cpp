/*
 * Decides what happens when a project setting is edited in the settings panel, and runs the Fit to
 * Disc bit rate search. An edit that shapes the MPEG files can make converted movies out of date,
 * so such an edit may apply directly, apply after the old MPEGs are deleted, or wait on a question
 * sheet while its key and value sit in mPendingKey and mPendingValue. A refused or cancelled edit
 * puts the panel control back to the live value. Radio pairs are kept opposite, and a disc format
 * change sets the bit rate. Fit to Disc measures the movies on a worker thread and gets the answer
 * back on the main thread.
 */
#include "settings/ui/SettingChanges.h"

#include "authoring/DiscCapacity.h"
#include "authoring/DiscDescription.h"
#include "authoring/ImageJob.h"
#include "media/MediaTree.h"
#include "platform/ui/MessageSheet.h"
#include "settings/Preferences.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsModel.h"
#include "settings/VideoBitRates.h"
#include "settings/ui/SettingsPanel.h"

#include <QApplication>
#include <QDockWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QThread>

#include <memory>

namespace {

// The settings that shape the converted MPEG files.
const QStringList kMPEGSettings { SettingKeys::FormatVCD, SettingKeys::FormatSVCD, SettingKeys::FormatNTSC,
    SettingKeys::FormatPAL, SettingKeys::Quality, SettingKeys::Lightness, SettingKeys::TVSafe, SettingKeys::BitRate,
    SettingKeys::GenericMPEG, SettingKeys::Framesize, SettingKeys::FramesizeW, SettingKeys::FramesizeH,
    SettingKeys::Interlaced, SettingKeys::Encoder, SettingKeys::Subtitles, SettingKeys::ChapterMinutes,
    SettingKeys::MovieChapters };

// The other member of a pair of radio buttons.
QString partnerOf(const QString &key)
{
    // Holds only the two format pairs. Any other key gives an empty string, which callers take to
    // mean no partner.
    static const QHash<QString, QString> partners { { SettingKeys::FormatVCD, SettingKeys::FormatSVCD },
        { SettingKeys::FormatSVCD, SettingKeys::FormatVCD }, { SettingKeys::FormatNTSC, SettingKeys::FormatPAL },
        { SettingKeys::FormatPAL, SettingKeys::FormatNTSC } };
    return partners.value(key);
}

} // namespace

SettingChanges::SettingChanges(SettingsModel *settings, Preferences *preferences, MediaTree *mediaTree,
    SettingsPanel *panel, QTabWidget *menuTabView, QDockWidget *drawer, QObject *parent)
    : QObject(parent)
    , mSettings(settings)
    , mPreferences(preferences)
    , mMediaTree(mediaTree)
    , mPanel(panel)
    , mMenuTabView(menuTabView)
    , mDrawer(drawer)
{
    connect(mPanel, &SettingsPanel::edited, this, &SettingChanges::settingEdited);
    connect(mPanel, &SettingsPanel::fitToDiscRequested, this, &SettingChanges::fitToDisc);
    connect(mMenuTabView, &QTabWidget::currentChanged, this, &SettingChanges::tabViewDidSelectTabViewItem);
    // Showing a project's settings selects its menu tab without it counting
    // as the user's choice.
    connect(mSettings, &SettingsModel::valueChanged, this, [this](const QString &key, const QVariant &value) {
        if (key != SettingKeys::MenuTab)
            return;
        // The tab widget's signals are blocked, so this index is not taken as the user's choice
        // and written back into the record and the file.
        const QSignalBlocker block(mMenuTabView);
        mMenuTabView->setCurrentIndex(int(value.toLongLong()));
    });
}

// Takes an edit through the checks in order: kiosk, settings that do not touch the MPEGs, an
// unusable bit rate, an unchanged frame size, a project without valid MPEGs, a project with
// nothing converted, and only then a question.
void SettingChanges::settingEdited(const QString &key, const QVariant &value)
{
    if (key == SettingKeys::Kiosk) {
        mSettings->setValue(key, value);
        // Kiosk is not among the MPEG settings, but its menu images go out of date for the project
        // folder.
        mMediaTree->invalidateImages(mSettings->projectFolder());
        return;
    }
    if (!kMPEGSettings.contains(key)) {
        mSettings->setValue(key, value);
        return;
    }
    // Checked before anything is stored, so a refused rate never reaches the model.
    if (refusesBitRate(key, value))
        return;
    // A width or height equal to the recorded one changes nothing.
    if ((key == SettingKeys::FramesizeW || key == SettingKeys::FramesizeH)
        && value.toLongLong() == mPreferences->record().value(key).toLongLong()) {
        mSettings->setValue(key, value);
        return;
    }
    // Without valid MPEGs, the change applies without deleting anything or saving the project
    // settings.
    if (!mPreferences->getValidMPEGs()) {
        applyChange(key, value);
        return;
    }
    // With nothing converted there is nothing to lose, and nothing to ask.
    if (!anyMovieConverted()) {
        changeMPEGSetting(key, value);
        return;
    }
    // Kept until the sheet answers. changeMPEGDidEnd takes them back.
    mPendingKey = key;
    mPendingValue = value;
    askToMakeMPEGsStale();
}

bool SettingChanges::anyMovieConverted() const
{
    const QString folder = mSettings->projectFolder();
    // Positive when ImageJob counts any of the tree's disc files in the project folder as
    // converted.
    return ImageJob::countConverted(DiscDescription::discFiles(ImageJob::mediaList(*mMediaTree), folder)) > 0;
}

bool SettingChanges::refusesBitRate(const QString &key, const QVariant &value)
{
    if (key != SettingKeys::BitRate)
        return false;
    // The limits are the same for both formats; the format only changes the wording of the
    // message.
    const QString problem = VideoBitRates::problem(value.toLongLong(), mSettings->formatVCD());
    if (problem.isEmpty())
        return false;
    // The panel shows the live rate again, and the message quotes that kept rate.
    putBack(key);
    QApplication::beep();
    mBitRateSheet
        = MessageSheet::make(mPanel->window(), QStringLiteral("mBitRateSheet"), tr("This bit rate cannot be used."),
            problem + QLatin1Char(' ') + tr("The bit rate stays %1 kbit/s.").arg(mSettings->bitRate()));
    mBitRateSheet->open();
    return true;
}

void SettingChanges::askToMakeMPEGsStale()
{
    mChangeMPEGSheet = MessageSheet::make(mPanel->window(), QStringLiteral("mChangeMPEGSheet"),
        tr("Change how the movies are converted?"),
        tr("The movies converted so far were made with the old setting. After this change they are out of date, "
           "and the next conversion makes all of them again, which can take a while."));
    mChangeMPEGSheet->setIcon(QMessageBox::Question);
    mChangeMPEGSheet->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    mChangeMPEGSheet->button(QMessageBox::Ok)->setText(tr("Change Setting"));
    mChangeMPEGSheet->setDefaultButton(QMessageBox::Ok);
    connect(mChangeMPEGSheet, &QDialog::finished, this, &SettingChanges::changeMPEGDidEnd);
    // open() does not block. The answer arrives through finished in changeMPEGDidEnd.
    mChangeMPEGSheet->open();
}

void SettingChanges::changeMPEGDidEnd(int returnCode)
{
    // std::exchange empties the pending pair before acting, so it is clear whichever way this
    // ends.
    const QString key = std::exchange(mPendingKey, QString());
    const QVariant value = std::exchange(mPendingValue, QVariant());
    // Any answer but Change Setting, Escape included, puts the control back.
    if (returnCode != QMessageBox::Ok) {
        putBack(key);
        return;
    }
    changeMPEGSetting(key, value);
}

// The converted movies go out of date with the change.
void SettingChanges::changeMPEGSetting(const QString &key, const QVariant &value)
{
    // The old MPEGs are dropped first, then the value is applied, then the project settings are
    // saved with it.
    mPreferences->deleteMPEGs();
    applyChange(key, value);
    mPreferences->projectSettingsSave(mSettings->projectFolder());
    if (key == SettingKeys::Framesize)
        mPreferences->projectSettingsShow();
}

// The change stands: the live value, the partner of a radio button, and the
// bit rate that goes with a disc format.
void SettingChanges::applyChange(const QString &key, const QVariant &value)
{
    mSettings->setValue(key, value);
    const QString partner = partnerOf(key);
    if (!partner.isEmpty())
        mSettings->setValue(partner, qlonglong(value.toLongLong() != 0 ? 0 : 1));
    if (key == SettingKeys::FormatVCD || key == SettingKeys::FormatSVCD) {
        // Read after the partner is set. For example, FormatSVCD set to 1 makes FormatVCD 0 and
        // the rate 2500; otherwise it is 1152. The rate goes into both the live values and the
        // record, replacing any rate chosen before.
        const qlonglong bitRate = mSettings->formatVCD() ? 1152 : 2500;
        mSettings->setValue(SettingKeys::BitRate, bitRate);
        mPreferences->setRecordValue(SettingKeys::BitRate, bitRate);
    }
}

// The control shows the live value again, which the user set last and which
// the converted files were made with.
void SettingChanges::putBack(const QString &key)
{
    // The partner is shown too, so the panel's pair agrees with the live values.
    mPanel->showValue(key);
    const QString partner = partnerOf(key);
    if (!partner.isEmpty())
        mPanel->showValue(partner);
}

void SettingChanges::tabViewDidSelectTabViewItem(int index)
{
    // QTabWidget reports -1 when no tab is current, and that is no choice to store.
    if (index < 0)
        return;
    mSettings->setValue(SettingKeys::MenuTab, qlonglong(index));
    // Stored in the record and saved to the project only while a record exists; otherwise only the
    // live value changes.
    if (mPreferences->hasRecord()) {
        mPreferences->setRecordValue(SettingKeys::MenuTab, qlonglong(index));
        mPreferences->projectSettingsSave(mSettings->projectFolder());
    }
    // Any tab but the first needs the menus set up.
    if (index != 0)
        emit menusNeedSetup();
}

void SettingChanges::fitToDisc()
{
    // A second request while the movies are being measured is ignored; fitToDiscDidEnd clears the
    // flag.
    if (mFitting)
        return;
    mFitting = true;
    // The list and the minute count are read on the main thread and copied into the worker, which
    // touches neither the tree nor the preferences.
    const QStringList movies = ImageJob::mediaList(*mMediaTree);
    const int minutes = mPreferences->prefsIntForKey(SettingKeys::prefsDiscMinutesStored);
    // The worker writes the result before it finishes. The finished handler runs in this object's
    // thread and reads the result only after that.
    auto result = std::make_shared<std::pair<DiscCapacity::Fit, int>>(); // the fit and the movies counted
    // Opening every movie of a long list takes a while.
    QThread *worker = QThread::create([movies, minutes, result] {
        const QList<DiscCapacity::Track> tracks = DiscCapacity::movieTracks(movies);
        *result = { DiscCapacity::fitBitRate(tracks, minutes), int(tracks.size()) };
    });
    connect(worker, &QThread::finished, this,
        [this, result, minutes] { fitToDiscDidEnd(result->first, result->second, minutes); });
    // The thread object deletes itself once it has finished.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void SettingChanges::fitToDiscDidEnd(const DiscCapacity::Fit &fit, int movies, int minutes)
{
    mFitting = false;
    // An empty tree gets only a beep.
    if (movies == 0) {
        QApplication::beep();
        return;
    }
    // The message quotes fit.videoRate together with the disc minutes.
    if (!fit.fits) {
        MessageSheet::make(mPanel->window(), QStringLiteral("mNoFitSheet"), tr("The movies do not fit on one disc"),
            tr("Even at %1 kbit/s the movies of the tree need more than a %2-minute CD holds. Put some of them on "
               "another disc.")
                .arg(fit.videoRate)
                .arg(minutes))
            ->open();
        return;
    }
    // Below kLowestGoodVideoRate the person is asked first; at or above it, the panel is offered
    // the rate straight away.
    if (fit.videoRate < DiscCapacity::kLowestGoodVideoRate) {
        askLowBitRate(fit.videoRate);
        return;
    }
    mPanel->offerBitRate(fit.videoRate);
}

// The movies fit, but at a rate that spoils the picture: the person chooses,
// knowing the other ways.
void SettingChanges::askLowBitRate(int videoRate)
{
    mLowBitRateSheet = MessageSheet::make(mPanel->window(), QStringLiteral("mLowBitRateSheet"),
        tr("At %1 kbit/s the movies fit, but the picture will suffer.").arg(videoRate),
        tr("A Super Video CD looks good from about %1 kbit/s. To keep the picture, put the movies on two discs "
           "as a disc set, or make a Video CD, whose smaller picture needs less.")
            .arg(DiscCapacity::kLowestGoodVideoRate));
    mLowBitRateSheet->setIcon(QMessageBox::Question);
    // Only Cancel and Use are offered, and Cancel is the default, so Return keeps the current
    // rate.
    mLowBitRateSheet->setStandardButtons(QMessageBox::Cancel);
    QPushButton *use = mLowBitRateSheet->addButton(tr("Use %1 kbit/s").arg(videoRate), QMessageBox::AcceptRole);
    mLowBitRateSheet->setDefaultButton(QMessageBox::Cancel);
    // The change may ask its own question, once this sheet has gone.
    connect(use, &QPushButton::clicked, this, [this, videoRate] {
        QMetaObject::invokeMethod(
            mPanel, [panel = mPanel, videoRate] { panel->offerBitRate(videoRate); }, Qt::QueuedConnection);
    });
    mLowBitRateSheet->open();
}

void SettingChanges::togglePrefsDrawer()
{
    // Flips the drawer's visibility on each call.
    mDrawer->setVisible(!mDrawer->isVisible());
}
