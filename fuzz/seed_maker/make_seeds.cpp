// Writes the fuzzers' seed inputs: small modules made with the project's MOD writer (31 and 15
// samples; 4, 6 and 8 channels; every effect; loops; finetunes) and PCX pictures of each kind a
// painter might hand over (8-bit with and without palette, 1- and 4-bit planar, 24-bit, odd
// sizes). Usage: fuzz_seed_maker SEEDS_DIR (writes SEEDS_DIR/module/ and SEEDS_DIR/picture/).
#include "codecs/mod_writer.h"
#include "codecs/pcx_writer.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

void Save(const fs::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::vector<int8_t> Wave(size_t bytes, int step)
{
    std::vector<int8_t> data(bytes);
    for (size_t i = 0; i < bytes; ++i) {
        data[i] = static_cast<int8_t>(static_cast<int>(i) * step % 200 - 100);
    }
    return data;
}

// Four samples: plain, looped, looped from the start with finetune -1, and a 2-byte loop.
void AddSamples(ModSong& song)
{
    song.samples[0].data        = Wave(64, 7);
    song.samples[1].data        = Wave(96, 13);
    song.samples[1].finetune    = 7;
    song.samples[1].volume      = 48;
    song.samples[1].loop_start  = 32;
    song.samples[1].loop_length = 64;
    song.samples[2].data        = Wave(48, 29);
    song.samples[2].finetune    = 15;
    song.samples[2].loop_length = 48;
    song.samples[3].data        = Wave(32, 3);
    song.samples[3].finetune    = 8;
    song.samples[3].volume      = 0;
    song.samples[3].loop_start  = 30;
    song.samples[3].loop_length = 2;
}

// Pattern 0 walks through effects 0..F, pattern 1 through the extended effects E0..EF, with
// notes on every channel so each effect has a voice to act on.
ModSong EffectSong()
{
    ModSong song;
    song.title = "seed";
    AddSamples(song);
    ModPattern effects{};
    ModPattern extended{};
    const uint8_t params[16] = {0x37,
                                0x08,
                                0x08,
                                0x10,
                                0x46,
                                0x21,
                                0x12,
                                0x35,
                                0x80,
                                0x04,
                                0x0F,
                                0x00,
                                0x20,
                                0x00,
                                0x00,
                                0x04};
    for (int row = 0; row < ModRows; ++row) {
        for (int channel = 0; channel < ModChannels; ++channel) {
            ModNote& cell = effects[static_cast<size_t>(row)][static_cast<size_t>(channel)];
            if (row % 4 == 0) {
                cell.note   = (row + 5 * channel) % 36;
                cell.sample = static_cast<uint8_t>(1 + (row / 4 + channel) % 4);
            }
            const int effect = (row / 4) % 16;
            // B (jump) and D (break) only late, so the rest of the pattern plays first.
            if ((effect == 0xB || effect == 0xD) && row < 60) {
                continue;
            }
            cell.effect   = static_cast<uint8_t>(effect);
            cell.param    = params[effect];
            ModNote& more = extended[static_cast<size_t>(row)][static_cast<size_t>(channel)];
            more.note     = row % 2 == 0 ? (row + channel) % 36 : ModNote::NoNote;
            more.sample   = static_cast<uint8_t>(row % 2 == 0 ? 1 + channel : 0);
            more.effect   = 0xE;
            more.param    = static_cast<uint8_t>(((row / 4) % 16) << 4 | (row % 4 + 1));
        }
    }
    effects[63][0].effect = 0xB; // back to the start: the song loops
    effects[63][0].param  = 1;
    song.patterns         = {effects, extended};
    song.order            = {0, 1, 0};
    return song;
}

// The same module with another tag and `channels` cells a row (the extra channels repeat the
// first ones).
Bytes Retagged(const Bytes& module, const char* tag, int channels, int patterns)
{
    Bytes out(module.begin(), module.begin() + 1084);
    std::memcpy(&out[1080], tag, 4);
    const size_t pattern_bytes = 4 * 4 * 64;
    for (int p = 0; p < patterns; ++p) {
        for (int row = 0; row < 64; ++row) {
            const size_t at =
                1084 + static_cast<size_t>(p) * pattern_bytes + static_cast<size_t>(row) * 16;
            for (int channel = 0; channel < channels; ++channel) {
                const size_t cell = at + static_cast<size_t>(channel % 4) * 4;
                out.insert(out.end(),
                           module.begin() + static_cast<long>(cell),
                           module.begin() + static_cast<long>(cell + 4));
            }
        }
    }
    const size_t samples = 1084 + static_cast<size_t>(patterns) * pattern_bytes;
    out.insert(out.end(), module.begin() + static_cast<long>(samples), module.end());
    return out;
}

// The 15-sample layout: title, 15 sample headers, song data and no tag.
Bytes FifteenSamples(const Bytes& module)
{
    Bytes out(module.begin(), module.begin() + 20 + 15 * 30);
    out.insert(out.end(), module.begin() + 950, module.begin() + 1080);
    out.insert(out.end(), module.begin() + 1084, module.end());
    return out;
}

void Put16(Bytes& bytes, size_t at, int value)
{
    bytes[at]     = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Run-length encodes one scan line of one plane as PCX does.
void EncodeLine(const uint8_t* line, int bytes, Bytes& out)
{
    for (int i = 0; i < bytes;) {
        int run = 1;
        while (i + run < bytes && run < 63 && line[i + run] == line[i]) {
            ++run;
        }
        if (run > 1 || line[i] >= 0xC0) {
            out.push_back(static_cast<uint8_t>(0xC0 | run));
        }
        out.push_back(line[i]);
        i += run;
    }
}

// A PCX of `planes` planes of `bits` bits a pixel, each plane's lines given whole (`line_bytes`
// a plane), with a 256-colour palette appended when asked.
Bytes Pcx(int width, int height, int bits, int planes, bool palette)
{
    Bytes out(128, 0);
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = 1;
    out[3] = static_cast<uint8_t>(bits);
    Put16(out, 8, width - 1);
    Put16(out, 10, height - 1);
    Put16(out, 12, 72);
    Put16(out, 14, 72);
    for (int i = 0; i < 48; ++i) {
        out[16 + static_cast<size_t>(i)] = static_cast<uint8_t>(i * 5);
    }
    out[65]              = static_cast<uint8_t>(planes);
    const int line_bytes = ((width * bits + 7) / 8 + 1) / 2 * 2;
    Put16(out, 66, line_bytes);
    Put16(out, 68, 1);
    std::vector<uint8_t> line(static_cast<size_t>(line_bytes));
    for (int y = 0; y < height; ++y) {
        for (int plane = 0; plane < planes; ++plane) {
            for (int x = 0; x < line_bytes; ++x) {
                line[static_cast<size_t>(x)] =
                    static_cast<uint8_t>((x / 3 + y + plane * 50) % 7 * 37);
            }
            EncodeLine(line.data(), line_bytes, out);
        }
    }
    if (palette) {
        out.push_back(0x0C);
        for (int i = 0; i < 768; ++i) {
            out.push_back(static_cast<uint8_t>(i * 7));
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_maker SEEDS_DIR\n");
        return 64;
    }
    const fs::path modules  = fs::path(argv[1]) / "module";
    const fs::path pictures = fs::path(argv[1]) / "picture";
    fs::create_directories(modules);
    fs::create_directories(pictures);

    const ModSong song = EffectSong();
    if (const std::string problem = ModSongProblem(song); !problem.empty()) {
        std::fprintf(stderr, "fuzz_seed_maker: %s\n", problem.c_str());
        return 1;
    }
    const Bytes mk = EncodeMod(song);
    Save(modules / "effects_mk_4ch.mod", mk);
    Save(modules / "effects_flt4_4ch.mod", Retagged(mk, "FLT4", 4, 2));
    Save(modules / "effects_6chn.mod", Retagged(mk, "6CHN", 6, 2));
    Save(modules / "effects_8chn.mod", Retagged(mk, "8CHN", 8, 2));
    Save(modules / "effects_octa.mod", Retagged(mk, "OCTA", 8, 2));
    Save(modules / "effects_15_samples.mod", FifteenSamples(mk));
    Bytes cut = mk;
    cut.resize(1084 + 1024 + 40); // the second pattern and the samples cut off
    Save(modules / "cut_short.mod", cut);

    std::vector<uint8_t> pixels(320 * 200);
    std::vector<uint8_t> rgb(768);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const size_t x = i % 320;
        const size_t y = i / 320;
        pixels[i] = static_cast<uint8_t>(y > 120 && y < 150 && x > 90 && x < 230 ? 40 + x % 5 : 0);
    }
    for (size_t i = 0; i < rgb.size(); ++i) {
        rgb[i] = static_cast<uint8_t>(i * 3);
    }
    Save(pictures / "logo_8bit_320x200.pcx", EncodePcx(pixels.data(), 320, 200, rgb.data()));
    Save(pictures / "8bit_no_palette_40x25.pcx", Pcx(40, 25, 8, 1, false));
    Save(pictures / "8bit_odd_33x7.pcx", Pcx(33, 7, 8, 1, true));
    Save(pictures / "1bit_planar_64x40.pcx", Pcx(64, 40, 1, 1, false));
    Save(pictures / "4bit_planar_35x21.pcx", Pcx(35, 21, 1, 4, false));
    Save(pictures / "24bit_17x9.pcx", Pcx(17, 9, 8, 3, false));
    return 0;
}
