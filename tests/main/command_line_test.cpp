// The command line: conversions, defaults, the range checks in order, and the exit statuses of the
// real executable.

#include "main/command_line.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_program.hpp"
#include "temp_folder.hpp"

namespace tools {
namespace {

using testing::run_program;

// Puts the program's name in front, as argv has it, and parses with the plain desktop's words. The
// variant holds either the options or the Exit the program should end with.
std::variant<Options, Exit> parse(std::vector<const char*> args) {
  args.insert(args.begin(), "borv-awake");
  return parse_command_line(args, shell::kPlainWords);
}

// For arguments the parser should accept. If it returns an Exit, the test is marked failed and
// default options come back, so the caller carries on instead of throwing from std::get.
// Out-of-range values still pass here: check judges them afterwards.
Options parsed(std::vector<const char*> args) {
  auto result = parse(std::move(args));
  EXPECT_TRUE(std::holds_alternative<Options>(result));
  return std::holds_alternative<Options>(result) ? std::get<Options>(result) : Options{};
}

TEST(CommandLine, DefaultsWhenNothingIsGiven) {
  const Options o = parsed({});
  EXPECT_EQ(o.screen, "LG");
  EXPECT_EQ(o.idle, 60);
  EXPECT_EQ(o.size, 0.25);
  EXPECT_EQ(o.bears, 1u);
  EXPECT_FALSE(o.shimmer || o.now || o.status || o.dark);
  EXPECT_FALSE(o.night || o.snapshot || o.film || o.show);
  EXPECT_EQ(check(o), std::nullopt);
}

TEST(CommandLine, EveryOptionReachesTheRecord) {
  // Both ways of giving a value are covered: --night=0 is joined, the others are separate
  // arguments.
  const Options o = parsed({"--screen", " LG ", "--idle", "5", "--size", "0.8", "--bears", "6",
                            "--shimmer", "--night=0", "--now", "--status", "--snapshot", "a/b",
                            "--film", "f", "--dark", "--show", "window-dance"});
  EXPECT_EQ(o.screen, " LG ");  // stored with its blanks
  EXPECT_EQ(o.idle, 5);
  EXPECT_EQ(o.size, 0.8);
  EXPECT_EQ(o.bears, 6u);
  // Zero minutes is a given value, distinct from the empty optional when --night is left out.
  EXPECT_EQ(o.night, 0.0);
  EXPECT_TRUE(o.shimmer && o.now && o.status && o.dark);
  EXPECT_EQ(o.snapshot, std::filesystem::path("a/b"));
  EXPECT_EQ(o.film, std::filesystem::path("f"));
  EXPECT_EQ(o.show, stage::Show::WindowDance);
  EXPECT_EQ(check(o), std::nullopt);
}

TEST(CommandLine, ChecksInOrder) {
  const char* idle = "--idle must be between 5 and 3600 seconds";
  const char* size = "--size must be between 0.05 and 0.8";
  const char* bears = "--bears must be between 1 and 6";
  const char* night = "--night must be between 0 and 600 minutes";
  const char* screen = "--screen can't be empty";
  const char* snapshot = "--snapshot can't be empty";
  const char* film = "--film can't be empty";
  struct Case {
    std::vector<const char*> args;
    const char* message;  // null: accepted
  };
  // Both ends of a range are allowed: --idle 5 and 3600 pass, 4.99 and 3601 don't. nan needs its
  // own rows because comparing it with either limit is false, which a test for too small or too
  // large would let through. Rows with several bad values fix the order: idle comes before size,
  // size before bears and screen, night before screen, screen before film, snapshot before film. A
  // film folder of one blank is accepted, while a screen of blanks counts as empty.
  const std::vector<Case> cases = {
      {{"--idle", "5"}, nullptr},         {{"--idle", "3600"}, nullptr},
      {{"--idle", "4.99"}, idle},         {{"--idle", "3601"}, idle},
      {{"--idle", "nan"}, idle},          {{"--idle", "inf"}, idle},
      {{"--size", "0.05"}, nullptr},      {{"--size", "0.8"}, nullptr},
      {{"--size", "0.81"}, size},         {{"--size", "nan"}, size},
      {{"--bears", "0"}, bears},          {{"--bears", "7"}, bears},
      {{"--bears", "1"}, nullptr},        {{"--night", "0"}, nullptr},
      {{"--night", "3"}, nullptr},        {{"--night", "600"}, nullptr},
      {{"--night", "601"}, night},        {{"--night=-1"}, night},
      {{"--night", "nan"}, night},        {{"--screen", "  \t "}, screen},
      {{"--screen", " LG "}, nullptr},    {{"--idle", "1", "--size", "2"}, idle},
      {{"--size", "2", "--bears", "9", "--screen", ""}, size},
      {{"--night", "700", "--screen", " "}, night},
      {{"--screen="}, screen},            {{"--film="}, film},
      {{"--film", ""}, film},             {{"--snapshot=", "--film="}, snapshot},
      {{"--film=", "--screen="}, screen}, {{"--film", " "}, nullptr},
  };
  for (const Case& c : cases) {
    // The arguments joined together name the failing row in the test output.
    std::string label;
    for (const char* a : c.args) label += std::string(a) + " ";
    SCOPED_TRACE(label);
    const auto message = check(parsed(c.args));
    if (c.message == nullptr) {
      EXPECT_EQ(message, std::nullopt);
    } else {
      EXPECT_EQ(message, std::string(c.message));
    }
  }
}

TEST(CommandLine, NothingAfterTheEqualsSignIsAnEmptyValue) {
  const Options o = parsed({"--film=", "--dark", "--show", "borv"});
  // This is an optional that holds an empty path, not an empty optional: check needs the
  // difference to report --film= while accepting a run without --film.
  EXPECT_EQ(o.film, std::filesystem::path());
  EXPECT_TRUE(o.dark) << "the next argument is not taken as the folder";
  EXPECT_EQ(o.show, stage::Show::Borv);
  EXPECT_EQ(parsed({"--screen", "--film="}).screen, "--film=") << "a value is left as it is";
  // A number has no empty value to hand on, so these fail in the parser with status 2 and never
  // reach check.
  for (const char* empty : {"--idle=", "--size=", "--night="}) {
    const auto result = parse({empty, "--status"});
    ASSERT_TRUE(std::holds_alternative<Exit>(result)) << empty;
    EXPECT_EQ(std::get<Exit>(result).status, 2);
    EXPECT_NE(std::get<Exit>(result).err.find("must be a number"), std::string::npos) << empty;
  }
}

TEST(CommandLine, ShowNamesAreExact) {
  EXPECT_EQ(parsed({"--show", "little-bear"}).show, stage::Show::LittleBear);
  EXPECT_EQ(parsed({"--show", "tag"}).show, stage::Show::Tag);
  EXPECT_EQ(show_name_reason(),
            "the shows are wave, wiggle, borv, closer, sit, window-dance, candy, berries, "
            "little-bear, explore, tag");
  // Near misses: wrong case, a trailing blank, a cut-off name, nothing, and an underscore for the
  // hyphen.
  for (const char* bad : {"Wave", "wave ", "wav", "", "little_bear"}) {
    const auto result = parse({"--show", bad});
    ASSERT_TRUE(std::holds_alternative<Exit>(result)) << bad;
    EXPECT_EQ(std::get<Exit>(result).status, 2);
    EXPECT_NE(std::get<Exit>(result).err.find(show_name_reason()), std::string::npos);
  }
}

TEST(Executable, ExitStatusesAndMessages) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out_has;
    std::string err;  // whole standard error, or "*" for the parser's own words
    std::string redirect = "";
  };
  const std::string lost = "borv-awake: couldn't write to standard output: ";
  // Status 2 is for bad arguments and 1 for help or version output that was lost. /dev/full
  // refuses each write with no space left, and >&- closes the descriptor before the program
  // starts, hence the two different reasons in the messages.
  const std::vector<Case> cases = {
      {{"--help"}, 0, "Sends a teddy bear running around a quiet screen", ""},
      {{"-h"}, 0, "--show NAME", ""},
      {{"--version"}, 0, "borv-awake 0.1.0", ""},
      {{"-V"}, 0, "0.1.0", ""},
      {{"--bears=-1"}, 2, "", "*"},
      {{"--idle", "soon"}, 2, "", "*"},
      {{"--no-such-option"}, 2, "", "*"},
      {{"--film"}, 2, "", "*"},
      {{"--show", "Wave"}, 2, "", "*"},
      {{"--idle", "3"}, 2, "", "borv-awake: --idle must be between 5 and 3600 seconds\n"},
      {{"--bears", "0"}, 2, "", "borv-awake: --bears must be between 1 and 6\n"},
      {{"--night=-1"}, 2, "", "borv-awake: --night must be between 0 and 600 minutes\n"},
      {{"--screen", " "}, 2, "", "borv-awake: --screen can't be empty\n"},
      {{"--film=", "--dark"}, 2, "", "borv-awake: --film can't be empty\n"},
      {{"--snapshot="}, 2, "", "borv-awake: --snapshot can't be empty\n"},
      // A message that cannot be printed never changes the status it reports.
      {{"--idle", "3"}, 2, "", "", "2>/dev/full"},
      {{"--idle", "3"}, 2, "", "", "2>&-"},
      {{"--no-such-option"}, 2, "", "", "2>&-"},
      // Help or version that cannot be printed is a failure of its own.
      {{"--help"}, 1, "", lost + "No space left on device\n", ">/dev/full"},
      {{"--version"}, 1, "", lost + "Bad file descriptor\n", ">&-"},
      {{"--help"}, 1, "", "", ">/dev/full 2>&-"},
  };
  for (const Case& c : cases) {
    // Where a redirection isn't possible, its rows are skipped and not counted as failures.
    if (!testing::can_redirect(c.redirect)) continue;
    SCOPED_TRACE(c.args.front() + " " + c.redirect);
    const auto ran = run_program(c.args, c.redirect);
    EXPECT_EQ(ran.status, c.status);
    // An empty out_has is found in any text, so such a row asks nothing of standard output here.
    EXPECT_NE(ran.out.find(c.out_has), std::string::npos) << ran.out;
    // The parser's exact wording isn't pinned down: only the usage line is looked for, along with
    // nothing on standard output.
    if (c.err == "*") {
      EXPECT_NE(ran.err.find("Usage: borv-awake"), std::string::npos) << ran.err;
      EXPECT_EQ(ran.out, "");
    } else {
      EXPECT_EQ(ran.err, c.err);
    }
  }
}

TEST(Executable, HelpShowsEveryOptionWithItsDefault) {
  const auto ran = run_program({"--help"});
  // Each piece is searched for by itself, so the help may change its layout and order without
  // breaking this test; only the names and defaults are fixed.
  for (const char* text :
       {"--screen SCREEN", "[default: LG]", "--idle IDLE", "[default: 60]", "--size SIZE",
        "[default: 0.25]", "--bears BEARS", "[default: 1]", "--night MINUTES", "--snapshot FOLDER",
        "--film FOLDER", "--shimmer", "--now", "--status", "--dark", "-V,--version"}) {
    EXPECT_NE(ran.out.find(text), std::string::npos) << text;
  }
}

// Help text wraps at the parser's width; these words are checked with their blanks collapsed.
std::string one_line(std::string text) {
  // A run of blanks and newlines becomes one space and a leading run disappears, so two lines "a"
  // and "   b" come out as "a b". A trailing run still leaves one space.
  std::string out;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank || (!out.empty() && out.back() != ' ')) out.push_back(blank ? ' ' : c);
  }
  return out;
}

TEST(CommandLine, HelpNamesTheComputerInItsDesktopsWords) {
  struct Case {
    shell::DesktopWords words;
    std::vector<std::string> has;
    // A phrase from the other desktop's wording that must appear nowhere in the help.
    std::string never;
  };
  const std::vector<Case> cases = {
      {shell::kMacWords,
       {"as macOS shows it", "Minutes the Mac must go unused", "whether the Mac is locked"},
       "the computer"},
      {shell::kPlainWords,
       {"as this desktop shows it", "Minutes the computer must go unused",
        "whether the computer is locked"},
       "Mac"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.words.desktop));
    const std::vector<const char*> args{"borv-awake", "--help"};
    // Called directly because parse always passes the plain words.
    const auto result = parse_command_line(args, c.words);
    ASSERT_TRUE(std::holds_alternative<Exit>(result));
    const std::string help = one_line(std::get<Exit>(result).out);
    for (const std::string& text : c.has) EXPECT_NE(help.find(text), std::string::npos) << text;
    EXPECT_EQ(help.find(c.never), std::string::npos) << help;
  }
}

TEST(Executable, RejectedChecksCreateNothing) {
  const testing::TempFolder temp;
  const auto dir = temp / "film";
  // --idle 3 is below the minimum of 5, so the program must stop before it makes the folder for
  // the film.
  const auto ran = run_program({"--idle", "3", "--film", dir.string()});
  EXPECT_EQ(ran.status, 2);
  EXPECT_FALSE(std::filesystem::exists(dir));
}

}  // namespace
}  // namespace tools
