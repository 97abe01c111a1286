/*
 * Maps DOS file handles to a fixed table of 20 host streams, where a handle is the slot's index
 * and a null slot is free. Each file call first checks the handle (EBADF when it is out of range
 * or closed), clears errno, and returns 0 or a host error code. Memory comes in 16-byte
 * paragraphs, with an optional size limit for tests. DosExit runs the installed shutdown hook once
 * before the process ends.
 */
#include "platform/dos.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int MaxHandles = 20; // DOS's default FILES=20

struct DosState {
    std::array<std::FILE*, MaxHandles> files{};
    // 0 means no limit.
    size_t allocation_limit = 0;
    void (*exit_hook)()     = nullptr;
};

DosState dos;

std::FILE* FileAt(int handle)
{
    if (handle < 0 || handle >= MaxHandles) {
        return nullptr;
    }
    return dos.files[static_cast<size_t>(handle)];
}

int LastError()
{
    // Some failures leave errno at 0; EIO keeps any failure from reading as success, which is why
    // each caller zeroes errno first.
    return errno != 0 ? errno : EIO;
}

// Opened without waiting, so a FIFO with no writer cannot hold the program up; then only files and
// folders are kept (a folder fails at its first read, as DOS would report it).
std::FILE* OpenWithoutBlocking(const std::string& name, int& error)
{
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = LastError();
        return nullptr;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        error = LastError();
        close(fd);
        return nullptr;
    }
    // FIFOs, devices and sockets end here with DosNotRegularFile rather than being kept.
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        error = DosNotRegularFile;
        close(fd);
        return nullptr;
    }
    // On success the stream owns the descriptor; when fdopen fails, the descriptor is closed here.
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        error = LastError();
        close(fd);
    }
    return file;
}

} // namespace

int DosOpenRead(const std::string& name, int& handle)
{
    // Takes the lowest free slot: with handles 0 and 1 open, the next open gets 2. With all 20 in
    // use the result is EMFILE.
    for (int i = 0; i < MaxHandles; ++i) {
        if (dos.files[static_cast<size_t>(i)] == nullptr) {
            errno           = 0;
            int error       = 0;
            std::FILE* file = OpenWithoutBlocking(name, error);
            if (file == nullptr) {
                return error;
            }
            dos.files[static_cast<size_t>(i)] = file;
            handle                            = i;
            return 0;
        }
    }
    return EMFILE;
}

const char* DosErrorText(int error)
{
    return error == DosNotRegularFile ? "not a regular file" : std::strerror(error);
}

int DosFileLength(int handle, int32_t& length)
{
    std::FILE* file = FileAt(handle);
    if (file == nullptr) {
        return EBADF;
    }
    errno           = 0;
    // The position is saved, the stream is moved to the end to measure it, and then it is put
    // back, so asking for the length does not disturb later reads.
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) {
        return LastError();
    }
    const long end = std::ftell(file);
    if (end < 0 || std::fseek(file, here, SEEK_SET) != 0) {
        return LastError();
    }
    // Files longer than 2 GiB report INT32_MAX.
    length = end > INT32_MAX ? INT32_MAX : static_cast<int32_t>(end);
    return 0;
}

int DosSeek(int handle, int32_t offset)
{
    std::FILE* file = FileAt(handle);
    if (file == nullptr) {
        return EBADF;
    }
    errno = 0;
    return std::fseek(file, offset, SEEK_SET) == 0 ? 0 : LastError();
}

int DosRead(int handle, void* buffer, int32_t bytes, int32_t& read)
{
    std::FILE* file = FileAt(handle);
    if (file == nullptr) {
        return EBADF;
    }
    errno            = 0;
    // A zero or negative count reads nothing and reports 0 bytes.
    const size_t got = bytes > 0 ? std::fread(buffer, 1, static_cast<size_t>(bytes), file) : 0;
    read             = static_cast<int32_t>(got);
    // A short read at the end of the file is not an error; only the stream's error flag makes one.
    return std::ferror(file) ? LastError() : 0;
}

int DosClose(int handle)
{
    std::FILE* file = FileAt(handle);
    if (file == nullptr) {
        return EBADF;
    }
    // The slot is freed before fclose, so the handle is released even when closing fails.
    dos.files[static_cast<size_t>(handle)] = nullptr;
    errno                                  = 0;
    return std::fclose(file) == 0 ? 0 : LastError();
}

void* DosAllocate(size_t bytes)
{
    // A limit of 1,000 fails a request of 1,000 bytes and allows one of 999.
    if (dos.allocation_limit != 0 && bytes >= dos.allocation_limit) {
        return nullptr;
    }
    // 17 bytes round to 32; 0 takes 16, so aligned_alloc always gets a size that is a multiple of
    // the alignment.
    const size_t rounded = (bytes + 15) / 16 * 16; // paragraphs, as DOS hands them out
    return std::aligned_alloc(16, rounded == 0 ? 16 : rounded);
}

void DosFree(void* block)
{
    std::free(block);
}

void DosLimitAllocations(size_t bytes)
{
    dos.allocation_limit = bytes;
}

std::optional<std::string> DosEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

void DosExit(int code)
{
    // The hook is cleared before it runs, so a DosExit reached from inside the hook does not run
    // it again.
    if (void (*hook)() = dos.exit_hook) {
        dos.exit_hook = nullptr;
        hook();
    }
    std::fflush(stdout);
    std::exit(code);
}

void SetDosExitHook(void (*hook)())
{
    dos.exit_hook = hook;
}
