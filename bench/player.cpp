// The replay engine per module tick (with its two card passes, on the GF1 model), and
// yuletide-modplay --wav against openmpt123 --render and xmp -o on the same module, as ratios.
//
// The module is build/assets/fun2.mod when it exists (or the file in YULETIDE_BENCH_MODULE);
// the tools are found next to this program's build tree (or YULETIDE_MODPLAY names ours).
#include "player/player.h"

#include "platform/gf1.h"
#include "platform/port_bus.h"
#include "player/module.h"
#include "player/replay.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An 8-channel module with a note or effect in most cells, so every tick has work: 4 samples of
// 4 KB (two looping), 8 patterns played in order.
std::vector<uint8_t> BusyModule()
{
    std::vector<uint8_t> bytes(20, 0);
    const uint16_t words[4] = {2048, 2048, 1024, 1500};
    for (int k = 0; k < 31; ++k) {
        bytes.insert(bytes.end(), 22, 0);
        const uint16_t w = k < 4 ? words[k] : 0;
        bytes.insert(bytes.end(),
                     {static_cast<uint8_t>(w >> 8),
                      static_cast<uint8_t>(w),
                      0,
                      48,
                      0,
                      static_cast<uint8_t>(k < 2 ? 4 : 0),
                      0,
                      static_cast<uint8_t>(k < 2 ? 200 : 1)});
    }
    bytes.push_back(8);
    bytes.push_back(127);
    for (int i = 0; i < 128; ++i) {
        bytes.push_back(static_cast<uint8_t>(i < 8 ? i : 0));
    }
    bytes.insert(bytes.end(), {'8', 'C', 'H', 'N'});
    const uint16_t periods[]   = {856, 678, 538, 428, 339, 269, 214, 170, 135, 113};
    const uint8_t effects[][2] = {
        {0x0, 0x37},
        {0x4, 0x48},
        {0xA, 0x02},
        {0x1, 0x03},
        {0x3, 0x08},
        {0x6, 0x01},
        {0xC, 0x30},
        {0xE, 0x93},
        {0x9, 0x02},
        {0x0, 0x00}
    };
    uint32_t seed = 1;
    auto next     = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int cell = 0; cell < 8 * 64 * 8; ++cell) {
        const uint32_t pick   = next();
        const int sample      = pick % 3 == 0 ? 0 : static_cast<int>(1 + pick % 4);
        const uint16_t period = pick % 4 == 0 ? 0 : periods[next() % 10];
        const uint8_t* effect = effects[next() % 10];
        bytes.insert(bytes.end(),
                     {static_cast<uint8_t>((sample & 0xF0) | (period >> 8)),
                      static_cast<uint8_t>(period),
                      static_cast<uint8_t>(((sample & 15) << 4) | effect[0]),
                      effect[1]});
    }
    for (uint16_t w : words) {
        for (int i = 0; i < 2 * w; ++i) {
            bytes.push_back(static_cast<uint8_t>(next()));
        }
    }
    return bytes;
}

std::string WriteModule(const std::vector<uint8_t>& bytes)
{
    const fs::path path = fs::temp_directory_path() / "bench_player_busy.mod";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

void ModuleTickWithPasses(benchmark::State& state)
{
    Gf1 chip;
    chip.SetBasePort(0x220);
    AttachPortDevice(&chip);
    ResetPlayer();
    PlayerReset();
    const std::string name = WriteModule(BusyModule());
    PlayerLoad(name);
    if (!PlayerLoaded) {
        state.SkipWithError("module did not load");
    }
    for (auto _ : state) {
        ModuleTick();
        RampDownPass();
        VoicePass();
    }
    ResetPlayer();
    DetachPortDevice(&chip);
    std::remove(name.c_str());
}

fs::path BuildTree()
{
    // bench/bench_player in the build tree.
    return fs::canonical("/proc/self/exe").parent_path().parent_path();
}

std::string ModuleForComparison()
{
    if (const char* named = std::getenv("YULETIDE_BENCH_MODULE")) {
        return named;
    }
    const fs::path show = BuildTree() / "assets" / "fun2.mod";
    return fs::exists(show) ? show.string() : WriteModule(BusyModule());
}

double SecondsToRun(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    const auto end   = std::chrono::steady_clock::now();
    return status == 0 ? std::chrono::duration<double>(end - start).count() : -1.0;
}

// One iteration renders the module once through with each of the three programs. The counters
// are the others' times over ours: above 1 means yuletide-modplay is faster.
void ModplayWavAgainstOtherPlayers(benchmark::State& state)
{
    const char* ours_env = std::getenv("YULETIDE_MODPLAY");
    const std::string ours =
        ours_env ? ours_env : (BuildTree() / "tools/modplay/yuletide-modplay").string();
    const fs::path work = fs::temp_directory_path() / "bench_player_render";
    fs::create_directories(work);
    const fs::path module = work / "module.mod";
    fs::copy_file(ModuleForComparison(), module, fs::copy_options::overwrite_existing);
    const std::string quoted = "'" + module.string() + "'";

    double ours_s = 0, openmpt_s = 0, xmp_s = 0;
    for (auto _ : state) {
        const double a = SecondsToRun("'" + ours + "' " + quoted + " --wav '" +
                                      (work / "ours.wav").string() + "'");
        const double b = SecondsToRun("openmpt123 --quiet --render --force " + quoted);
        const double c =
            SecondsToRun("xmp --quiet -o '" + (work / "xmp.wav").string() + "' " + quoted);
        if (a < 0 || b < 0 || c < 0) {
            state.SkipWithError("a player failed (are openmpt123 and xmp installed?)");
            break;
        }
        ours_s += a;
        openmpt_s += b;
        xmp_s += c;
        state.SetIterationTime(a);
    }
    state.counters["ours_s"]            = ours_s / static_cast<double>(state.iterations());
    state.counters["openmpt_over_ours"] = ours_s > 0 ? openmpt_s / ours_s : 0;
    state.counters["xmp_over_ours"]     = ours_s > 0 ? xmp_s / ours_s : 0;
    fs::remove_all(work);
}

} // namespace

BENCHMARK(ModuleTickWithPasses);
BENCHMARK(ModplayWavAgainstOtherPlayers)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
