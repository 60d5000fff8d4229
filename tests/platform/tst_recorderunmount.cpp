#include "platform/discrecording/MountPoints.h"
#include "platform/discrecording/RecorderUnmount.h"
#include "platform/ToolFinder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Letting go of a disc that the desktop mounted, before a recorder is
// grabbed. The machines that run the tests have no recorder and may not
// unmount anything, so `umount` and `udisksctl` are stand-in programs here
// (test doubles) that log their command lines and succeed or fail as told.
class TestRecorderUnmount : public QObject
{
    Q_OBJECT

    QTemporaryDir mPrograms;

    QString logPath() const { return mPrograms.filePath(QStringLiteral("calls.log")); }

    // A stand-in for `name` that logs "name ARGS" and exits with `status`,
    // printing `message` first.
    void makeStandIn(const QString &name, int status, const QString &message = {})
    {
        QFile script(mPrograms.filePath(name));
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> '%2'\n%3exit %4\n")
                         .arg(name, logPath(), message.isEmpty() ? QString() : "echo '" + message + "' >&2\n")
                         .arg(status)
                         .toUtf8());
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    }

    QStringList calls() const
    {
        QFile log(logPath());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static QByteArray table()
    {
        return "/dev/vda1 / ext4 rw 0 0\n"
               "/dev/sr0 /media/ada/HOLIDAY\\040DISC iso9660 ro,nosuid 0 0\n"
               "/dev/sr1 /media/ada/OTHER udf ro 0 0\n"
               "/dev/sr0 /mnt/again iso9660 ro 0 0\n"
               "tmpfs /dev/sr0 tmpfs rw 0 0\n";
    }

private slots:
    void initTestCase() { ToolFinder::setProgramFolders({ mPrograms.path() }); }
    void init() { QFile::remove(logPath()); }
    void cleanupTestCase() { ToolFinder::setProgramFolders({}); }

    void mountPointsOfTheRecorder_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QStringList>("mountPoints");
        QTest::newRow("mounted twice, a space in a name")
            << "/dev/sr0" << QStringList { "/media/ada/HOLIDAY DISC", "/mnt/again" };
        QTest::newRow("another recorder") << "/dev/sr1" << QStringList { "/media/ada/OTHER" };
        QTest::newRow("nothing mounted") << "/dev/sr2" << QStringList();
    }

    void mountPointsOfTheRecorder()
    {
        QFETCH(QString, device);
        QFETCH(QStringList, mountPoints);
        QCOMPARE(MountPoints::mountPointsOfDevice(device, table()), mountPoints);
    }

    void everyMountIsUnmounted_standInPrograms()
    {
        makeStandIn(QStringLiteral("umount"), 0);
        makeStandIn(QStringLiteral("udisksctl"), 0);
        QCOMPARE(RecorderUnmount::unmountAll(QStringLiteral("/dev/sr0"), table()), QString());
        QCOMPARE(calls(), (QStringList { "umount /media/ada/HOLIDAY DISC", "umount /mnt/again" }));
    }

    void nothingMountedRunsNothing_standInPrograms()
    {
        makeStandIn(QStringLiteral("umount"), 0);
        QCOMPARE(RecorderUnmount::unmountAll(QStringLiteral("/dev/sr2"), table()), QString());
        QVERIFY(calls().isEmpty());
    }

    // A desktop's mount that umount may not undo goes through udisks.
    void udisksUnmountsWhatUmountMayNot_standInPrograms()
    {
        makeStandIn(QStringLiteral("umount"), 32, QStringLiteral("umount: /media/ada/OTHER: must be superuser"));
        makeStandIn(QStringLiteral("udisksctl"), 0);
        QCOMPARE(RecorderUnmount::unmountAll(QStringLiteral("/dev/sr1"), table()), QString());
        QCOMPARE(calls(),
            (QStringList {
                "umount /media/ada/OTHER", "udisksctl unmount --no-user-interaction --block-device /dev/sr1" }));
    }

    void aFailureNamesTheMountPoint_standInPrograms()
    {
        makeStandIn(QStringLiteral("umount"), 32, QStringLiteral("umount: /media/ada/HOLIDAY DISC: target is busy."));
        makeStandIn(QStringLiteral("udisksctl"), 1, QStringLiteral("Error unmounting /dev/sr0: target is busy"));
        const QString message = RecorderUnmount::unmountAll(QStringLiteral("/dev/sr0"), table());
        QVERIFY2(message.contains(QLatin1String("/media/ada/HOLIDAY DISC")), qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("target is busy")), qPrintable(message));
        // The first mount that stays ends it: the disc is not free anyway.
        QCOMPARE(calls().size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestRecorderUnmount)
#include "tst_recorderunmount.moc"
