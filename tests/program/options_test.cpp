/*
 * Tests how ParseShowOptions reads the command line, and that ShowHelpText names every option.
 * Parse turns a space-separated string into an argv with the program name in front. It keeps the
 * outcome, the filled options and the error text together. Fields prints every settable option as
 * name=value words, so one string covers them all. The cases check where each option's value
 * lands, the defaults, the exact error wording, and that --help and --version stop the reading
 * where they stand.
 */
#include "options.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The whole result of one call: the outcome, the options it filled and the error text it wrote.
struct Parsed {
    OptionsOutcome outcome;
    ShowOptions options;
    std::string error;
};

// `arguments` split at spaces, as a shell would split them.
Parsed Parse(const std::string& arguments)
{
    std::vector<std::string> words;
    std::istringstream stream(arguments);
    // Extraction skips runs of spaces, so an empty string gives no words and argc is 1.
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    // argv holds pointers into the strings in words, so words must outlive it; words is not
    // changed after the loop above, so those pointers stay valid for the call.
    std::vector<const char*> argv = {"yuletide"};
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    Parsed parsed;
    parsed.outcome =
        ParseShowOptions(static_cast<int>(argv.size()), argv.data(), parsed.options, parsed.error);
    return parsed;
}

// Every field the options can set, as "name=value" words.
std::string Fields(const ShowOptions& options)
{
    const SessionOptions& s = options.session;
    std::ostringstream text;
    // Booleans stream as 0 and 1, and an empty string leaves nothing after the '=', as "assets="
    // in the defaults test shows.
    text << "fullscreen=" << s.fullscreen << " square=" << s.square_pixels << " vsync=" << s.vsync
         << " scale=" << s.scale << " click=" << s.click_at_seconds << " clean=" << s.clean_sound
         << " assets=" << options.assets_dir << " record=" << s.record_dir
         << " video=" << s.video_file << " wav=" << s.wav_file << " window=" << s.window;
    return text.str();
}

} // namespace

TEST(ParseShowOptions, EachOptionReachesItsField)
{
    struct Case {
        const char* arguments;
        const char* field;
    };
    // The window stays for everything but the sound alone; a value is a value, dashes or not.
    const Case cases[] = {
        {              "--fullscreen", "fullscreen=1"},
        {           "--square-pixels",     "square=1"},
        {                "--no-vsync",      "vsync=0"},
        {                 "--scale 3",      "scale=3"},
        {                "--scale=16",     "scale=16"},
        {            "--click-at 2.5",    "click=2.5"},
        {              "--click-at=0",      "click=0"},
        {             "--sound clean",      "clean=1"},
        {"--sound=clean --sound=card",      "clean=0"},
        {             "--assets pics",  "assets=pics"},
        {              "--assets=a=b",   "assets=a=b"},
        {              "--record out",   "record=out"},
        {             "--video=a.mkv",  "video=a.mkv"},
        {             "--wav --scale",  "wav=--scale"},
        {               "--wav a.wav",     "window=0"},
        {    "--wav=a.wav --record r",     "window=1"},
        { "--video a.mkv --wav a.wav",     "window=1"},
    };
    for (const Case& c : cases) {
        const Parsed parsed = Parse(c.arguments);
        // The error text is printed on failure, so a refused case shows why it was refused.
        EXPECT_EQ(parsed.outcome, OptionsOutcome::Run) << c.arguments << ": " << parsed.error;
        const std::string fields = Fields(parsed.options);
        // Padding both sides with a space makes the search match whole words only: " scale=1 " is
        // not found in " scale=16 ".
        EXPECT_NE((" " + fields + " ").find(" " + std::string(c.field) + " "), std::string::npos)
            << c.arguments << " gave " << fields;
    }
}

TEST(ParseShowOptions, DefaultsWithoutArguments)
{
    // An empty string yields only the program name, so every field keeps the value a run gets with
    // no options, such as click=-1 and scale=0.
    const Parsed parsed = Parse("");
    EXPECT_EQ(parsed.outcome, OptionsOutcome::Run);
    EXPECT_EQ(Fields(parsed.options),
              "fullscreen=0 square=0 vsync=1 scale=0 click=-1 clean=0 assets= record= video= wav= "
              "window=1");
}

TEST(ParseShowOptions, BadValuesNameTheOptionItsValueAndTheRule)
{
    struct Case {
        const char* option;
        const char* value;
    };
    const Case cases[] = {
        {   "--scale",    "x"},
        {   "--scale",    "0"},
        {   "--scale",   "17"},
        {   "--scale",  "1.5"},
        {   "--scale",  "nan"},
        {   "--scale",     ""},
        {"--click-at",   "-1"},
        {"--click-at",  "nan"},
        {   "--sound", "loud"},
        {  "--record",     ""},
        {  "--assets",     ""},
        {   "--video",     ""},
        {     "--wav",     ""},
    };
    for (const Case& c : cases) {
        // The joined form is always used, so an empty value still reaches the parser as "--scale="
        // rather than vanishing when the string is split at spaces.
        const std::string argument = std::string(c.option) + "=" + c.value;
        const Parsed parsed        = Parse(argument);
        EXPECT_EQ(parsed.outcome, OptionsOutcome::Bad) << argument;
        // rfind from position 0 can only match at the start, so this is a starts-with test: for
        // --scale the error must begin "--scale needs ".
        EXPECT_EQ(parsed.error.rfind(std::string(c.option) + " needs ", 0), 0u) << parsed.error;
        // The value is quoted back exactly, so an empty value must end the message with ", not ''
        // (try --help)".
        EXPECT_TRUE(parsed.error.ends_with(", not '" + std::string(c.value) + "' (try --help)"))
            << parsed.error;
    }
}

TEST(ParseShowOptions, BadArgumentsSayWhatIsWrong)
{
    struct Case {
        const char* arguments;
        const char* error;
    };
    // Errors are compared whole. A bare word such as fun2.mod is an unknown option, and a near
    // name like --scal is not matched to --scale. A missing value drops the ", not '...'" part,
    // and an option that takes no value refuses one given with '='.
    const Case cases[] = {
        {    "--frobnicate","unknown option '--frobnicate' (try --help)"                            },
        {        "fun2.mod",                               "unknown option 'fun2.mod' (try --help)"},
        {        "--scal 2",                                 "unknown option '--scal' (try --help)"},
        {     "--scale 1.5", "--scale needs N, a whole number from 1 to 16, not '1.5' (try --help)"},
        {         "--scale",            "--scale needs N, a whole number from 1 to 16 (try --help)"},
        {   "--click-at -1",
         "--click-at needs SECONDS, finite seconds within the machine clock's range, not '-1' (try "
         "--help)"                                                                                 },
        {    "--sound loud",    "--sound needs card|clean, one of the two, not 'loud' (try --help)"},
        {        "--record",                            "--record needs DIR, a folder (try --help)"},
        {"--fullscreen=yes",                             "--fullscreen takes no value (try --help)"},
        {       "--help=me",                                   "--help takes no value (try --help)"},
    };
    for (const Case& c : cases) {
        const Parsed parsed = Parse(c.arguments);
        EXPECT_EQ(parsed.outcome, OptionsOutcome::Bad) << c.arguments;
        EXPECT_EQ(parsed.error, c.error) << c.arguments;
    }
}

TEST(ParseShowOptions, HelpAndVersionEndTheReadingWhereTheyStand)
{
    // After --help, --frobnicate is never looked at. --scale 2 before --version is read, but the
    // outcome is still Version. An unknown option before --help ends the reading as Bad first.
    EXPECT_EQ(Parse("--help --frobnicate").outcome, OptionsOutcome::Help);
    EXPECT_EQ(Parse("--scale 2 --version").outcome, OptionsOutcome::Version);
    EXPECT_EQ(Parse("--frobnicate --help").outcome, OptionsOutcome::Bad);
}

TEST(ShowHelpText, NamesEveryOption)
{
    for (const char* option : {"--fullscreen",
                               "--scale N",
                               "--square-pixels",
                               "--no-vsync",
                               "--sound card|clean",
                               "--assets DIR",
                               "--record DIR",
                               "--video FILE",
                               "--wav FILE",
                               "--click-at SECONDS",
                               "--help",
                               "--version"}) {
        // This is a plain substring search, so each option must appear with its placeholder word
        // exactly as listed, e.g. "--scale N".
        EXPECT_NE(std::string(ShowHelpText).find(option), std::string::npos) << option;
    }
}
