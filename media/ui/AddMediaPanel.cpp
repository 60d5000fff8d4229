/*
 * A window-modal file dialog for choosing several movie files at once. It opens in the folder
 * remembered under the name "movies", falling back to the home folder, and stores the folder it
 * ends in.
 */
#include "media/ui/AddMediaPanel.h"

#include "media/MovieExtensions.h"
#include "platform/plist/RememberedFolders.h"

#include <QDir>

AddMediaPanel::AddMediaPanel(QWidget *window)
    : QFileDialog(window, tr("Add Movies"),
        RememberedFolders::folder(QString::fromLatin1(kDialogName), QDir::homePath()))
{
    setObjectName(QStringLiteral("mAddMediaPanel"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    // Qt's own dialog is used rather than the platform's.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    // The movie filter comes first and is the one in effect; the second lets any file be chosen.
    setNameFilters({ tr("Movies (%1)").arg(MovieExtensions::filterPatterns()), tr("All files (*)") });
    setLabelText(QFileDialog::Accept, tr("Add"));
}

void AddMediaPanel::done(int result)
{
    // Stored on both Add and Cancel, before the base done() ends the dialog, which then deletes
    // itself.
    RememberedFolders::remember(QString::fromLatin1(kDialogName), directory().absolutePath());
    QFileDialog::done(result);
}
