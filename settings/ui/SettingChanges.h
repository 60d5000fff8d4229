#pragma once

#include "authoring/DiscCapacity.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QVariant>

class MediaTree;
class Preferences;
class QDockWidget;

class QTabWidget;
class SettingsModel;
class SettingsPanel;

// What a change of a project setting does. A setting that shapes the
// converted MPEG files asks first while they count as valid; a confirmed
// change marks them all stale, a refused one puts the control back. The kiosk
// box throws the disc image away instead; the title and author just change.
class SettingChanges : public QObject
{
    Q_OBJECT

public:
    SettingChanges(SettingsModel *settings, Preferences *preferences, MediaTree *mediaTree, SettingsPanel *panel,
        QTabWidget *menuTabView, QDockWidget *drawer, QObject *parent = nullptr);

    // The confirmation sheet while it is up.
    QMessageBox *changeMPEGSheet() const { return mChangeMPEGSheet; }
    // The refusal of a bit rate while it is up.
    QMessageBox *bitRateSheet() const { return mBitRateSheet; }
    // The warning that Fit to Disc's rate spoils the picture, while it is up.
    QMessageBox *lowBitRateSheet() const { return mLowBitRateSheet; }

    void togglePrefsDrawer();
    // Works out, off the window's thread, the highest Super Video CD bit rate
    // at which every movie of the tree fits the preferred CD, and offers it
    // like a typed bit rate.
    void fitToDisc();
    void tabViewDidSelectTabViewItem(int index);

signals:
    // A menu tab other than the first was chosen.
    void menusNeedSetup();

private slots:
    void settingEdited(const QString &key, const QVariant &value);
    void changeMPEGDidEnd(int returnCode);

private:
    void applyChange(const QString &key, const QVariant &value);
    void putBack(const QString &key);
    // A bit rate the disc format does not allow: said why, and put back.
    bool refusesBitRate(const QString &key, const QVariant &value);
    void askToMakeMPEGsStale();
    bool anyMovieConverted() const;
    void changeMPEGSetting(const QString &key, const QVariant &value);
    // `minutes`: the CD the fit was worked out for.
    void fitToDiscDidEnd(const DiscCapacity::Fit &fit, int movies, int minutes);
    void askLowBitRate(int videoRate);

    SettingsModel *mSettings;
    Preferences *mPreferences;
    MediaTree *mMediaTree;
    SettingsPanel *mPanel;
    QTabWidget *mMenuTabView;
    QDockWidget *mDrawer;
    QPointer<QMessageBox> mChangeMPEGSheet;
    QPointer<QMessageBox> mBitRateSheet;
    QPointer<QMessageBox> mLowBitRateSheet;
    QString mPendingKey;
    QVariant mPendingValue;
    bool mFitting = false;
};
