#include "common/NumberedSectorProducer.h"
#include "common/TestDoubleRecorder.h"

#include "platform/discrecording/BurnSession.h"
#include "platform/discrecording/DRBurn.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

// A burn waits while the recorder reads its disc, but not for ever and not
// past Stop. No machine that runs the tests has a CD recorder: a test double
// plays one whose disc stays "not ready", through a real burn session.
class TestRecorderDiscWait : public QObject
{
    Q_OBJECT

private slots:
    void theBurnGoesOnOnceTheDiscIsReady_testDoubleRecorder();
    void aDiscThatNeverGetsReadyEndsTheBurnWithAMessage_testDoubleRecorder();
    void stopEndsTheWaitForTheDiscAtOnce_testDoubleRecorder();

private:
    std::shared_ptr<TestDoubleRecorder> recorderWithDiscNotReadyFor(int asks, std::chrono::milliseconds limit);
    std::unique_ptr<BurnSession> burnSessionOn(const std::shared_ptr<TestDoubleRecorder> &recorder);
    JobResult finish(BurnSession &session);

    std::shared_ptr<NumberedSectorProducer> mProducer = std::make_shared<NumberedSectorProducer>();
};

std::shared_ptr<TestDoubleRecorder> TestRecorderDiscWait::recorderWithDiscNotReadyFor(
    int asks, std::chrono::milliseconds limit)
{
    auto recorder = std::make_shared<TestDoubleRecorder>(QStringLiteral("Stand-in CD-RW"));
    recorder->burnRefusal.clear();
    recorder->notReadyAsks = asks;
    recorder->discWaitLimit = limit;
    return recorder;
}

std::unique_ptr<BurnSession> TestRecorderDiscWait::burnSessionOn(const std::shared_ptr<TestDoubleRecorder> &recorder)
{
    return std::make_unique<BurnSession>(
        std::make_shared<DRBurn>(recorder), NumberedSectorProducer::rawLayout(mProducer, { { 1, 150, 300 } }));
}

JobResult TestRecorderDiscWait::finish(BurnSession &session)
{
    QSignalSpy finished(&session, &DiscJob::finished);
    if (!finished.wait(120000))
        return JobResult::failure(QStringLiteral("the burn did not finish"));
    return finished.first().first().value<JobResult>();
}

// The double writes nothing and says its name once it is past the wait.
void TestRecorderDiscWait::theBurnGoesOnOnceTheDiscIsReady_testDoubleRecorder()
{
    auto recorder = recorderWithDiscNotReadyFor(3, 60s);
    std::unique_ptr<BurnSession> session = burnSessionOn(recorder);
    session->start();
    const JobResult result = finish(*session);
    QCOMPARE(result.reason, QStringLiteral("Stand-in CD-RW"));
    QCOMPARE(recorder->discAsks.load(), 4);
}

void TestRecorderDiscWait::aDiscThatNeverGetsReadyEndsTheBurnWithAMessage_testDoubleRecorder()
{
    auto recorder = recorderWithDiscNotReadyFor(-1, 2s);
    std::unique_ptr<BurnSession> session = burnSessionOn(recorder);
    session->start();
    const JobResult result = finish(*session);
    QCOMPARE(result.outcome, JobResult::Outcome::Failed);
    QCOMPARE(result.reason,
        QStringLiteral("The recorder Stand-in CD-RW did not get its disc ready within 2 seconds. "
                       "Check that a disc is in it and its tray is closed, then try again."));
    QVERIFY(recorder->discAsks > 1);
    QCOMPARE(mProducer->openTracks(), 0);
}

// The limit is far beyond the test's own time: only Stop can end this burn.
// Once Stop is seen the recorder is not asked again.
void TestRecorderDiscWait::stopEndsTheWaitForTheDiscAtOnce_testDoubleRecorder()
{
    auto recorder = recorderWithDiscNotReadyFor(-1, 24h);
    std::unique_ptr<BurnSession> session = burnSessionOn(recorder);
    QSignalSpy finished(session.get(), &DiscJob::finished);
    session->start();
    QTRY_VERIFY_WITH_TIMEOUT(recorder->discAsks >= 3, 60000);
    session->stop();
    const int asksAtStop = recorder->discAsks;
    QVERIFY(finished.wait(60000));
    const auto result = finished.first().first().value<JobResult>();
    QCOMPARE(result.outcome, JobResult::Outcome::Stopped);
    QCOMPARE(result.reason,
        QStringLiteral("The burn was stopped while the recorder Stand-in CD-RW was reading its disc; "
                       "nothing was written."));
    QVERIFY(recorder->discAsks <= asksAtStop + 1);
    QCOMPARE(mProducer->openTracks(), 0);
}

QTEST_MAIN(TestRecorderDiscWait)
#include "tst_recorderdiscwait.moc"
