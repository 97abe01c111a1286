/*
 * Picks the folder that holds the show's four pictures and makes it the current folder.
 * ChooseAssetFolder tries a named folder alone when one is given. Otherwise it tries the starting
 * folder and then the installed data folder, and builds a one-sentence problem when none holds all
 * four. FolderBesideProgram gives a path relative to the running program. EnterAssetFolder must
 * make the output paths absolute before it changes folder.
 */
#include "platform/host/asset_folder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Only these four files decide whether a folder is chosen; nothing else in the folder is looked
// at.
constexpr const char* Pictures[] = {"1apple0.pcx", "1apple1.pcx", "kv8logo.pcx", "tavin.pcx"};

// The pictures `folder` lacks, as "a, b"; empty when it holds all four.
std::string MissingPictures(const std::string& folder)
{
    std::string missing;
    for (const char* picture : Pictures) {
        // With an error_code, a failing exists (no permission, say) returns false, so the picture
        // counts as missing instead of throwing.
        std::error_code error;
        if (!fs::exists(fs::path(folder) / picture, error)) {
            // Names are joined with ", ": with 1apple0.pcx and tavin.pcx absent the result is
            // "1apple0.pcx, tavin.pcx".
            missing += (missing.empty() ? "" : ", ") + std::string(picture);
        }
    }
    return missing;
}

std::string Quoted(const std::string& path)
{
    return "'" + path + "'";
}

} // namespace

AssetChoice ChooseAssetFolder(const AssetPlaces& places)
{
    AssetChoice choice;
    // A named folder is final: the other places are never tried, even when it lacks pictures.
    if (!places.named.empty()) {
        const std::string missing = MissingPictures(places.named);
        if (missing.empty()) {
            choice.folder = places.named;
        } else {
            choice.problem =
                "no " + missing + " in " + Quoted(places.named) + ", the --assets folder";
        }
        return choice;
    }
    // This list is kept for the message even though the data folder is tried next.
    const std::string missing = MissingPictures(places.current);
    if (missing.empty()) {
        choice.folder = places.current;
        return choice;
    }
    // An empty data path is skipped, since joined with a picture name it would test the current
    // folder again.
    if (!places.data.empty() && MissingPictures(places.data).empty()) {
        choice.folder = places.data;
        return choice;
    }
    choice.problem = "no " + missing + " in the current folder";
    if (!places.data.empty()) {
        choice.problem += " and no installed pictures in " + Quoted(places.data);
    }
    choice.problem += "; name the folder that holds them with --assets DIR";
    // The build folder is only ever suggested, and only when it really holds all four pictures.
    if (!places.built.empty() && MissingPictures(places.built).empty()) {
        choice.problem += ", e.g. --assets " + Quoted(places.built);
    }
    return choice;
}

std::string FolderBesideProgram(const char* relative)
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::string();
    }
    // For program /opt/x/bin/show and "../share", lexically_normal folds /opt/x/bin/../share to
    // /opt/x/share.
    return (program.parent_path() / relative).lexically_normal().string();
}

bool EnterAssetFolder(const std::string& folder, SessionOptions& options)
{
    std::error_code error;
    // A relative output path would be read from the asset folder once that is current, so each
    // path is resolved first.
    for (std::string* path : {&options.record_dir, &options.video_file, &options.wav_file}) {
        if (!path->empty()) {
            *path = fs::absolute(*path, error).string();
        }
        if (error) {
            std::fprintf(stderr,
                         "yuletide: cannot tell where '%s' is: %s\n",
                         path->c_str(),
                         error.message().c_str());
            return false;
        }
    }
    // Entered only after every output path is absolute.
    fs::current_path(folder, error);
    if (error) {
        std::fprintf(
            stderr, "yuletide: cannot enter '%s': %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    return true;
}
