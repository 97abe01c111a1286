/*
 * RecordingCard sits on the port bus between the player and a Gf1: it names each access in a short
 * text log, then passes it on to the chip. Timer and interrupt-controller ports are only logged.
 * The card remembers the last value written to base+103h, so data accesses at base+104h and
 * base+105h are logged with that register. ModuleBuilder keeps samples, a 128-entry order list and
 * packed pattern cells, and lays them out as MOD bytes that WriteFile or WriteTemporaryFile put in
 * a temporary file. PlayerTest resets the player and interrupts, puts the chip at 220h behind the
 * card, and Load loads a built module and then clears the log.
 */
#include "player_fixture.h"

#include "platform/dos.h"
#include "platform/interrupts.h"
#include "player/module.h"
#include "player/player.h"
#include "player/replay.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

// Formats `value` as upper-case hex, zero-padded to `digits`: Hex(3, 2) gives "03" and Hex(0x4E20,
// 4) gives "4E20". Sixteen bytes hold any 32-bit value at the widths used here.
std::string Hex(uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

} // namespace

RecordingCard::RecordingCard(Gf1& chip, bool timer_ports) : chip_(chip), timer_ports_(timer_ports)
{}

bool RecordingCard::ClaimsPort(uint16_t port) const
{
    // 20h, 40h and 43h are claimed only when the card was built with timer_ports. Every other port
    // is claimed exactly when the chip claims it, so a chip moved to another base leaves the
    // player's writes unclaimed.
    if (timer_ports_ && (port == 0x20 || port == 0x40 || port == 0x43)) {
        return true;
    }
    return chip_.ClaimsPort(port);
}

void RecordingCard::Note(std::string entry)
{
    log_.push_back(std::move(entry));
}

void RecordingCard::WritePort8(uint16_t port, uint8_t value)
{
    const uint16_t base = chip_.BasePort();
    // Writes to 20h, 40h and 43h are logged and return early, so they never reach the chip.
    if (port == 0x20) {
        Note("eoi");
        return;
    }
    if (port == 0x40 || port == 0x43) {
        Note((port == 0x40 ? "pit40 " : "pit43 ") + Hex(value, 2));
        return;
    }
    // The register select is stored for the later w8/w16/r8/r16 entries and forwarded, but it gets
    // no log entry of its own.
    if (port == base + 0x103) {
        selected_register_ = value;
    } else if (port == base + 0x102) {
        Note("voice " + std::to_string(value));
    } else if (port == base + 0x105) {
        Note("w8 " + Hex(selected_register_, 2) + " " + Hex(value, 2));
    } else if (port == base) {
        Note("mix " + Hex(value, 2));
    } else if (port == base + 0x107) {
        Note("poke " + Hex(value, 2));
    } else {
        Note("out8 " + Hex(port, 3) + " " + Hex(value, 2));
    }
    // Each write that gets this far, logged or not, is forwarded, so the chip's state follows the
    // player's writes.
    chip_.WritePort8(port, value);
}

uint8_t RecordingCard::ReadPort8(uint16_t port)
{
    const uint16_t base = chip_.BasePort();
    // Base-port reads are logged one by one as "mixread". Log folds each run of six of them into
    // "delay".
    if (port == base) {
        Note("mixread");
    } else if (port == base + 6) {
        Note("irq");
    } else if (port == base + 0x105) {
        Note("r8 " + Hex(selected_register_, 2));
    } else {
        Note("in8 " + Hex(port, 3));
    }
    return chip_.ReadPort8(port);
}

void RecordingCard::WritePort16(uint16_t port, uint16_t value)
{
    if (port == chip_.BasePort() + 0x104) {
        Note("w16 " + Hex(selected_register_, 2) + " " + Hex(value, 4));
    } else {
        Note("out16 " + Hex(port, 3) + " " + Hex(value, 4));
    }
    chip_.WritePort16(port, value);
}

uint16_t RecordingCard::ReadPort16(uint16_t port)
{
    if (port == chip_.BasePort() + 0x104) {
        Note("r16 " + Hex(selected_register_, 2));
    } else {
        Note("in16 " + Hex(port, 3));
    }
    return chip_.ReadPort16(port);
}

std::vector<std::string> RecordingCard::Log() const
{
    // Folds from left to right. A "mixread" that starts six in a row becomes one "delay", and i
    // skips the other five (i += 5 plus the loop's ++i). Seven reads in a row give "delay",
    // "mixread"; five give five "mixread" entries. The check i + 6 <= size keeps the all_of range
    // inside the log.
    std::vector<std::string> folded;
    for (size_t i = 0; i < log_.size(); ++i) {
        if (log_[i] == "mixread" && i + 6 <= log_.size() &&
            std::all_of(log_.begin() + static_cast<long>(i),
                        log_.begin() + static_cast<long>(i + 6),
                        [](const std::string& entry) { return entry == "mixread"; })) {
            folded.push_back("delay");
            i += 5;
        } else {
            folded.push_back(log_[i]);
        }
    }
    return folded;
}

void RecordingCard::Clear()
{
    log_.clear();
}

// An empty signature makes 15 samples, any other makes 31. Orders start as 128 zeros. Pattern 0
// starts blank at 64 rows × channels × 4 bytes: 1024 bytes for 4 channels.
ModuleBuilder::ModuleBuilder(std::string signature, int channels)
    : signature_(std::move(signature)), channels_(channels),
      sample_count_(signature_.empty() ? 15 : 31), samples_(static_cast<size_t>(sample_count_)),
      orders_(128, 0), patterns_(1, std::vector<uint8_t>(static_cast<size_t>(64 * channels * 4), 0))
{}

void ModuleBuilder::SetSample(int number, TestSample sample)
{
    // Samples are numbered from 1. at() throws std::out_of_range for a number outside
    // 1..sample_count_.
    samples_.at(static_cast<size_t>(number - 1)) = std::move(sample);
}

void ModuleBuilder::SetOrders(std::vector<uint8_t> orders, int song_length, uint8_t restart)
{
    // All 128 entries are cleared first, so orders from an earlier call do not survive past the
    // new list.
    std::fill(orders_.begin(), orders_.end(), 0);
    for (size_t i = 0; i < orders.size(); ++i) {
        SetOrder(static_cast<int>(i), orders[i]);
    }
    // A negative song_length takes the count of given orders: {0, 1, 2} with -1 gives 3.
    song_length_ = song_length < 0 ? static_cast<int>(orders.size()) : song_length;
    restart_     = restart;
}

void ModuleBuilder::SetOrder(int position, uint8_t pattern)
{
    orders_.at(static_cast<size_t>(position)) = pattern;
    // Grows the pattern list so that every pattern named in the orders exists. Ordering pattern 2
    // makes three patterns, the new ones blank.
    while (patterns_.size() <= pattern) {
        patterns_.emplace_back(static_cast<size_t>(64 * channels_ * 4), 0);
    }
}

void ModuleBuilder::SetCell(int pattern,
                            int row,
                            int channel,
                            int sample,
                            uint16_t period,
                            uint8_t effect,
                            uint8_t parameter)
{
    // A cell in a pattern not yet made creates that pattern and all before it as blank ones.
    while (patterns_.size() <= static_cast<size_t>(pattern)) {
        patterns_.emplace_back(static_cast<size_t>(64 * channels_ * 4), 0);
    }
    uint8_t* cell = &patterns_[static_cast<size_t>(pattern)]
                              [static_cast<size_t>((row * channels_ + channel) * 4)];
    // The sample number is split across the cell. Its high nibble sits above period bits 8–11 in
    // byte 0, and its low nibble sits above the effect in byte 2. Sample 2, period 428 (1ACh),
    // effect C, parameter 20h give 01 AC 2C 20.
    cell[0] = static_cast<uint8_t>((sample & 0xF0) | ((period >> 8) & 0x0F));
    cell[1] = static_cast<uint8_t>(period & 0xFF);
    cell[2] = static_cast<uint8_t>(((sample & 0x0F) << 4) | (effect & 0x0F));
    cell[3] = parameter;
}

std::vector<uint8_t> ModuleBuilder::Bytes() const
{
    // Twenty 'T' bytes fill the song name. Each sample header then takes 30 bytes: 22 blank name
    // bytes, length, finetune, volume, loop start and loop length. put16 writes the 16-bit fields
    // high byte first.
    std::vector<uint8_t> bytes(20, 'T');
    auto put16 = [&bytes](uint32_t value) {
        bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
        bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    };
    for (const TestSample& sample : samples_) {
        bytes.insert(bytes.end(), 22, 0);
        put16(sample.words >= 0 ? static_cast<uint32_t>(sample.words)
                                : static_cast<uint32_t>(sample.data.size() / 2));
        bytes.push_back(sample.finetune);
        bytes.push_back(sample.volume);
        put16(sample.loop_start);
        put16(sample.loop_length);
    }
    // Song length, restart and all 128 orders follow the headers. The signature comes next; an
    // empty one writes nothing, which gives the 15-sample layout.
    bytes.push_back(static_cast<uint8_t>(song_length_));
    bytes.push_back(restart_);
    bytes.insert(bytes.end(), orders_.begin(), orders_.end());
    bytes.insert(bytes.end(), signature_.begin(), signature_.end());
    // Patterns up to the highest order entry; the loader reads exactly that many.
    const size_t count = 1u + *std::max_element(orders_.begin(), orders_.end());
    // A pattern named in the orders but never filled is written as zeros, so the file always holds
    // `count` full patterns.
    for (size_t p = 0; p < count; ++p) {
        if (p < patterns_.size()) {
            bytes.insert(bytes.end(), patterns_[p].begin(), patterns_[p].end());
        } else {
            bytes.insert(bytes.end(), static_cast<size_t>(64 * channels_ * 4), 0);
        }
    }
    // Sample data follow the patterns in sample order, each as its raw signed bytes.
    for (const TestSample& sample : samples_) {
        for (int8_t value : sample.data) {
            bytes.push_back(static_cast<uint8_t>(value));
        }
    }
    return bytes;
}

std::string ModuleBuilder::WriteFile(size_t keep) const
{
    std::vector<uint8_t> bytes = Bytes();
    // Cuts the file to its first `keep` bytes to make truncated modules. The default SIZE_MAX
    // keeps all of it.
    bytes.resize(std::min(keep, bytes.size()));
    return WriteTemporaryFile(bytes);
}

std::string WriteTemporaryFile(const std::vector<uint8_t>& bytes)
{
    // The process id and a shared atomic counter make each name distinct within a run and between
    // test processes. Callers remove the file.
    static std::atomic<int> counter{0};
    const std::string name = ::testing::TempDir() + "player_test_" + std::to_string(::getpid()) +
                             "_" + std::to_string(counter++) + ".mod";
    std::ofstream file(name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return name;
}

void PlayerTest::SetUp()
{
    ResetPlayer();
    ResetInterrupts();
    // Called with 0 here and again in TearDown, so each test starts and ends with the same
    // allocation setting.
    DosLimitAllocations(0);
    // The base is set before the card is attached, because the card's claim on ports follows the
    // chip's base.
    chip.SetBasePort(0x220);
    AttachPortDevice(&card);
}

void PlayerTest::TearDown()
{
    // Playback is stopped while the card is still attached, so the stop's port writes still reach
    // the chip. Only then are the player reset and the card detached.
    if (PlayerPlaying) {
        PlayerStop();
    }
    ResetPlayer();
    DetachPortDevice(&card);
    DosLimitAllocations(0);
}

void PlayerTest::Load(const ModuleBuilder& module)
{
    PlayerReset();
    const std::string name = module.WriteFile();
    // On failure, ASSERT_EQ returns from Load, and the file is left on disk.
    ASSERT_EQ(ModLoad(name.c_str()), ModLoaded);
    std::remove(name.c_str());
    // The log is cleared so a test sees only the writes made after the load.
    card.Clear();
}

void PlayerTest::RunTick()
{
    // Runs in the order given in the header: the module tick first, then the ramp-down pass, then
    // the voice pass.
    ModuleTick();
    RampDownPass();
    VoicePass();
}

void PlayerTest::RunTicks(int count)
{
    for (int i = 0; i < count; ++i) {
        RunTick();
    }
}
