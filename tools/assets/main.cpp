// yuletide-assets DIR: draws the show's four pictures, composes its module and writes them into
// DIR (made if missing). The same program writes the same bytes on every run.
#include "codecs/mod_writer.h"
#include "codecs/pcx_writer.h"
#include "music/song.h"
#include "pictures/pictures.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Returns false if the file cannot be opened, if not every byte was written or if closing fails;
// fclose runs even after a short write, so the handle is not leaked.
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

std::vector<uint8_t> Encode(const IndexedPicture& picture)
{
    // Passes the fixed picture size, so picture.pixels must hold PictureWidth * PictureHeight
    // indices and the palette 768 bytes.
    return EncodePcx(picture.pixels.data(), PictureWidth, PictureHeight, picture.palette.data());
}

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 is for wrong usage, 1 for any failure below.
    if (argc != 2) {
        std::fprintf(stderr, "usage: yuletide-assets DIR\n");
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    std::error_code error;
    // The error_code form reports failure without throwing; a directory that already exists is not
    // an error.
    std::filesystem::create_directories(directory, error);
    if (error) {
        std::fprintf(
            stderr, "yuletide-assets: cannot make %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }

    const ModSong song        = MakeSong();
    // The module is checked before anything is written, so a malformed song leaves no new files in
    // DIR.
    const std::string problem = ModSongProblem(song);
    if (!problem.empty()) {
        std::fprintf(stderr, "yuletide-assets: the module is malformed: %s\n", problem.c_str());
        return 1;
    }
    const ApplePictures apple = MakeApplePictures();
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } files[] = {
        {"1apple0.pcx",      Encode(apple.frames[0])},
        {"1apple1.pcx",      Encode(apple.frames[1])},
        {"kv8logo.pcx",    Encode(MakeLogoPicture())},
        {  "tavin.pcx", Encode(MakeClosingPicture())},
        {   "fun2.mod",              EncodeMod(song)},
    };
    // Every file is encoded before the first write; a failed write stops the loop and leaves the
    // files already written in place.
    for (const auto& file : files) {
        if (!WriteFile(directory / file.name, file.bytes)) {
            std::fprintf(stderr,
                         "yuletide-assets: cannot write %s\n",
                         (directory / file.name).string().c_str());
            return 1;
        }
    }
    return 0;
}
