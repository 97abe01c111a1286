// Port dispatch: every IN and OUT of the program (the loader uploads every sample byte through
// the GF1's ports) finds its device on the bus. The cost must not grow with the devices attached
// below the one that answers.
#include "platform/port_bus.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

class Sink final : public PortDevice {
  public:
    explicit Sink(uint16_t base) : base_(base) {}
    bool ClaimsPort(uint16_t port) const override
    {
        return port >= base_ && port < base_ + 8;
    }
    void WritePort8(uint16_t, uint8_t value) override
    {
        last_ = value;
    }
    uint8_t ReadPort8(uint16_t) override
    {
        return last_;
    }

  private:
    uint16_t base_;
    uint8_t last_ = 0;
};

// OUTs to the first attached device, with `range(0)` more devices attached over it.
void OutBelowOthers(benchmark::State& state)
{
    std::vector<std::unique_ptr<Sink>> devices;
    for (int i = 0; i <= state.range(0); ++i) {
        devices.push_back(std::make_unique<Sink>(static_cast<uint16_t>(0x200 + 16 * i)));
        AttachPortDevice(devices.back().get());
    }
    uint8_t value = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1024; ++i) {
            PortOut8(0x207, value++);
        }
        benchmark::DoNotOptimize(PortIn8(0x207));
    }
    state.SetItemsProcessed(state.iterations() * 1025);
    for (auto& device : devices) {
        DetachPortDevice(device.get());
    }
}

} // namespace

BENCHMARK(OutBelowOthers)->Arg(0)->Arg(4)->Arg(12);
