/*
 * Pairs a line edit holding an image file's path with a Choose… button that opens a non-blocking
 * file dialog. A chosen path goes back into the edit, and every text change, typed or chosen, is
 * reported as fileChanged. The folder of each chosen file is stored through RememberedFolders
 * under one fixed key, so every row opens in the same last folder.
 */
#include "platform/discrecording/ui/ImageFileRow.h"

#include "platform/plist/RememberedFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kDialogName = QStringLiteral("images");
}

ImageFileRow::ImageFileRow(QFileDialog::AcceptMode mode, const QStringList &nameFilters, QWidget *parent)
    : QWidget(parent)
    , mMode(mode)
    , mNameFilters(nameFilters)
    , mEdit(new QLineEdit(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *choose = new QPushButton(tr("Choose…"), this);
    row->addWidget(mEdit);
    row->addWidget(choose);
    mEdit->setObjectName(QStringLiteral("mImageFileEdit"));
    mEdit->setPlaceholderText(tr("File for the disc image"));
    // Room for a path a person can read.
    mEdit->setMinimumWidth(300);
    // The row's label reaches the file's name, not the row around it.
    setFocusProxy(mEdit);
    connect(choose, &QPushButton::clicked, this, &ImageFileRow::choose);
    // fileChanged fires on every keystroke as well as on setFile.
    connect(mEdit, &QLineEdit::textChanged, this, &ImageFileRow::fileChanged);
}

QString ImageFileRow::file() const
{
    return mEdit->text().trimmed();
}

void ImageFileRow::setFile(const QString &path)
{
    mEdit->setText(path);
}

void ImageFileRow::choose()
{
    const QString chosen = file();
    auto *dialog = new QFileDialog(this, tr("Disc Image File"));
    dialog->setObjectName(QStringLiteral("mImageFileChooser"));
    dialog->setAcceptMode(mMode);
    // Reading needs a file that exists; writing accepts a new name.
    if (mMode == QFileDialog::AcceptOpen)
        dialog->setFileMode(QFileDialog::ExistingFile);
    // With no file yet, the dialog starts in the remembered folder (home by default) and, when
    // writing, offers the suggested name plus .bin, or Disc.bin.
    if (chosen.isEmpty()) {
        dialog->setDirectory(RememberedFolders::folder(kDialogName, QDir::homePath()));
        if (mMode == QFileDialog::AcceptSave)
            dialog->selectFile((mSuggestedName.isEmpty() ? tr("Disc") : mSuggestedName) + QStringLiteral(".bin"));
    } else {
        // Otherwise it opens beside the current file, with that file selected.
        dialog->setDirectory(QFileInfo(chosen).absolutePath());
        dialog->selectFile(QFileInfo(chosen).fileName());
    }
    dialog->setNameFilters(mNameFilters);
    // The dialog is opened, not executed, and deletes itself when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &file) {
        RememberedFolders::remember(kDialogName, QFileInfo(file).absolutePath());
        setFile(file);
    });
    dialog->open();
}
