/*
 * Checks the data-disc helpers of DataDiscLayout with QTest's data-driven slots. Each `_data` slot
 * fills a table of rows, and its partner slot fetches one row at a time and compares the result of
 * one static call. The size check writes real files of chosen lengths into a temporary folder and
 * builds a media tree from nested group dictionaries. The layout check turns the resulting disc
 * folder tree into indented text lines, so one comparison covers names, nesting and source paths.
 */
#include "media/DataDiscLayout.h"
#include "media/SimpleTreeNode.h"
#include "platform/discrecording/DRFile.h"
#include "platform/discrecording/DRFolder.h"
#include "platform/discrecording/DRMSF.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Registers the enum with Qt's meta-type system so that QTest::addColumn and QFETCH can carry it
// in a data table.
Q_DECLARE_METATYPE(DataDiscLayout::SizeWarning)

namespace {

// Builds the dictionary shape that SimpleTreeNode::treeFromDictionary reads: a group name and its
// entries, where a string entry is a leaf and a nested map is a subgroup.
QVariantMap group(const QString &name, const QVariantList &entries)
{
    return { { QStringLiteral("Group"), name }, { QStringLiteral("Entries"), entries } };
}

bool writeFileOfSize(const QString &path, qint64 size)
{
    QFile file(path);
    // resize on a file just opened for writing grows it to the given size without writing any
    // data. The result is false if either the open or the resize fails, so callers wrap it in
    // QVERIFY.
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

// The disc tree as lines "folder/", "file <- source", indented by depth.
void describe(const DRFSObject &object, int depth, QStringList &lines)
{
    const QString indent(depth * 2, QLatin1Char(' '));
    // Anything that is not a DRFile is taken to be a DRFolder, and its children are described one
    // level deeper, two spaces further in.
    if (const auto *file = dynamic_cast<const DRFile *>(&object)) {
        lines << indent + file->name() + QStringLiteral(" <- ") + file->sourcePath();
        return;
    }
    lines << indent + object.name() + QLatin1Char('/');
    for (const auto &child : static_cast<const DRFolder &>(object).children())
        describe(*child, depth + 1, lines);
}

} // namespace

// The arithmetic and the disc layout of a data disc made from the media tree.
class TestDataDiscLayout : public QObject
{
    Q_OBJECT

private slots:
    void megabytesRoundDown_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("megabytes");
        // Megabytes are whole units of 2^20 bytes, rounded down: 3145727 bytes is just under
        // three, so it gives 2, while 3145728 gives exactly 3.
        QTest::newRow("one below three times 2^20") << qint64(3 * (1 << 20) - 1) << qint64(2);
        QTest::newRow("three times 2^20") << qint64(3 * (1 << 20)) << qint64(3);
        QTest::newRow("nothing") << qint64(0) << qint64(0);
        // 5000 << 20, plus 7, is 5242880007. That is more than 32 bits can hold, so the division
        // must keep 64 bits to give 5000.
        QTest::newRow("beyond 32 bits") << (qint64(5000) << 20) + 7 << qint64(5000);
    }

    void megabytesRoundDown()
    {
        QFETCH(qint64, bytes);
        QFETCH(qint64, megabytes);
        QCOMPARE(DataDiscLayout::megabytes(bytes), megabytes);
    }

    void sizeWarnings_data()
    {
        using Warning = DataDiscLayout::SizeWarning;
        QTest::addColumn<bool>("warnSpace");
        QTest::addColumn<bool>("warnMore");
        QTest::addColumn<qint64>("megabytes");
        QTest::addColumn<Warning>("warning");
        // Thresholds 600 and 700 throughout.
        QTest::newRow("below the first, warning on") << true << true << qint64(599) << Warning::NotEnoughMusic;
        QTest::newRow("at the first") << true << true << qint64(600) << Warning::None;
        QTest::newRow("below the first, warning off") << false << true << qint64(10) << Warning::None;
        QTest::newRow("at the second") << true << true << qint64(700) << Warning::None;
        // TooMuchMusic needs warnMore on and a figure strictly above 700. The figure 700 itself
        // gives None, and 900 with warnMore off also gives None.
        QTest::newRow("above the second") << true << true << qint64(701) << Warning::TooMuchMusic;
        QTest::newRow("above the second, warning off") << true << false << qint64(900) << Warning::None;
        QTest::newRow("factory settings, small disc") << false << true << qint64(2) << Warning::None;
    }

    void sizeWarnings()
    {
        QFETCH(bool, warnSpace);
        QFETCH(bool, warnMore);
        QFETCH(qint64, megabytes);
        QFETCH(DataDiscLayout::SizeWarning, warning);
        // The fields go in order: the first flag with its threshold, then the second flag with its
        // threshold, fixed at 600 and 700 for every row.
        const DataDiscLayout::Thresholds thresholds { warnSpace, 600, warnMore, 700 };
        QCOMPARE(DataDiscLayout::sizeWarning(megabytes, thresholds), warning);
    }

    void bothThresholdsCrossedWarnsOfTooLittle()
    {
        // A user who set the "more" threshold below the "space" one.
        const DataDiscLayout::Thresholds crossed { true, 700, true, 600 };
        // 650 is below the space threshold of 700 and above the more threshold of 600, so both
        // warnings would apply; the test fixes NotEnoughMusic as the one returned.
        QCOMPARE(DataDiscLayout::sizeWarning(650, crossed), DataDiscLayout::SizeWarning::NotEnoughMusic);
    }

    void freeSpace_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("frames");
        QTest::addColumn<quint64>("blocks");
        // The expected blocks equal the total frames, (minutes × 60 + seconds) × 75 + frames, less
        // 150 and never below zero. For example, 0:01:10 is 85 frames and gives 0, and 0:02:01 is
        // 151 frames and gives 1.
        QTest::newRow("0:01:10 is all lead-in") << 0 << 1 << 10 << quint64(0);
        QTest::newRow("0:01:74 is all lead-in") << 0 << 1 << 74 << quint64(0);
        QTest::newRow("0:02:00") << 0 << 2 << 0 << quint64(0);
        QTest::newRow("0:02:01") << 0 << 2 << 1 << quint64(1);
        // Ten minutes is 45000 frames, so 44850 blocks; eighty minutes is 360000 frames, so 359850
        // blocks.
        QTest::newRow("10:00:00") << 10 << 0 << 0 << quint64(600 * 75 - 150);
        QTest::newRow("an empty 80-minute disc") << 80 << 0 << 0 << quint64(80 * 60 * 75 - 150);
    }

    void freeSpace()
    {
        QFETCH(int, minutes);
        QFETCH(int, seconds);
        QFETCH(int, frames);
        QFETCH(quint64, blocks);
        QCOMPARE(DataDiscLayout::freeBlocks(DRMSF(minutes, seconds, frames)), blocks);
    }

    void fitsOnMedia_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<quint64>("freeBlocks");
        QTest::addColumn<bool>("fits");
        // 44850 blocks of 2048 bytes hold 91852800 bytes, the largest size that still fits in the
        // next rows.
        const quint64 tenMinutes = 600 * 75 - 150;
        QTest::newRow("one byte on a full disc") << qint64(1) << quint64(0) << false;
        // Zero bytes fit even when no block is free, so the test needs a less-or-equal comparison.
        QTest::newRow("nothing on a full disc") << qint64(0) << quint64(0) << true;
        QTest::newRow("exactly ten minutes") << qint64(tenMinutes * 2048) << tenMinutes << true;
        QTest::newRow("a byte more than ten minutes") << qint64(tenMinutes * 2048 + 1) << tenMinutes << false;
    }

    void fitsOnMedia()
    {
        QFETCH(qint64, bytes);
        QFETCH(quint64, freeBlocks);
        QFETCH(bool, fits);
        QCOMPARE(DataDiscLayout::fitsOnMedia(bytes, freeBlocks), fits);
    }

    void volumeNameIsPaddedWithoutSeparators_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("name");
        // The expected name is the fixed text, then the year, then the day of the year as three
        // digits (the 32nd day gives 032), then hours, minutes and seconds as two digits each.
        // Every part keeps its leading zeros and there are no separators.
        QTest::newRow("early in the year, early in the day")
            << QDateTime(QDate(2024, 2, 1), QTime(7, 8, 9)) << "Sonabel CD 2024032070809";
        // Day 366 of a leap year is followed by day 001, and midnight gives 000000.
        QTest::newRow("the last day of a leap year")
            << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)) << "Sonabel CD 2024366235959";
        QTest::newRow("New Year's midnight")
            << QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0)) << "Sonabel CD 2025001000000";
    }

    void volumeNameIsPaddedWithoutSeparators()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, name);
        QCOMPARE(DataDiscLayout::volumeName(when), name);
    }

    void sizeIsTheMediaFilesBytes()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.mov"));
        const QString b = dir.filePath(QStringLiteral("b.mpg"));
        QVERIFY(writeFileOfSize(a, 3 * (1 << 20) - 1000));
        QVERIFY(writeFileOfSize(b, 999));
        // The tree holds a, then a group named by the temporary folder that holds b and the path
        // of a file never written, then a leaf whose name is no path.
        const auto tree = SimpleTreeNode::treeFromDictionary(group(QStringLiteral("Media"),
            { a, group(dir.path(), { b, dir.filePath(QStringLiteral("gone.mov")) }), QStringLiteral("New Leaf") }));
        const qint64 bytes = DataDiscLayout::compilationBytes(tree.get());
        // Only files that exist count: (3 × 2^20 − 1000) + 999 = 3145727 bytes. The missing file
        // and the plain name add nothing, and 3145727 rounds down to 2 megabytes.
        QCOMPARE(bytes, qint64(3 * (1 << 20) - 1));
        QCOMPARE(DataDiscLayout::megabytes(bytes), qint64(2));
    }

    void groupsBecomeFoldersNamedByTheirLastComponent()
    {
        // Groups named by absolute paths, one of them with a trailing slash, sit beside an empty
        // group and a movie outside the others.
        const auto tree = SimpleTreeNode::treeFromDictionary(group(QStringLiteral("Media"),
            { QStringLiteral("/Users/ann/Movies/trip.mov"),
                group(QStringLiteral("/Users/ann/Movies/Holiday 2023/"),
                    { QStringLiteral("/Users/ann/Movies/Holiday 2023/beach.mpg"),
                        group(QStringLiteral("Evenings"), {}) }),
                QStringLiteral("/Volumes/CD/last.avi") }));
        // The root folder takes the name passed in, and the top group becomes a folder under it.
        const auto root = DataDiscLayout::rootFolder(tree.get(), QStringLiteral("Sonabel CD 2024032070809"));
        QStringList lines;
        describe(*root, 0, lines);
        // A group keeps only its last path component, even with a trailing slash. A movie becomes
        // a file named by its last component that still points at its full source path. An empty
        // group stays as an empty folder.
        const QStringList expected {
            QStringLiteral("Sonabel CD 2024032070809/"),
            QStringLiteral("  Media/"),
            QStringLiteral("    trip.mov <- /Users/ann/Movies/trip.mov"),
            QStringLiteral("    Holiday 2023/"),
            QStringLiteral("      beach.mpg <- /Users/ann/Movies/Holiday 2023/beach.mpg"),
            QStringLiteral("      Evenings/"),
            QStringLiteral("    last.avi <- /Volumes/CD/last.avi"),
        };
        QCOMPARE(lines, expected);
    }
};

QTEST_GUILESS_MAIN(TestDataDiscLayout)
#include "tst_datadisclayout.moc"
