// ModLoad: a MOD module (31 samples with a known signature, else the older 15-sample form) into
// host memory (song data, patterns) and card memory (samples).
#include "platform/dos.h"
#include "player/gus.h"
#include "player/module.h"
#include "player/replay.h"
#include "player/tables.h"

#include <algorithm>
#include <cstring>

ModModule Mod;

namespace {

constexpr int32_t HeaderBytes31  = 1084;
constexpr int32_t HeaderBytes15  = 600;
constexpr int SignatureOffset    = 1080;
constexpr int SampleHeaders      = 20; // after the title
constexpr int SampleHeaderBytes  = 30;
constexpr int SongData31         = 950;
constexpr int SongData15         = 470;
constexpr size_t TransferBytes   = 65536;
constexpr uint32_t LongestSample = 65534; // 32767 words: what the 16-bit byte count holds
constexpr int32_t ReadPieceBytes = 32768;

struct Signature {
    char text[4];
    uint16_t channels;
    uint16_t master_volume;
};

// Compared in this order; the first match wins.
constexpr Signature Signatures[] = {
    {{'M', '.', 'K', '.'}, 4, 64},
    {{'F', 'L', 'T', '4'}, 4, 64},
    {{'6', 'C', 'H', 'N'}, 6, 48},
    {{'8', 'C', 'H', 'N'}, 8, 32},
    {{'O', 'C', 'T', 'A'}, 8, 32},
};

uint16_t BigEndian16(const uint8_t* bytes)
{
    return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

// Reads `bytes` from the file position in pieces; whatever the file lacks reads as 0.
void ReadZeroFilled(int handle, uint8_t* buffer, uint32_t bytes)
{
    uint32_t done = 0;
    while (done < bytes) {
        const int32_t piece =
            static_cast<int32_t>(std::min<uint32_t>(bytes - done, ReadPieceBytes));
        int32_t got = 0;
        if (DosRead(handle, buffer + done, piece, got) != 0 || got <= 0) {
            break;
        }
        done += static_cast<uint32_t>(got);
    }
    std::memset(buffer + done, 0, bytes - done);
}

void SetPanPositions()
{
    const int row = Mod.ChannelCount == 8 ? 2 : Mod.ChannelCount == 6 ? 1 : 0;
    for (uint8_t voice = 0; voice < 16; ++voice) {
        GusSelectVoice(voice);
        GusWriteRegister(GusPanPosition, PanTable[row][voice]);
    }
}

// Reads the header; the signature at byte 1080 decides between the 31-sample layout and the older
// 15-sample one. Leaves the header bytes in `header` and the file at the first pattern; returns
// where the song data lies.
int ReadHeader(int handle, uint8_t* header)
{
    Mod.MasterVolume = 64;
    Mod.ChannelCount = 4;
    ReadZeroFilled(handle, header, HeaderBytes31);
    for (const Signature& signature : Signatures) {
        if (std::memcmp(header + SignatureOffset, signature.text, 4) == 0) {
            Mod.ChannelCount = signature.channels;
            Mod.MasterVolume = signature.master_volume;
            Mod.SampleCount  = 31;
            return SongData31;
        }
    }
    DosSeek(handle, 0);
    ReadZeroFilled(handle, header, HeaderBytes15);
    Mod.SampleCount = 15;
    return SongData15;
}

// A loop that starts past the end does not loop; one that runs past the end is cut there (the
// sum taken in full, so a wrapped 16-bit sum cannot hide it).
uint16_t BoundedLoopLength(uint16_t length, uint16_t loop_start, uint16_t loop_length)
{
    if (loop_start > length) {
        return 0;
    }
    if (static_cast<uint32_t>(loop_start) + loop_length > length) {
        return static_cast<uint16_t>(length - loop_start);
    }
    return loop_length;
}

// Walks the sample headers in file order: copies each sample's data from the file into card memory
// and records its address, length, finetune, volume and loop.
void LoadSamples(int handle, const uint8_t* header, uint32_t file_position, uint8_t* transfer)
{
    Mod.DramNext = 0;
    for (int k = 0; k < Mod.SampleCount; ++k) {
        const uint8_t* fields    = header + SampleHeaders + k * SampleHeaderBytes;
        ModSample& sample        = Mod.SampleTable[k];
        const uint16_t words     = BigEndian16(fields + 22);
        const uint32_t file_size = 2u * words;
        sample.Length            = 0;
        if (words > 2) {
            // A sample of 32768 words or more keeps what the 16-bit length holds; the rest is
            // skipped below, so the next sample starts at its own place in the file.
            const uint32_t length = std::min(file_size, LongestSample);
            DosSeek(handle, static_cast<int32_t>(file_position));
            ReadZeroFilled(handle, transfer, length);
            sample.Address = Mod.DramNext;
            for (uint32_t i = 0; i < length; ++i) {
                GusPokeDram(Mod.DramNext + i, transfer[i]);
            }
            // One copy of the last byte, for the card's interpolation past the end.
            GusPokeDram(Mod.DramNext + length, transfer[length - 1]);
            Mod.DramNext += length + 1;
            sample.Length = static_cast<uint16_t>(length);
        }
        file_position += file_size; // an empty sample's 0, 2 or 4 bytes are skipped

        sample.Finetune      = fields[24] & 0x0F;
        sample.Volume        = fields[25];
        uint16_t loop_start  = BigEndian16(fields + 26);
        uint16_t loop_length = BigEndian16(fields + 28);
        if (Mod.SampleCount == 31) {
            // Words to bytes, in 16 bits as the field is.
            loop_start  = static_cast<uint16_t>(loop_start * 2);
            loop_length = static_cast<uint16_t>(loop_length * 2);
        }
        sample.LoopStart  = loop_start;
        sample.LoopLength = BoundedLoopLength(sample.Length, loop_start, loop_length);
    }
}

uint16_t FinishLoad(int handle, uint16_t result)
{
    Mod.PlayerLoadError = result;
    SetPanPositions();
    DosClose(handle);
    return result;
}

} // namespace

uint16_t ModLoad(const char* name)
{
    ResetSongPosition();
    ModFreePatterns(); // a block still held from a load whose module never played

    int handle = -1;
    if (DosOpenRead(name, handle) != 0) {
        Mod.PlayerLoadError = ModFileNotOpened;
        return ModFileNotOpened;
    }

    uint8_t header[HeaderBytes31];
    const int song_data = ReadHeader(handle, header);
    Mod.SongLength      = header[song_data];
    Mod.RestartPosition = header[song_data + 1];
    std::memcpy(Mod.OrderList, header + song_data + 2, OrderListSize);

    // Every entry counts, also those past the song's length.
    const uint32_t patterns = 1u + *std::max_element(Mod.OrderList, Mod.OrderList + OrderListSize);
    const size_t bytes      = patterns * Mod.ChannelCount * PatternRows * CellBytes;
    auto* pattern_data      = static_cast<uint8_t*>(DosAllocate(bytes));
    if (pattern_data == nullptr) {
        return FinishLoad(handle, ModNoMemory);
    }
    ReadZeroFilled(handle, pattern_data, static_cast<uint32_t>(bytes));

    auto* transfer = static_cast<uint8_t*>(DosAllocate(TransferBytes));
    if (transfer == nullptr) {
        DosFree(pattern_data);
        return FinishLoad(handle, ModNoMemory);
    }
    const uint32_t header_bytes = Mod.SampleCount == 31 ? HeaderBytes31 : HeaderBytes15;
    LoadSamples(handle, header, header_bytes + static_cast<uint32_t>(bytes), transfer);
    DosFree(transfer);

    Mod.PatternData  = pattern_data;
    Mod.PatternBytes = bytes;
    return FinishLoad(handle, ModLoaded);
}

void ModFreePatterns()
{
    DosFree(Mod.PatternData);
    Mod.PatternData  = nullptr;
    Mod.PatternBytes = 0;
}

void ResetModule()
{
    ModFreePatterns();
    Mod = ModModule{};
}
