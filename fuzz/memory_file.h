// The fuzz input as a file the program's file layer can open by name, without a temporary file
// on disk: an anonymous memory file, reached through /proc/self/fd.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

// Replaces the memory file's contents with the input and returns its name. One file per process,
// gone with it.
inline std::string MemoryFile(const uint8_t* data, size_t size)
{
    static const int fd = memfd_create("fuzz_input", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, 0) != 0) {
        std::perror("memfd");
        std::abort();
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t written = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (written <= 0) {
            std::perror("memfd write");
            std::abort();
        }
        done += static_cast<size_t>(written);
    }
    return "/proc/self/fd/" + std::to_string(fd);
}
