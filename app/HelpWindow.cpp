/*
 * A dialog holding a QTextBrowser that shows a Markdown file and can jump to one of its headings.
 * showDocument loads the file, shows and raises the window, then has scrollToHeading look for the
 * first heading whose anchorOf text equals the asked section.
 */
#include "app/HelpWindow.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget *parent)
    : QDialog(parent)
    , mBrowser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("mHelpWindow"));
    setWindowTitle(tr("Kestrin Help"));
    mBrowser->setOpenExternalLinks(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mBrowser);
    layout->addWidget(buttons);
    resize(760, 600);
}

void HelpWindow::showDocument(const QString &markdownFile, const QString &section)
{
    QFile file(markdownFile);
    // If the file cannot be opened, the browser keeps whatever it showed before, and the window
    // still opens.
    if (file.open(QIODevice::ReadOnly))
        mBrowser->setMarkdown(QString::fromUtf8(file.readAll()));
    show();
    raise();
    activateWindow();
    scrollToHeading(section);
}

QString HelpWindow::anchorOf(const QString &heading)
{
    QString anchor;
    // Worked example: "Reporting a Problem!" gives "reporting-a-problem". Each space becomes its
    // own hyphen, so two spaces in a row give two hyphens.
    for (const QChar character : heading.trimmed().toLower()) {
        if (character.isLetterOrNumber() || character == QLatin1Char('-'))
            anchor += character;
        else if (character.isSpace())
            anchor += QLatin1Char('-');
    }
    return anchor;
}

void HelpWindow::scrollToHeading(const QString &section)
{
    // The view is reset to the top first, so an empty or unmatched section leaves it there.
    mBrowser->verticalScrollBar()->setValue(0);
    if (section.isEmpty())
        return;
    for (QTextBlock block = mBrowser->document()->begin(); block.isValid(); block = block.next()) {
        // The first matching heading wins.
        if (block.blockFormat().headingLevel() > 0 && anchorOf(block.text()) == section) {
            QTextCursor cursor(block);
            mBrowser->setTextCursor(cursor);
            // The heading at the top of the window, not just somewhere in it.
            mBrowser->verticalScrollBar()->setValue(mBrowser->verticalScrollBar()->maximum());
            // After the jump to the bottom, this scrolls back up only as far as the cursor, which
            // leaves the heading's line at the top.
            mBrowser->ensureCursorVisible();
            return;
        }
    }
}
