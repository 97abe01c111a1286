// The show's command line: a table of options searched by name, each with its own value check.
// Called once by main, before anything else runs.
#pragma once

#include "platform/host/session.h"

#include <string>

struct ShowOptions {
    SessionOptions session; // everything the front ends take
    std::string assets_dir; // --assets: the folder holding the pictures and the music
};

enum class OptionsOutcome {
    Run,     // options read: start the show
    Help,    // --help: print ShowHelpText and exit 0
    Version, // --version: print the version and exit 0
    Bad,     // an unknown option or a bad value: `error` says which
};

// Reads argv[1..argc-1]. Every option is written "--name", "--name value" or "--name=value"; a
// later option overrides an earlier one. --help and --version end the reading where they stand.
// On Bad, `error` holds one sentence for standard error (no program name, no newline).
OptionsOutcome
ParseShowOptions(int argc, const char* const* argv, ShowOptions& options, std::string& error);

extern const char ShowHelpText[];
