#pragma once

#include <QFileDialog>

// The add command's file panel: movies, several at once, from the folder it
// was last left in (the home folder the first time). Enter or Add with a
// folder chosen goes into the folder, as in every file panel; a whole
// folder is added with its own command, Add Folder.
class AddMediaPanel : public QFileDialog
{
    Q_OBJECT

public:
    static constexpr const char *kDialogName = "movies";

    // Window-modal on `window`; deletes itself once it has ended.
    explicit AddMediaPanel(QWidget *window);

    void done(int result) override;
};
