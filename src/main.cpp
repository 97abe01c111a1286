// yuletide: options, the asset folder, the front ends, then the show.
#include "demo/demo.h"
#include "options.h"
#include "platform/host/asset_folder.h"
#include "platform/host/module_check.h"
#include "platform/host/session.h"
#include "player/player.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Both asset failures below return 2, the code the help text gives for a picture that cannot be
// found or opened.
constexpr int MissingAssetsExit = 2;  // as for a picture the show cannot open
constexpr int UsageExit         = 64; // EX_USAGE

// Hands the session the player's signed tick count as an unsigned value with the same bits.
uint32_t ReadPlayerTicks()
{
    return static_cast<uint32_t>(PlayerTicksNow());
}

} // namespace

int main(int argc, char** argv)
{
    ShowOptions options;
    std::string error;
    // Help and Version print and return 0 before any folder is chosen or session started.
    switch (ParseShowOptions(argc, argv, options, error)) {
    case OptionsOutcome::Help: std::fputs(ShowHelpText, stdout); return 0;
    case OptionsOutcome::Version: std::printf("yuletide %s\n", YULETIDE_VERSION); return 0;
    case OptionsOutcome::Bad:
        std::fprintf(stderr, "yuletide: %s\n", error.c_str());
        return UsageExit;
    case OptionsOutcome::Run: break;
    }
    options.session.ticks = ReadPlayerTicks;

    // With the error_code overload, current_path does not throw. On failure it returns an empty
    // path, so .current is then empty.
    std::error_code no_folder;
    const AssetChoice assets = ChooseAssetFolder({
        .named   = options.assets_dir,
        .current = std::filesystem::current_path(no_folder).string(),
        .data    = FolderBesideProgram(YULETIDE_DATA_FROM_PROGRAM),
        .built   = FolderBesideProgram("assets"),
    });
    if (assets.folder.empty()) {
        std::fprintf(stderr, "yuletide: %s\n", assets.problem.c_str());
        return MissingAssetsExit;
    }
    if (!EnterAssetFolder(assets.folder, options.session)) {
        return MissingAssetsExit;
    }

    // The || stops early, so a module that fails the check never starts a session. Both failures
    // exit with 1.
    if (!CheckShowModule(options.session) || !StartSession(options.session)) {
        return 1;
    }
    WarnAboutShowModule();
    const int code = RunSession(RunDemo);
    // RunSession's code is returned only if EndSession succeeds. Otherwise the exit code is 1.
    return EndSession() ? code : 1;
}
