// A test double for a failing disk, preloaded (LD_PRELOAD) into a program:
// reads and writes of one file fail with EIO from a byte offset on, as a bad
// sector would, or with FAILING_DISK_STALL set never return, as a disk that
// hangs.
// The file is named by FAILING_DISK_FILE (its canonical path), the offset by
// FAILING_DISK_OFFSET. Everything else reads as usual.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

using ReadFunction = ssize_t (*)(int, void *, size_t);
using WriteFunction = ssize_t (*)(int, const void *, size_t);

bool failsHere(int fd)
{
    const char *name = std::getenv("FAILING_DISK_FILE");
    const char *offset = std::getenv("FAILING_DISK_OFFSET");
    if (!name || !offset)
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0)
        return false;
    target[length] = '\0';
    return std::strcmp(target, name) == 0 && ::lseek(fd, 0, SEEK_CUR) >= std::atoll(offset);
}

// Stalls for ever, or answers -1 with EIO.
ssize_t fail()
{
    while (std::getenv("FAILING_DISK_STALL"))
        ::pause();
    errno = EIO;
    return -1;
}

} // namespace

extern "C" ssize_t read(int fd, void *buffer, size_t count)
{
    static const auto realRead = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
    return failsHere(fd) ? fail() : realRead(fd, buffer, count);
}

extern "C" ssize_t write(int fd, const void *buffer, size_t count)
{
    static const auto realWrite = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
    return failsHere(fd) ? fail() : realWrite(fd, buffer, count);
}
