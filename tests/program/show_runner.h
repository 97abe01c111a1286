// Runs the yuletide program the way a user would, in a folder of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct ShowRun {
    int exit_code = -1;
    std::string out; // standard output
    std::string err; // standard error
};

// `name` under the system's temporary folder, made unique to this build folder: test runs of two
// builds (another build type, another checkout) never share a file, and a rerun reuses its own.
std::filesystem::path TemporaryPath(const std::string& name);
// A fresh folder under the system's temporary folder, holding fixture pictures under the four
// picture names, made with the project's PCX writer; no module.
std::filesystem::path MakeShowFolder(const std::string& name);
// A one-pattern fun2.mod in `folder`, made with the project's MOD writer.
void WriteShowModule(const std::filesystem::path& folder);
// Runs the program in `folder` with `arguments` and `environment` ("NAME=value" words put in
// front).
ShowRun RunShow(const std::filesystem::path& folder,
                const std::string& arguments,
                const std::string& environment = "");
// The same with a shell prefix in front of the program instead ("timeout 20", "ulimit -f 2048;").
ShowRun RunShowAfter(const std::filesystem::path& folder,
                     const std::string& shell_prefix,
                     const std::string& arguments);
std::string ReadFile(const std::filesystem::path& path);
// The number of lines in `text`.
int CountLines(const std::string& text);
// The little-endian 32-bit number at `at` in `bytes` (a WAV header's fields).
uint32_t Little32(const std::string& bytes, size_t at);
