#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Hands bytes from an untrusted source to one of Kestrin's readers of such
// text and says which of the reader's promises its answer breaks. The fuzz
// targets call it on every input they make up, and a test calls it on the
// inputs that once broke a promise, so both exercise the same code.
class ReaderChecks
{
public:
    enum class Reader {
        TextPropertyList, // the old text form of property lists
        TreeFile, // Kestrin.tree, in any property-list form
        CdrdaoToc, // the TOC that vcdxbuild writes
        CdrdaoProgress, // what `cdrdao write` prints
        VcdxbuildProgress, // what `vcdxbuild --progress --gui` prints
    };

    static QStringList readerNames();
    static std::optional<Reader> readerNamed(const QString &name);

    // Empty when the reader kept every promise on `bytes`.
    static QString check(Reader reader, const QByteArray &bytes);

private:
    static QString checkTextPropertyList(const QByteArray &bytes);
    static QString checkTreeFile(const QByteArray &bytes);
    static QString checkCdrdaoToc(const QByteArray &bytes);
    static QString checkCdrdaoProgress(const QByteArray &bytes);
    static QString checkVcdxbuildProgress(const QByteArray &bytes);
};
