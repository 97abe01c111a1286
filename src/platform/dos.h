// DOS services of the emulated PC (INT 21h): files, memory, the environment, process exit.
//
// Files are host files, looked up relative to the current directory. Error results are the host's
// error codes (errno), 0 meaning success; they are what the run-time error report prints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Returned by DosOpenRead for a FIFO, a device or a socket: refused rather than waited on. Beyond
// every host error code.
constexpr int DosNotRegularFile = 0x10000;

// Opens an existing file (or a folder) for reading only, never waiting for a writer. On success
// `handle` is set and 0 returned.
int DosOpenRead(const std::string& name, int& handle);
// The reason an error result gives, for messages: the system's text for host error codes.
const char* DosErrorText(int error);
int DosFileLength(int handle, int32_t& length);
// Moves the file position to `offset` bytes from the start.
int DosSeek(int handle, int32_t offset);
// Reads up to `bytes` bytes; `read` is what arrived (fewer at the end of the file).
int DosRead(int handle, void* buffer, int32_t bytes, int32_t& read);
int DosClose(int handle);

// A memory block aligned to 16 bytes, or null when the heap cannot supply it.
void* DosAllocate(size_t bytes);
void DosFree(void* block);
// Makes every later DosAllocate of at least `bytes` fail, as on a machine with that little free
// memory; 0 lifts the limit. For tests of the out-of-memory paths.
void DosLimitAllocations(size_t bytes);

// The value of an environment variable, if set.
std::optional<std::string> DosEnvironment(const char* name);

// Ends the process with the exit code, after the host front end has shut down cleanly.
[[noreturn]] void DosExit(int code);
// Called once by DosExit before the process ends; the host installs its shutdown here.
void SetDosExitHook(void (*hook)());
