#include "fuzz/ReaderChecks.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Every input kept in fuzz/: the seeds the fuzz targets start from and the
// inputs that once made a reader crash or break a promise, replayed through
// the same checks as the fuzz targets.
class TestFuzzInputs : public QObject
{
    Q_OBJECT

private slots:
    void readersKeepTheirPromises_data()
    {
        QTest::addColumn<QString>("readerName");
        QTest::addColumn<QString>("path");
        const QDir fuzz(QStringLiteral(KESTRIN_FUZZ_INPUT_DIR));
        for (const QString &readerName : ReaderChecks::readerNames()) {
            for (const char *kind : { "corpus", "regressions" }) {
                const QDir folder(fuzz.filePath(QStringLiteral("%1/%2").arg(QLatin1String(kind), readerName)));
                const QStringList names = folder.entryList(QDir::Files, QDir::Name);
                for (const QString &name : names)
                    QTest::newRow(qPrintable(QStringLiteral("%1/%2/%3").arg(QLatin1String(kind), readerName, name)))
                        << readerName << folder.filePath(name);
            }
        }
    }

    void readersKeepTheirPromises()
    {
        QFETCH(QString, readerName);
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
        const QString problem = ReaderChecks::check(*ReaderChecks::readerNamed(readerName), file.readAll());
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

QTEST_GUILESS_MAIN(TestFuzzInputs)
#include "tst_fuzzinputs.moc"
