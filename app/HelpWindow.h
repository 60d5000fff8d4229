#pragma once

#include <QDialog>

class QTextBrowser;

// Kestrin's README in a window of its own, for a desktop without a program
// that opens it: the Markdown shown as formatted text, at a section when
// one is asked for.
class HelpWindow : public QDialog
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows the file, at the heading whose anchor is `section`
    // ("reporting-a-problem"), or at the top.
    void showDocument(const QString &markdownFile, const QString &section);

    QTextBrowser *browser() const { return mBrowser; }

    // A heading's anchor as the README's links write it: lower case, words
    // joined by hyphens, punctuation dropped.
    static QString anchorOf(const QString &heading);

private:
    void scrollToHeading(const QString &section);

    QTextBrowser *mBrowser;
};
