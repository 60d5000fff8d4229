#pragma once

#include <QFileDialog>
#include <QString>
#include <QWidget>

class QLineEdit;

// A disc image file's name with a Choose… button beside it, for the setup
// sheets of the "Disc Image File" recorder: a file to write, or one to
// read. The chooser opens where an image file was last chosen.
class ImageFileRow : public QWidget
{
    Q_OBJECT

public:
    ImageFileRow(QFileDialog::AcceptMode mode, const QStringList &nameFilters, QWidget *parent);

    // The file's name, trimmed.
    QString file() const;
    void setFile(const QString &path);

    // The name the chooser offers when none is chosen yet, without its
    // ending ("Summer" gives Summer.bin when writing).
    void setSuggestedName(const QString &name) { mSuggestedName = name; }

signals:
    void fileChanged();

private:
    void choose();

    QFileDialog::AcceptMode mMode;
    QStringList mNameFilters;
    QLineEdit *mEdit;
    QString mSuggestedName;
};
