/*
 * Holds the open project's live settings, its folder and the reason its settings file was refused,
 * all read and written under one mutex so that other threads can read while the main thread
 * writes. The setters emit their change signals only after the lock is released, so a directly
 * connected slot that reads a value back does not wait on the same non-recursive lock.
 */
#include "settings/SettingsModel.h"

#include <QDir>

SettingsModel::SettingsModel(QObject *parent)
    : QObject(parent)
{ }

QVariant SettingsModel::value(const QString &key) const
{
    QMutexLocker lock(&mLock);
    return mValues.value(key);
}

QVariantMap SettingsModel::values() const
{
    QMutexLocker lock(&mLock);
    return mValues;
}

void SettingsModel::setValue(const QString &key, const QVariant &value)
{
    {
        QMutexLocker lock(&mLock);
        auto it = mValues.find(key);
        // A value equal in content but of another type is still stored and signalled, so the
        // stored type follows the last writer.
        if (it != mValues.end() && it.value() == value && it.value().typeId() == value.typeId())
            return;
        mValues.insert(key, value);
    }
    emit valueChanged(key, value);
}

QString SettingsModel::encoderName(const QVariant &value)
{
    const QString ffmpeg = QString::fromLatin1(kEncoderFfmpeg);
    // Only the exact, case-sensitive string "ffmpeg" keeps ffmpeg; "FFmpeg", an empty string and
    // an invalid value all give "mpeg2enc".
    return value.toString() == ffmpeg ? ffmpeg : QString::fromLatin1(kEncoderMpeg2enc);
}

QString SettingsModel::projectFolder() const
{
    QMutexLocker lock(&mLock);
    return mProjectFolder;
}

void SettingsModel::setProjectFolder(const QString &folder)
{
    {
        QMutexLocker lock(&mLock);
        if (mProjectFolder == folder)
            return;
        mProjectFolder = folder;
    }
    emit projectFolderChanged(folder);
}

QString SettingsModel::projectFile(const QString &name) const
{
    return QDir(projectFolder()).filePath(name);
}

QString SettingsModel::refusal() const
{
    QMutexLocker locker(&mLock);
    return mRefusal;
}

void SettingsModel::setRefusal(const QString &refusal)
{
    QMutexLocker locker(&mLock);
    // Emits no signal, so a view that shows the refusal must read it again itself.
    mRefusal = refusal;
}
