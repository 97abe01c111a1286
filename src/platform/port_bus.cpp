#include "platform/port_bus.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace {

constexpr int MaxDevices = 16;
// PC devices decode the low 10 address bits; their ports are looked up in a table, the rest (a
// test device's) by asking every device.
constexpr size_t TablePorts = 0x400;

struct PortBus {
    std::array<PortDevice*, MaxDevices> devices{};
    int count = 0;
    // The device that answered each port when the table was last filled, or null.
    std::array<PortDevice*, TablePorts> answers{};
};

PortBus bus;

PortDevice* AskEveryDevice(uint16_t port)
{
    for (int i = bus.count - 1; i >= 0; --i) {
        if (bus.devices[static_cast<size_t>(i)]->ClaimsPort(port)) {
            return bus.devices[static_cast<size_t>(i)];
        }
    }
    return nullptr;
}

void FillAnswers()
{
    for (size_t port = 0; port < TablePorts; ++port) {
        bus.answers[port] = AskEveryDevice(static_cast<uint16_t>(port));
    }
}

// One table look-up and one question to the device found. A device that stopped claiming the
// port (moved while attached) is noticed here, and so is a port nobody claimed; only a device
// moving over another one's port needs PortDevicesMoved.
PortDevice* DeviceAt(uint16_t port)
{
    if (port < TablePorts) {
        PortDevice* device = bus.answers[port];
        if (device != nullptr && device->ClaimsPort(port)) {
            return device;
        }
        device            = AskEveryDevice(port);
        bus.answers[port] = device;
        return device;
    }
    return AskEveryDevice(port);
}

} // namespace

void PortDevice::WritePort16(uint16_t port, uint16_t value)
{
    WritePort8(port, static_cast<uint8_t>(value & 0xFF));
    WritePort8(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

uint16_t PortDevice::ReadPort16(uint16_t port)
{
    const uint8_t low = ReadPort8(port);
    return static_cast<uint16_t>(low | (ReadPort8(static_cast<uint16_t>(port + 1)) << 8));
}

void AttachPortDevice(PortDevice* device)
{
    assert(bus.count < MaxDevices);
    bus.devices[static_cast<size_t>(bus.count++)] = device;
    FillAnswers();
}

void DetachPortDevice(PortDevice* device)
{
    auto* end = bus.devices.begin() + bus.count;
    auto* it  = std::find(bus.devices.begin(), end, device);
    if (it != end) {
        std::copy(it + 1, end, it);
        --bus.count;
    }
    FillAnswers();
}

void PortDevicesMoved()
{
    FillAnswers();
}

void PortOut8(uint16_t port, uint8_t value)
{
    if (PortDevice* device = DeviceAt(port)) {
        device->WritePort8(port, value);
    }
}

void PortOut16(uint16_t port, uint16_t value)
{
    if (PortDevice* device = DeviceAt(port)) {
        device->WritePort16(port, value);
    }
}

uint8_t PortIn8(uint16_t port)
{
    PortDevice* device = DeviceAt(port);
    return device ? device->ReadPort8(port) : 0xFF;
}

uint16_t PortIn16(uint16_t port)
{
    PortDevice* device = DeviceAt(port);
    return device ? device->ReadPort16(port) : 0xFFFF;
}
