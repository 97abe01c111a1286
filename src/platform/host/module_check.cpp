/*
 * Checks a MOD file's header before play. ModuleProblem reads the channel tag, song length and
 * order list from a byte buffer and checks that the buffer holds every pattern the order list
 * names. CheckModuleFile supplies that buffer from the file's first bytes through the DOS layer.
 * The two show helpers run this check on the show's module: one decides whether an offline run may
 * go on, the other only prints a warning.
 */
#include "platform/host/module_check.h"

#include "platform/dos.h"
#include "platform/host/status_line.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr char ShowModule[]           = "fun2.mod";
constexpr double ShowSeconds          = 71;
constexpr size_t HeaderBytes15        = 600;
constexpr size_t HeaderBytes31        = 1084;
constexpr size_t TagOffset            = 1080;
constexpr size_t SampleHeaders        = 20;
constexpr size_t SampleHeaderBytes    = 30;
constexpr int OrderPositions          = 128;
constexpr int PatternNumbers          = 128;
// A pattern takes channels times this many bytes; for example, 4 channels take 1024 bytes per
// pattern.
constexpr size_t PatternBytesPerRow   = 4 * 64; // per channel: 64 rows of 4-byte cells
constexpr int LoudestVolume           = 64;
// Lengths are counted in 2-byte words, so this is 64 KiB.
constexpr uint32_t LongestSampleWords = 32768;

struct Tag {
    char text[4];
    int channels;
};

constexpr Tag Tags[] = {
    {{'M', '.', 'K', '.'}, 4},
    {{'F', 'L', 'T', '4'}, 4},
    {{'6', 'C', 'H', 'N'}, 6},
    {{'8', 'C', 'H', 'N'}, 8},
    {{'O', 'C', 'T', 'A'}, 8},
};

uint32_t BigEndian16(const uint8_t* bytes)
{
    return static_cast<uint32_t>((bytes[0] << 8) | bytes[1]);
}

// Sample headers of a 15-sample module: any file reads as one, so each field must be sane.
std::string SampleProblem(const uint8_t* bytes)
{
    // Headers start at byte 20, each 30 bytes long: the length (big-endian words) at +22, the
    // finetune at +24 and the volume at +25.
    for (int k = 0; k < 15; ++k) {
        const uint8_t* fields = bytes + SampleHeaders + static_cast<size_t>(k) * SampleHeaderBytes;
        if (BigEndian16(fields + 22) > LongestSampleWords) {
            return "a sample is longer than 64 KiB";
        }
        if (fields[24] > 15) {
            return "a sample's finetune is out of range";
        }
        if (fields[25] > LoudestVolume) {
            return "a sample's volume is above 64";
        }
    }
    return "";
}

} // namespace

std::string ModuleProblem(const uint8_t* bytes, size_t size)
{
    if (size < HeaderBytes15) {
        return "too short for a module header";
    }
    int channels = 0;
    // A file shorter than the 31-sample header, or one with no known tag at byte 1080, is read as
    // a 15-sample module.
    if (size >= HeaderBytes31) {
        for (const Tag& tag : Tags) {
            if (std::memcmp(bytes + TagOffset, tag.text, 4) == 0) {
                channels = tag.channels;
            }
        }
    }
    const size_t header   = channels != 0 ? HeaderBytes31 : HeaderBytes15;
    // For a 31-sample header, 1084 - 2 - 128 - 4 puts the song length at 950; for a 15-sample one,
    // 600 - 2 - 128 puts it at 470. The order list starts two bytes later.
    const size_t song     = header - 2 - OrderPositions - (channels != 0 ? 4 : 0);
    const int song_length = bytes[song];
    if (song_length < 1 || song_length > OrderPositions) {
        return "its song length is not 1 to 128 positions";
    }
    const uint8_t* orders = bytes + song + 2;
    // All 128 order entries are scanned, including those past the song length, so any of them can
    // name the highest pattern.
    const int highest     = *std::max_element(orders, orders + OrderPositions);
    if (highest >= PatternNumbers) {
        return "its order list names patterns beyond 127";
    }
    if (channels == 0) {
        if (std::string problem = SampleProblem(bytes); !problem.empty()) {
            return problem;
        }
        // A 15-sample module always has 4 channels.
        channels = 4;
    }
    const size_t patterns = static_cast<size_t>(highest + 1);
    // Example: 4 channels with a highest pattern of 9 gives 10 × 4 × 256 = 10240 bytes, so a
    // tagged file needs at least 11324 bytes.
    if (size < header + patterns * static_cast<size_t>(channels) * PatternBytesPerRow) {
        return "the file ends inside its patterns";
    }
    return "";
}

ModuleFileCheck CheckModuleFile(const std::string& path)
{
    ModuleFileCheck check;
    int handle      = -1;
    const int error = DosOpenRead(path, handle);
    if (error != 0) {
        check.problem = DosErrorText(error);
        return check;
    }
    check.opens = true;
    // 1084 + 128 × 8 × 256 bytes. A longer file is read only this far, which already passes the
    // size test.
    std::vector<uint8_t> bytes(HeaderBytes31 + PatternNumbers * 8 * PatternBytesPerRow);
    int32_t read         = 0;
    const int read_error = DosRead(handle, bytes.data(), static_cast<int32_t>(bytes.size()), read);
    DosClose(handle);
    if (read_error != 0) {
        check.problem = std::string("cannot be read: ") + DosErrorText(read_error);
        return check;
    }
    // A header as long as the largest pattern area: the size test needs only to know that much.
    check.problem = ModuleProblem(bytes.data(), static_cast<size_t>(read));
    if (!check.problem.empty()) {
        check.problem = "is not a MOD module: " + check.problem;
    }
    return check;
}

bool CheckShowModule(const SessionOptions& options)
{
    // Set before the check, so the status line knows the length whether or not the module opens.
    SetStatusTotalSeconds(ShowSeconds);
    const ModuleFileCheck check = CheckModuleFile(ShowModule);
    // An unreadable file stops the run only when it is offline with no click time; a file that
    // opens but looks wrong never stops it.
    if (!check.opens && SessionIsOffline(options) && options.click_at_seconds < 0) {
        HostError("cannot play \"%s\" (%s): offline the show would wait for a click for ever; "
                  "give --click-at SECONDS",
                  ShowModule,
                  check.problem.c_str());
        return false;
    }
    return true;
}

void WarnAboutShowModule()
{
    const ModuleFileCheck check = CheckModuleFile(ShowModule);
    if (!check.opens) {
        HostError("warning: cannot play \"%s\" (%s): no music, and the scroller waits for a click",
                  ShowModule,
                  check.problem.c_str());
    } else if (!check.problem.empty()) {
        HostError("warning: \"%s\" %s; the music will not sound right",
                  ShowModule,
                  check.problem.c_str());
    }
}
