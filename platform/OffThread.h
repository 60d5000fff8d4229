#pragma once

#include <QObject>
#include <QThread>

#include <memory>
#include <type_traits>
#include <utility>

// Slow work that the window must not wait for (opening a drive, scanning
// for recorders) on a thread of its own, its answer handed back on the
// thread of `context`. The answer is dropped when `context` is gone by then.
class OffThread
{
public:
    template <typename Work, typename Done> static void run(QObject *context, Work work, Done done)
    {
        using Answer = std::invoke_result_t<Work>;
        auto answer = std::make_shared<Answer>();
        QThread *thread = QThread::create([work = std::move(work), answer]() mutable { *answer = work(); });
        QObject::connect(thread, &QThread::finished, context,
            [done = std::move(done), answer]() mutable { done(std::as_const(*answer)); });
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start();
    }
};
