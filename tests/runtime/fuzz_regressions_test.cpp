// Every input in fuzz/regressions/ (edge cases and the inputs of faults the fuzzers found) goes
// through the loaders as the program uses them; the sanitizer build runs these too.
#include "gfx/pcx.h"
#include "gfx/screen.h"
#include "platform/machine.h"
#include "player/player.h"
#include "support/machine_fixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> Inputs(const char* kind)
{
    std::vector<fs::path> inputs;
    for (const auto& entry :
         fs::directory_iterator(fs::path(YULETIDE_SOURCE_DIR) / "fuzz" / "regressions" / kind)) {
        inputs.push_back(entry.path());
    }
    return inputs;
}

class FuzzRegressions : public MachineFixture {};

} // namespace

TEST_F(FuzzRegressions, ModulesLoadAndPlayOnTheTimer)
{
    const std::vector<fs::path> inputs = Inputs("module");
    ASSERT_FALSE(inputs.empty());
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        ResetPlayer();
        PlayerReadSettings();
        PlayerReset();
        PlayerLoad(input.string());
        PlayerStart();
        ForegroundWaitUntil(ForegroundNow() + MachineTimeFromSeconds(0.5));
        PlayerStop();
        PlayerReset();
    }
}

TEST_F(FuzzRegressions, PicturesLoadThroughTheFileLayerAndDecodeExactly)
{
    const std::vector<fs::path> inputs = Inputs("picture");
    ASSERT_FALSE(inputs.empty());
    Palette palette{};
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        LoadPcxPicture(input.string(), WorkScreen, BackdropScreen, palette);
        // An exact-size copy: a read past the file's end is caught by the sanitizer build.
        std::ifstream file(input, std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        DecodePcxPicture(bytes.data(), static_cast<int32_t>(bytes.size()), WorkScreen, palette);
    }
}
