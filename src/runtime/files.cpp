/*
 * Thin layer over the DOS file calls. OpenFile hands failure back to its caller, with the DOS code
 * kept in the File. Length, read and close pass each DOS result through CheckDos, which names the
 * file on standard error and ends the program through RunError under segment 1.
 */
#include "runtime/files.h"

#include "platform/dos.h"
#include "runtime/run_error.h"

#include <cstdio>

namespace {

// The report gives only a number and an address; the line before it says which file and why.
void CheckDos(const File& file, int dos_error, uint16_t site)
{
    if (dos_error != 0) {
        std::fprintf(stderr,
                     "yuletide: cannot read \"%s\": %s\n",
                     file.name.c_str(),
                     DosErrorText(dos_error));
        RunError(dos_error, 1, site);
    }
}

} // namespace

bool OpenFile(std::string_view name, File& file)
{
    file.name  = name;
    file.error = DosOpenRead(file.name, file.handle);
    return file.error == 0;
}

int32_t FileLength(File& file)
{
    int32_t length = 0;
    // Offsets 0x0102, 0x0103 and 0x0104 tell length, read and close failures apart in the report.
    CheckDos(file, DosFileLength(file.handle, length), 0x0102);
    return length;
}

int32_t ReadBlock(File& file, void* buffer, int32_t bytes)
{
    int32_t read = 0;
    CheckDos(file, DosRead(file.handle, buffer, bytes, read), 0x0103);
    return read;
}

void CloseFile(File& file)
{
    CheckDos(file, DosClose(file.handle), 0x0104);
    file.handle = -1;
}
