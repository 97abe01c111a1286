#include "options.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Parsed {
    OptionsOutcome outcome;
    ShowOptions options;
    std::string error;
};

Parsed Parse(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "yuletide");
    Parsed parsed;
    parsed.outcome = ParseShowOptions(
        static_cast<int>(arguments.size()), arguments.data(), parsed.options, parsed.error);
    return parsed;
}

} // namespace

TEST(ParseShowOptions, EachOptionReachesItsField)
{
    struct Case {
        std::vector<const char*> arguments;
        bool (*holds)(const ShowOptions&);
    };
    const Case cases[] = {
        {                 {"--fullscreen"},[](const ShowOptions& o) { return o.session.fullscreen; }                                           },
        {              {"--square-pixels"},         [](const ShowOptions& o) { return o.session.square_pixels; }},
        {                   {"--no-vsync"},                [](const ShowOptions& o) { return !o.session.vsync; }},
        {                 {"--scale", "3"},            [](const ShowOptions& o) { return o.session.scale == 3; }},
        {                   {"--scale=16"},           [](const ShowOptions& o) { return o.session.scale == 16; }},
        {            {"--click-at", "2.5"},
         [](const ShowOptions& o) { return o.session.click_at_seconds == 2.5; }                                 },
        {                 {"--click-at=0"}, [](const ShowOptions& o) { return o.session.click_at_seconds == 0; }},
        {             {"--sound", "clean"},           [](const ShowOptions& o) { return o.session.clean_sound; }},
        {{"--sound=clean", "--sound=card"},
         [](const ShowOptions& o) { return !o.session.clean_sound; }                                            },
        {             {"--assets", "pics"},          [](const ShowOptions& o) { return o.assets_dir == "pics"; }},
        {                 {"--assets=a=b"},           [](const ShowOptions& o) { return o.assets_dir == "a=b"; }},
        {              {"--record", "out"},   [](const ShowOptions& o) { return o.session.record_dir == "out"; }},
        {                {"--video=a.mkv"}, [](const ShowOptions& o) { return o.session.video_file == "a.mkv"; }},
 // A value that looks like an option is still the value it follows.
        {             {"--wav", "--scale"},
         [](const ShowOptions& o) { return o.session.wav_file == "--scale"; }                                   },
    };
    for (const Case& c : cases) {
        const Parsed parsed = Parse(c.arguments);
        EXPECT_EQ(parsed.outcome, OptionsOutcome::Run) << c.arguments[0] << ": " << parsed.error;
        EXPECT_TRUE(c.holds(parsed.options)) << c.arguments[0];
    }
}

TEST(ParseShowOptions, DefaultsWithoutArguments)
{
    const Parsed parsed = Parse({});
    ASSERT_EQ(parsed.outcome, OptionsOutcome::Run);
    EXPECT_TRUE(parsed.options.session.window);
    EXPECT_TRUE(parsed.options.session.vsync);
    EXPECT_FALSE(parsed.options.session.clean_sound);
    EXPECT_EQ(parsed.options.session.scale, 0);
    EXPECT_LT(parsed.options.session.click_at_seconds, 0);
    EXPECT_EQ(parsed.options.assets_dir, "");
}

TEST(ParseShowOptions, BadArgumentsSayWhatIsWrong)
{
    struct Case {
        std::vector<const char*> arguments;
        const char* error;
    };
    const Case cases[] = {
        {     {"--frobnicate"},"unknown option '--frobnicate' (try --help)"                               },
        {         {"fun2.mod"},                              "unknown option 'fun2.mod' (try --help)"},
        {      {"--scal", "2"},                                "unknown option '--scal' (try --help)"},
        {        {"--scale=x"},  "--scale needs N, a whole number from 1 to 16, not 'x' (try --help)"},
        {     {"--scale", "0"},  "--scale needs N, a whole number from 1 to 16, not '0' (try --help)"},
        {    {"--scale", "17"}, "--scale needs N, a whole number from 1 to 16, not '17' (try --help)"},
        {   {"--scale", "1.5"},
         "--scale needs N, a whole number from 1 to 16, not '1.5' (try --help)"                      },
        {         {"--scale="},   "--scale needs N, a whole number from 1 to 16, not '' (try --help)"},
        {          {"--scale"},           "--scale needs N, a whole number from 1 to 16 (try --help)"},
        { {"--click-at", "-1"},
         "--click-at needs SECONDS, seconds, 0 or more, not '-1' (try --help)"                       },
        {{"--click-at", "nan"},
         "--click-at needs SECONDS, seconds, 0 or more, not 'nan' (try --help)"                      },
        {  {"--sound", "loud"},   "--sound needs card|clean, one of the two, not 'loud' (try --help)"},
        {         {"--record"},                           "--record needs DIR, a folder (try --help)"},
        {     {"--record", ""},                   "--record needs DIR, a folder, not '' (try --help)"},
        {        {"--assets="},                   "--assets needs DIR, a folder, not '' (try --help)"},
        { {"--fullscreen=yes"},                            "--fullscreen takes no value (try --help)"},
        {        {"--help=me"},                                  "--help takes no value (try --help)"},
    };
    for (const Case& c : cases) {
        const Parsed parsed = Parse(c.arguments);
        EXPECT_EQ(parsed.outcome, OptionsOutcome::Bad) << c.arguments[0];
        EXPECT_EQ(parsed.error, c.error) << c.arguments[0];
    }
}

TEST(ParseShowOptions, HelpAndVersionEndTheReadingWhereTheyStand)
{
    EXPECT_EQ(Parse({"--help", "--frobnicate"}).outcome, OptionsOutcome::Help);
    EXPECT_EQ(Parse({"--scale", "2", "--version"}).outcome, OptionsOutcome::Version);
    EXPECT_EQ(Parse({"--frobnicate", "--help"}).outcome, OptionsOutcome::Bad);
}

TEST(ParseShowOptions, OnlySoundAloneClosesTheWindow)
{
    struct Case {
        std::vector<const char*> arguments;
        bool window;
    };
    const Case cases[] = {
        {                                    {},  true},
        {                    {"--wav", "a.wav"}, false},
        {      {"--wav=a.wav", "--record", "r"},  true},
        {{"--video", "a.mkv", "--wav", "a.wav"},  true},
    };
    for (const Case& c : cases) {
        const Parsed parsed = Parse(c.arguments);
        ASSERT_EQ(parsed.outcome, OptionsOutcome::Run) << parsed.error;
        EXPECT_EQ(parsed.options.session.window, c.window) << c.arguments.size() << " arguments";
    }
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
        EXPECT_NE(std::string(ShowHelpText).find(option), std::string::npos) << option;
    }
}
