// Where the show finds its pictures and music. The show opens them by bare name, as from the
// folder it was started in; main picks the folder before the show starts and makes it current.
#pragma once

#include "platform/host/session.h"

#include <string>

// The places worth looking in, in the order they are tried.
struct AssetPlaces {
    std::string named{};   // --assets DIR: the only place looked in when set
    std::string current{}; // the folder the program was started in
    std::string data{};    // the installed data folder (empty when unknown)
    std::string built{};   // where a build makes the assets: only named in the hint
};

struct AssetChoice {
    std::string folder;  // the folder holding the four pictures; empty when none does
    std::string problem; // then one sentence: what is missing where, and how to name a folder
};

// The first of places.named (when set), places.current and places.data that holds the four
// pictures. The module is not looked for: without it the show runs silent.
AssetChoice ChooseAssetFolder(const AssetPlaces& places);

// The folder `relative` names from the folder of the running program (found through
// /proc/self/exe, so a moved installation still finds its own data); empty when unknown.
std::string FolderBesideProgram(const char* relative);

// Makes the output paths in `options` absolute, so that they stay relative to the folder the user
// started in, then makes `folder` the current folder. False, after one line on standard error,
// when the folder cannot be entered.
bool EnterAssetFolder(const std::string& folder, SessionOptions& options);
