#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class QUndoStack;

// Undo and redo for what a person edits in the window (the media tree, the
// menu's key bindings): each edit is recorded as the states of every part
// it may touch before and after it, and undoing it puts the earlier states
// back. The parts register how to take and restore their state; an edit
// that changed nothing is not recorded.
class EditHistory : public QObject
{
    Q_OBJECT

public:
    struct Part
    {
        std::function<QVariant()> state;
        std::function<void(const QVariant &state)> restore;
    };

    explicit EditHistory(QObject *parent = nullptr);
    ~EditHistory() override;

    void addPart(const Part &part);

    // Runs `edit` and records it under `text` ("Delete", "Rename") when it
    // changed a part. An edit inside another is part of the outer one.
    void record(const QString &text, const std::function<void()> &edit);
    // The states now, for an edit whose end comes later (a folder search's
    // results): finishRecording() records everything since.
    void startRecording(const QString &text);
    void finishRecording();

    // A new project: the edits of the last one cannot be undone in it.
    void clear();

    QUndoStack *stack() const { return mStack; }
    bool isRestoring() const { return mRestoring; }

private:
    QList<QVariant> states() const;
    void restore(const QList<QVariant> &states);
    void push(const QString &text, const QList<QVariant> &before);

    class Command;
    QUndoStack *mStack;
    QList<Part> mParts;
    int mDepth = 0;
    bool mRestoring = false;
    QString mPendingText;
    QList<QVariant> mPendingBefore;
};
