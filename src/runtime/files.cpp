#include "runtime/files.h"

#include "platform/dos.h"
#include "runtime/run_error.h"

#include <string>

namespace {

void CheckDos(int dos_error, uint16_t site)
{
    if (dos_error != 0) {
        RunError(dos_error, 1, site);
    }
}

} // namespace

bool OpenFile(std::string_view name, File& file)
{
    return DosOpenRead(std::string(name), file.handle) == 0;
}

int32_t FileLength(File& file)
{
    int32_t length = 0;
    CheckDos(DosFileLength(file.handle, length), 0x0102);
    return length;
}

int32_t ReadBlock(File& file, void* buffer, int32_t bytes)
{
    int32_t read = 0;
    CheckDos(DosRead(file.handle, buffer, bytes, read), 0x0103);
    return read;
}

void CloseFile(File& file)
{
    CheckDos(DosClose(file.handle), 0x0104);
    file.handle = -1;
}
