// The program's file layer: open by name, length, block read, close.
//
// OpenFile reports failure to its caller (the picture loader ends the program with exit code 2),
// with the reason in `error`. Once a file is open, a failing operation names the file on standard
// error and ends the program with the run-time error report whose number is the operating
// system's error code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct File {
    int handle = -1;
    int error  = 0;   // why OpenFile failed; DosErrorText gives its words
    std::string name; // for the line that names a file whose reading fails
};

// Opens an existing file for reading. False when it cannot be opened; FIFOs and devices are
// refused at once rather than waited on.
bool OpenFile(std::string_view name, File& file);
int32_t FileLength(File& file);
// Reads up to `bytes` from the current position; returns the count read (short at end of file).
int32_t ReadBlock(File& file, void* buffer, int32_t bytes);
void CloseFile(File& file);
