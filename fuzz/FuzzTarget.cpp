// One libFuzzer target per reader: the build names the reader in
// KESTRIN_FUZZ_READER. A broken promise aborts, so libFuzzer keeps the input.

#include "fuzz/ReaderChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const ReaderChecks::Reader kReader = *ReaderChecks::readerNamed(QStringLiteral(KESTRIN_FUZZ_READER));

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString problem = ReaderChecks::check(kReader, bytes);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", KESTRIN_FUZZ_READER, qPrintable(problem));
        std::abort();
    }
    return 0;
}
