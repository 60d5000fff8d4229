#include "platform/ui/EditHistory.h"

#include <QUndoCommand>
#include <QUndoStack>

// One recorded edit: the parts' states before and after it. The edit has
// been made by the time it is pushed, so its first redo does nothing.
class EditHistory::Command : public QUndoCommand
{
public:
    Command(EditHistory *history, const QString &text, QList<QVariant> before, QList<QVariant> after)
        : QUndoCommand(text)
        , mHistory(history)
        , mBefore(std::move(before))
        , mAfter(std::move(after))
    { }

    void undo() override { mHistory->restore(mBefore); }
    void redo() override
    {
        if (!std::exchange(mFirstRedo, false))
            mHistory->restore(mAfter);
    }

private:
    EditHistory *mHistory;
    QList<QVariant> mBefore;
    QList<QVariant> mAfter;
    bool mFirstRedo = true;
};

EditHistory::EditHistory(QObject *parent)
    : QObject(parent)
    , mStack(new QUndoStack(this))
{ }

EditHistory::~EditHistory() = default;

void EditHistory::addPart(const Part &part)
{
    mParts.append(part);
    mStack->clear();
}

QList<QVariant> EditHistory::states() const
{
    QList<QVariant> all;
    for (const Part &part : mParts)
        all.append(part.state());
    return all;
}

// A part that is as it should be is left alone: putting a tree back closes
// the view's rows and loses its selection.
void EditHistory::restore(const QList<QVariant> &states)
{
    mRestoring = true;
    for (qsizetype index = 0; index < mParts.size() && index < states.size(); ++index)
        if (mParts.at(index).state() != states.at(index))
            mParts.at(index).restore(states.at(index));
    mRestoring = false;
}

void EditHistory::record(const QString &text, const std::function<void()> &edit)
{
    if (mRestoring || mDepth > 0) {
        edit();
        return;
    }
    const QList<QVariant> before = states();
    ++mDepth;
    edit();
    --mDepth;
    push(text, before);
}

void EditHistory::startRecording(const QString &text)
{
    mPendingText = text;
    mPendingBefore = states();
}

void EditHistory::finishRecording()
{
    if (mPendingBefore.isEmpty())
        return;
    push(mPendingText, std::exchange(mPendingBefore, {}));
}

void EditHistory::push(const QString &text, const QList<QVariant> &before)
{
    QList<QVariant> after = states();
    if (after != before)
        mStack->push(new Command(this, text, before, std::move(after)));
}

void EditHistory::clear()
{
    mStack->clear();
    mPendingBefore.clear();
}
