/*
 * Checks how a list of program words becomes a CommandLineOptions value, and how bad words become
 * an error text. Most tests go through parse, which adds the program name and calls
 * parseCommandLine; the track test calls it directly because it needs the third argument set to
 * true. Failures come back in the error field rather than as exceptions, so tests look at that
 * field before trusting the others. Two neighbouring helpers are covered as well: the suggestion
 * for a mistyped command and the choice of a default display.
 */
#include "platform/CommandLine.h"

#include <gtest/gtest.h>

#include "support/HeadlessRun.h"

namespace zentrack {
namespace {

// The program name goes in before the pointers are collected, because inserting into the vector
// can move the strings and leave earlier pointers dangling. The argument is taken by value so that
// the words are writable, as char* requires.
CommandLineOptions parse(std::vector<std::string> args) {
    args.insert(args.begin(), "zentrack");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, CommandTextHoldsOnlyTheDosArgumentsInCapitals) {
    // The leading blanks of "  /ega" are dropped and the bare words are joined by one blank in
    // their given order, whatever options stand between them.
    auto options = parse({"  /ega", "--display=headless", "/cga", "--printer=/tmp/x/printer.prn", "MixEd-é"});
    EXPECT_EQ(options.error, "");
    EXPECT_EQ(options.commandText, "/EGA /CGA MIXED-é");  // only a-z are turned
    EXPECT_EQ(options.printer, "/tmp/x/printer.prn");
    EXPECT_EQ(parse({"--display=headless", "--data-dir=/r/s", "--keys=ESC"}).commandText, "");
}

// Every option takes its value after '=' or as the next word; the DOS
// switches are looked for only in the other words, so a value holding /S
// or /R switches nothing on.
TEST(CommandLine, BothOptionStylesAndSwitchesOnlyInBareWords) {
    struct Case {
        std::vector<std::string> args;
        std::string commandText, dataDir, printer, error;
    };
    // In the third row "/srv/s" is taken as the value of --data-dir, so only "/r" and "/eur" reach
    // the command text, giving "/R /EUR".
    const Case cases[] = {
        {{"--data-dir", "/srv/data", "--printer", "/root/x"}, "", "/srv/data", "/root/x", ""},
        {{"--data-dir=/srv/data", "--printer=/root/x"}, "", "/srv/data", "/root/x", ""},
        {{"/r", "--data-dir", "/srv/s", "/eur"}, "/R /EUR", "/srv/s", "ZENTRACK.PRN", ""},
        {{"--data-dir", ""}, "", "", "ZENTRACK.PRN", ""},
        {{"--deep-space", "/S"}, "/S", "", "ZENTRACK.PRN", ""},  // a flag takes no next word
        {{"--printer"}, "", "", "ZENTRACK.PRN", "option --printer needs a value: --printer=PATH or --printer='|COMMAND'"},
    };
    for (const Case& c : cases) {
        const CommandLineOptions o = parse(c.args);
        EXPECT_EQ(o.error, c.error) << c.args.front();
        EXPECT_EQ(o.commandText, c.commandText) << c.args.front();
        // value_or makes a missing directory and an empty one look alike here; OptionsAreParsed
        // tells the two apart.
        EXPECT_EQ(o.dataDir.value_or(""), c.dataDir) << c.args.front();
        EXPECT_EQ(o.printer, c.printer) << c.args.front();
    }
    const CommandLineOptions spaced = parse({"--display", "headless", "--keys", "ESC", "--clock", "1990-06-15T12:00:00",
                                             "--adapter", "ega", "--site", "Berlin"});
    ASSERT_EQ(spaced.error, "");
    EXPECT_EQ(spaced.display, DisplayChoice::Headless);
    EXPECT_EQ(spaced.keys.size(), 1u);
    EXPECT_TRUE(spaced.clockStart);
    EXPECT_EQ(spaced.adapter, AdapterKind::Ega);
    EXPECT_EQ(spaced.site, "Berlin");
    EXPECT_EQ(parse({"--site=51.5,-0.1"}).site, "51.5,-0.1");
}

TEST(CommandLine, TrackTakesTheSatelliteAndItsOptions) {
    // The first bare word after "track" becomes the satellite and stays out of the command text,
    // while "/eur" still lands there in capitals. "/S/ISS.TXT" is consumed as the value of
    // --elements, so its slash starts no switch.
    std::vector<std::string> args = {"zentrack", "track", "--site", "Berlin", "25544", "/eur", "--base-url",
                                     "http://127.0.0.1:1/gp", "--timeout=5", "--elements", "/S/ISS.TXT"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    const CommandLineOptions o = parseCommandLine(static_cast<int>(argv.size()), argv.data(), true);
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(o.trackSatellite, "25544");
    EXPECT_EQ(o.commandText, "/EUR");
    EXPECT_EQ(o.trackBaseUrl, "http://127.0.0.1:1/gp");
    EXPECT_EQ(o.trackTimeout, "5");
    EXPECT_EQ(o.trackElements, "/S/ISS.TXT");
    EXPECT_EQ(o.site, "Berlin");
    // Reuses the pointers into args, which must still be alive, and passes a count of 2 so that no
    // satellite follows "track".
    std::vector<char*> bare = {argv[0], argv[1]};
    EXPECT_EQ(parseCommandLine(2, bare.data(), true).error, "track needs a satellite: a catalogue number or a name");
    EXPECT_EQ(parse({"--base-url=x"}).error, "unknown option --base-url (see --help)") << "only track has it";
}

TEST(CommandLine, AMistypedCommandIsNamed) {
    // Each word that gets a suggestion is one letter away from a command: "trak" lacks one,
    // "tracks" has one too many. "pas" is three short of "passes" and gets none, and neither does
    // a correctly spelled command.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"pases", "passes"},     {"passe", "passes"},     {"ephemris", "ephemeris"}, {"elemnts", "elements"},
        {"trak", "track"},       {"passes", std::nullopt}, {"pas", std::nullopt},     {"/EUR", std::nullopt},
        {"--help", std::nullopt}, {"hello", std::nullopt}, {"tracks", "track"},       {"xyzzy", std::nullopt},
    };
    for (const auto& [word, meant] : cases) EXPECT_EQ(mistypedCommand(word), meant) << word;
}

TEST(CommandLine, OptionsAreParsed) {
    auto options = parse({"--display=headless", "--adapter=hercules", "--clock=1990-06-15T12:34:56",
                          "--keys=wait:1 \"ab\" ENTER", "--data-dir=", "--printer=|lpr", "--deep-space"});
    ASSERT_EQ(options.error, "");
    EXPECT_TRUE(options.deepSpace);
    EXPECT_EQ(options.display, DisplayChoice::Headless);
    EXPECT_EQ(options.adapter, AdapterKind::Hercules);
    // Must stop the test when no clock was parsed, since the next line dereferences the optional.
    ASSERT_TRUE(options.clockStart);
    CivilDateTime t = fromCivilMicros(*options.clockStart);
    EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second}),
              (std::vector<int>{1990, 6, 15, 12, 34, 56}));
    // Quoted text counts one key per character: wait:1, a, b and ENTER make four.
    EXPECT_EQ(options.keys.size(), 4u);
    // An empty --data-dir= is stored as a present but empty string, unlike the default below,
    // where the optional holds nothing.
    EXPECT_EQ(options.dataDir, std::string());
    EXPECT_EQ(options.printer, "|lpr");

    auto defaults = parse({});
    EXPECT_EQ(defaults.display, DisplayChoice::Window);
    EXPECT_EQ(defaults.adapter, AdapterKind::Vga);
    EXPECT_FALSE(defaults.clockStart);
    EXPECT_FALSE(defaults.dataDir);
    EXPECT_EQ(defaults.printer, "ZENTRACK.PRN");
    EXPECT_FALSE(defaults.deepSpace);
    EXPECT_NE(parse({"--deep-space=yes"}).error, "");
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"--version"}).version);
    EXPECT_EQ(versionText(), "ZENTRACK 9049");
}

TEST(CommandLine, TheDefaultFrontEndIsTheWindowThenTheTerminal) {
    auto options = parse({"--display=terminal", "--terminal-graphics=sixel"});
    ASSERT_EQ(options.error, "");
    EXPECT_EQ(options.display, DisplayChoice::Terminal);
    // The display field alone cannot show whether the user chose it, because the default is also a
    // real value (Window); displayGiven carries that difference.
    EXPECT_TRUE(options.displayGiven);
    EXPECT_EQ(options.terminalGraphics, TerminalGraphics::Sixel);
    EXPECT_FALSE(parse({}).displayGiven);
    EXPECT_EQ(parse({}).terminalGraphics, TerminalGraphics::Auto);

    // The window wins whenever a graphical display exists and the window is built, even if a
    // terminal is there too. Otherwise the terminal is taken, and with neither the result is
    // empty.
    const std::pair<DisplayEnvironment, std::optional<DisplayChoice>> cases[] = {
        {{true, true, true}, DisplayChoice::Window},
        {{true, false, true}, DisplayChoice::Window},
        {{false, true, true}, DisplayChoice::Terminal},
        {{true, true, false}, DisplayChoice::Terminal},  // a build without the window
        {{false, false, true}, std::nullopt},
    };
    for (const auto& [env, choice] : cases)
        EXPECT_EQ(defaultDisplayChoice(env), choice) << env.graphicalDisplay << env.terminal << env.windowBuilt;
}

TEST(CommandLine, KeyFileIsReadWithComments) {
    testing::WorkDir dir;
    dir.write("keys.txt", "# the menu\nwait:20\n\"F\" ENTER  # done\n");
    auto options = parse({"--display=headless", "--keys-file=" + (dir / "keys.txt").string()});
    ASSERT_EQ(options.error, "");
    // The wait, the F and ENTER are the three keys; both the full-line comment and the one after
    // ENTER add nothing.
    EXPECT_EQ(options.keys.size(), 3u);
}

TEST(CommandLine, BadCommandLinesAreReportedWithTheCulpritNamed) {
    // Each row pairs a bad command line with text its error must contain. The dates fail in
    // different ways: 30 February does not exist, 1979 is refused although well formed, and the
    // third has a blank where the T belongs. A lone --keys=ESC is refused because scripted keys
    // need the headless display.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"--terminal-graphics=ascii"}, "ascii"},
        {{"--display=tv"}, "tv"},
        {{"--adapter=mda"}, "mda"},
        {{"--clock=1990-02-30T12:00:00"}, "1990-02-30T12:00:00"},
        {{"--clock=1979-12-31T23:59:59"}, "1979"},
        {{"--clock=1990-06-15 12:00:00"}, "1990-06-15 12:00:00"},
        {{"--display=headless", "--keys=ENTRE"}, "ENTRE"},
        {{"--display=headless", "--keys=\"open"}, "unterminated"},
        {{"--display=headless", "--keys-file=/nonexistent/keys"}, "/nonexistent/keys"},
        {{"--display=headless", "--keys=ESC", "--keys-file=k"}, "not both"},
        {{"--keys=ESC"}, "--display=headless"},
        {{"--keys"}, "--keys"},
        {{"--printer="}, "--printer"},
        {{"--help=now"}, "--help"},
    };
    for (const auto& [args, mention] : cases) {
        std::string error = parse(args).error;
        // A line that is wrongly accepted fails here too, since its empty error cannot contain the
        // expected text.
        EXPECT_NE(error.find(mention), std::string::npos) << args.front() << " -> \"" << error << "\"";
    }
}

}  // namespace
}  // namespace zentrack
