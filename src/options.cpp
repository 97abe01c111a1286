/*
 * Turns the command line into ShowOptions. Each argument is matched by name against the Rules
 * table, whose rows say whether the option takes a value and which setter checks and stores it.
 * ParseShowOptions walks argv once and stops at the first unknown option, bad value, Help or
 * Version, building the error text from the row's value_name and value_rule. After the walk, a run
 * that writes only a wav file turns the window off. ShowHelpText is the text main prints for
 * --help.
 */
#include "options.h"

#include "platform/host/option_values.h"

#include <string_view>

// The options are listed here by hand, apart from Rules, so a row added there needs its own line
// here too. The exit codes named at the end are the ones main returns: 64, 2 and 1.
const char ShowHelpText[] =
    "Usage: yuletide [OPTION]...\n"
    "A self-running Christmas demo for a VGA PC with a Gravis UltraSound.\n"
    "It reads 1apple0.pcx, 1apple1.pcx, kv8logo.pcx, tavin.pcx and fun2.mod from the\n"
    "current folder when the four pictures are there, otherwise from the installed data\n"
    "folder (../share/yuletide beside the program's folder), or from the folder --assets\n"
    "names. A left click cuts every remaining scene short.\n"
    "\n"
    "  --fullscreen         start in desktop fullscreen (Alt+Enter or F11 toggles)\n"
    "  --scale N            open an N*320 x N*240 window (N*200 high with --square-pixels)\n"
    "  --square-pixels      show 320 x 200 with square pixels instead of at 4:3\n"
    "  --no-vsync           present frames at once instead of in step with the display\n"
    "  --sound card|clean   the card's own output (default), or a band-limited 48 kHz mix\n"
    "  --assets DIR         read the pictures and the music from DIR\n"
    "  --record DIR         render offline: DIR/000001.png ... per retrace, frames.tsv, audio.wav\n"
    "  --video FILE         render offline into a video file through ffmpeg\n"
    "  --wav FILE           render offline, writing only the sound\n"
    "  --click-at SECONDS   press the left button at that machine time\n"
    "  --help               show this help and exit\n"
    "  --version            show the version and exit\n"
    "Every option with a value also takes the form --name=value.\n"
    "\n"
    "Exit codes: 0 after the show, 1 when no display or recorder can be opened (or, offline\n"
    "without --click-at, the music cannot be opened),\n"
    "2 when a picture cannot be found or opened, 64 for a bad option, a run-time error\n"
    "number otherwise.\n";

namespace {

// Checks `value` and stores it in `options`; false when the value is not one the option takes.
// Switches are called with an empty value.
using ApplyOption = bool (*)(ShowOptions& options, const std::string& value);

// A row with a null value_name is a switch. ParseShowOptions reads value_name and value_rule only
// for rows with a value, and calls apply only for rows whose outcome is Run.
struct OptionRule {
    const char* name;       // as typed, with its two dashes
    const char* value_name; // how help and errors name its value; nullptr for a switch
    const char* value_rule; // what a good value is, for the error line
    OptionsOutcome outcome; // Help and Version end the reading
    ApplyOption apply;
};

bool SetScale(ShowOptions& options, const std::string& value)
{
    return ParseScale(value.c_str(), options.session.scale);
}

bool SetClickAt(ShowOptions& options, const std::string& value)
{
    return ParseClickAtSeconds(value.c_str(), options.session.click_at_seconds);
}

// Only these two exact words pass, case included, so 'Card' is refused. Both leave clean_sound
// set, either way.
bool SetSound(ShowOptions& options, const std::string& value)
{
    if (value != "card" && value != "clean") {
        return false;
    }
    options.session.clean_sound = value == "clean";
    return true;
}

// A switch gets an empty value from ParseShowOptions and ignores it.
bool SetFullscreen(ShowOptions& options, const std::string&)
{
    options.session.fullscreen = true;
    return true;
}

bool SetSquarePixels(ShowOptions& options, const std::string&)
{
    options.session.square_pixels = true;
    return true;
}

bool SetNoVsync(ShowOptions& options, const std::string&)
{
    options.session.vsync = false;
    return true;
}

// Names of files and folders: any text but the empty one.
bool SetPath(std::string& target, const std::string& value)
{
    // Refuses an empty value, as in '--assets=', since an empty folder or file name could not be
    // told apart from an option left unset.
    if (value.empty()) {
        return false;
    }
    target = value;
    return true;
}

bool SetAssets(ShowOptions& options, const std::string& value)
{
    return SetPath(options.assets_dir, value);
}

bool SetRecord(ShowOptions& options, const std::string& value)
{
    return SetPath(options.session.record_dir, value);
}

bool SetVideo(ShowOptions& options, const std::string& value)
{
    return SetPath(options.session.video_file, value);
}

bool SetWav(ShowOptions& options, const std::string& value)
{
    return SetPath(options.session.wav_file, value);
}

// Short names for the outcome column of the table below.
constexpr OptionsOutcome Run     = OptionsOutcome::Run;
constexpr OptionsOutcome Help    = OptionsOutcome::Help;
constexpr OptionsOutcome Version = OptionsOutcome::Version;

// Each row: the name, how its value is written (nullptr for a switch), what a good value is,
// what the option does to the reading, and where its value is checked and stored.
constexpr OptionRule Rules[] = {
    {         "--help",      nullptr,                                           nullptr,    Help,         nullptr},
    {      "--version",      nullptr,                                           nullptr, Version,         nullptr},
    {   "--fullscreen",      nullptr,                                           nullptr,     Run,   SetFullscreen},
    {"--square-pixels",      nullptr,                                           nullptr,     Run, SetSquarePixels},
    {     "--no-vsync",      nullptr,                                           nullptr,     Run,      SetNoVsync},
    {        "--scale",          "N",                     "a whole number from 1 to 16",     Run,        SetScale},
    {     "--click-at",    "SECONDS", "finite seconds within the machine clock's range",     Run,      SetClickAt},
    {        "--sound", "card|clean",                                  "one of the two",     Run,        SetSound},
    {       "--assets",        "DIR",                                        "a folder",     Run,       SetAssets},
    {       "--record",        "DIR",                                        "a folder",     Run,       SetRecord},
    {        "--video",       "FILE",                                     "a file name",     Run,        SetVideo},
    {          "--wav",       "FILE",                                     "a file name",     Run,          SetWav},
};

// A linear search with exact comparison, dashes included, so '-h' and a prefix such as '--scal'
// are unknown and make the reading fail.
const OptionRule* FindRule(std::string_view name)
{
    for (const OptionRule& rule : Rules) {
        if (name == rule.name) {
            return &rule;
        }
    }
    return nullptr;
}

// Only for rows with a value: on a switch, value_name and value_rule are null and cannot be
// appended. For --scale this gives '--scale needs N, a whole number from 1 to 16'.
std::string NeedsValue(const OptionRule& rule)
{
    return std::string(rule.name) + " needs " + rule.value_name + ", " + rule.value_rule;
}

} // namespace

OptionsOutcome
ParseShowOptions(int argc, const char* const* argv, ShowOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg   = argv[i];
        // Only an argument starting with '--' is split, and only at its first '='. So '--scale=3'
        // gives the name '--scale' and the value '3', and '--assets=a=b' gives the value 'a=b'.
        // '-x=1' keeps its whole text as the name.
        const size_t equals          = arg.starts_with("--") ? arg.find('=') : arg.npos;
        const std::string_view name  = arg.substr(0, equals);
        const bool value_attached    = equals != arg.npos;
        const OptionRule* const rule = FindRule(name);
        if (rule == nullptr) {
            error = "unknown option '" + std::string(name) + "' (try --help)";
            return OptionsOutcome::Bad;
        }
        if (rule->value_name == nullptr) {
            if (value_attached) {
                error = std::string(rule->name) + " takes no value (try --help)";
                return OptionsOutcome::Bad;
            }
            // Help and Version return at once, so no argument after them is read. An error in an
            // argument before them has already ended the reading, so '--bogus --help' is Bad.
            if (rule->outcome != OptionsOutcome::Run) {
                return rule->outcome;
            }
            rule->apply(options, std::string());
            continue;
        }
        // The value is either attached after '=' or taken from the next argument. If no argument
        // is left, the option ended the line.
        if (!value_attached && i + 1 >= argc) {
            error = NeedsValue(*rule) + " (try --help)";
            return OptionsOutcome::Bad;
        }
        // argv[++i] consumes the next argument even when it starts with '--', so '--assets --help'
        // names the folder '--help' and does not show help.
        const std::string value(value_attached ? arg.substr(equals + 1) : argv[++i]);
        if (!rule->apply(options, value)) {
            error = NeedsValue(*rule) + ", not '" + value + "' (try --help)";
            return OptionsOutcome::Bad;
        }
    }
    SessionOptions& session = options.session;
    // Only --wav, with neither --record nor --video, turns the window off. With --record or
    // --video, window keeps the value it already held.
    if (!session.wav_file.empty() && session.record_dir.empty() && session.video_file.empty()) {
        session.window = false;
    }
    return OptionsOutcome::Run;
}
