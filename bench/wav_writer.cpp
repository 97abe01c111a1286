// WavWriter throughput: the offline renderers (--wav, --record, yuletide-modplay --wav) hand it
// the card's sound a few hundred frames at a time; it must convert and write in large blocks so
// that the writer is never what an offline run waits for.
#include "platform/host/wav_writer.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <vector>

namespace {

// One second of 44.1 kHz sound in pieces of `piece` frames, as the machine delivers it.
void WriteOneSecond(benchmark::State& state)
{
    const auto piece = static_cast<size_t>(state.range(0));
    const std::string path =
        (std::filesystem::temp_directory_path() / "bench_wav_writer.wav").string();
    std::vector<float> sound(2 * piece);
    for (size_t i = 0; i < sound.size(); ++i) {
        sound[i] = static_cast<float>(i % 200) / 100.0f - 1.0f;
    }
    for (auto _ : state) {
        WavWriter wav;
        wav.Open(path);
        wav.SetRate(44100);
        for (size_t done = 0; done < 44100; done += piece) {
            wav.Write(sound.data(), piece);
        }
        wav.Close();
    }
    state.SetItemsProcessed(state.iterations() * 44100);
    std::filesystem::remove(path);
}

} // namespace

BENCHMARK(WriteOneSecond)->Arg(32)->Arg(735)->Arg(4096)->Unit(benchmark::kMillisecond);
