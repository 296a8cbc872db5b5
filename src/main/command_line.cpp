#include "main/command_line.hpp"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

namespace tools {

namespace {

// Each bound is tested as "at least the lower and at most the upper", so NaN fails every check.
bool within(double value, double lo, double hi) { return value >= lo && value <= hi; }

// The help shows each default after the option's text, in the number's shortest form.
std::string with_default(std::string_view help, std::string_view shown) {
  return fmt::format("{} [default: {}]", help, shown);
}

std::string usage_failure(const CLI::App* app, const CLI::Error& e) {
  return fmt::format("{}: {}\n\nUsage: {} [OPTIONS]\n\nRun with --help for more information.\n",
                     app->get_name(), e.what(), app->get_name());
}

// The parser reads "--film=" as "--film" and takes the next argument as its value. Splitting it
// into the option and an empty argument gives the option the empty value that was typed. Flags,
// values of options and anything after "--" are left alone. Takes the arguments after the
// program name.
std::vector<std::string> with_empty_values(const CLI::App& app, std::span<const char* const> args) {
  std::vector<std::string> out(args.begin(), args.end());
  bool is_value = false;  // the argument is the value of the option before it
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (std::exchange(is_value, false)) continue;
    if (out[i] == "--") break;
    if (!out[i].starts_with("--")) continue;
    const std::size_t equals = out[i].find('=');
    const CLI::Option* option = app.get_option_no_throw(out[i].substr(0, equals));
    if (option == nullptr || option->get_items_expected_min() == 0) continue;
    if (equals == std::string::npos) {
      is_value = true;
    } else if (equals + 1 == out[i].size()) {
      out[i].pop_back();
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::string{});
      ++i;
    }
  }
  return out;
}

// The parser turns an empty text into the number 0, or into no value at all; neither was typed.
CLI::Validator a_number() {
  return CLI::Validator(
      [](std::string& text) {
        return text.empty() ? std::string("must be a number") : std::string{};
      },
      "");
}

}  // namespace

std::string show_name_reason() { return "the shows are " + stage::show_names(); }

std::variant<Options, Exit> parse_command_line(std::span<const char* const> args,
                                               const shell::DesktopWords& words) {
  Options o;
  std::string show_text;

  CLI::App app{kAbout, kName};
  app.set_version_flag("-V,--version", fmt::format("{} {}", kName, kVersion));
  app.failure_message(usage_failure);

  app.add_option(
         "--screen", o.screen,
         with_default(fmt::format("Part of the screen's name to watch, as {} shows it (see "
                                  "--status)",
                                  words.desktop),
                      o.screen))
      ->type_name("SCREEN");
  app.add_option("--idle", o.idle,
                 with_default("Seconds without typing or pointer movement on that screen before "
                              "the bear comes out",
                              fmt::format("{}", o.idle)))
      ->type_name("IDLE")
      ->check(a_number());
  app.add_option("--size", o.size,
                 with_default("Bear height as a share of the screen's height (0.05 to 0.8)",
                              fmt::format("{}", o.size)))
      ->type_name("SIZE")
      ->check(a_number());
  app.add_option("--bears", o.bears,
                 with_default("How many bears run at once (1 to 6)", fmt::format("{}", o.bears)))
      ->type_name("BEARS")
      // The parser's own unsigned conversion wraps "-1" around; a count is digits only.
      ->check(CLI::Validator(
          [](std::string& text) {
            const bool digits =
                !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
            return digits ? std::string{} : std::string("must be a whole number");
          },
          ""));
  app.add_flag("--shimmer", o.shimmer,
               "While the bear runs, also fade a very faint tint over the whole screen in and out. "
               "Try this if the bear alone doesn't stop the dimming");
  app.add_option("--night", o.night,
                 fmt::format("Minutes {} must go unused before Night Time turns the screen "
                             "black, or 0 for never. Positive values below 5 use 5. Defaults to "
                             "the menu setting",
                             words.the_computer))
      ->type_name("MINUTES")
      ->check(a_number());
  app.add_flag("--now", o.now, "Send the bear out right away, for trying it");
  app.add_flag("--status", o.status,
               fmt::format("Print the screens, the pointer and whether {} is locked, then quit. "
                           "Opens no windows",
                           words.the_computer));
  app.add_option("--snapshot", o.snapshot,
                 "Draw the bear's frames as PNG files in this folder, then quit. Opens no windows")
      ->type_name("FOLDER");
  app.add_option("--film", o.film,
                 "Play a show on a pretend screen and save it as numbered PNG files in this "
                 "folder, 25 a second, then quit. Opens no windows")
      ->type_name("FOLDER");
  app.add_flag("--dark", o.dark, "Film it at Night Time");
  app.add_option("--show", show_text,
                 "The show to film or, with --now, to start with: wave, wiggle, borv, closer, "
                 "sit, window-dance, candy, berries, little-bear, explore or tag")
      ->type_name("NAME")
      ->check(CLI::Validator(
          [](std::string& text) {
            return stage::show_named(text) ? std::string{} : show_name_reason();
          },
          ""));

  // The parser takes the arguments without the program name, last first.
  std::vector<std::string> split = with_empty_values(app, args.subspan(args.empty() ? 0 : 1));
  std::reverse(split.begin(), split.end());
  try {
    app.parse(std::move(split));
  } catch (const CLI::ParseError& e) {
    std::ostringstream out, err;
    const int code = app.exit(e, out, err);
    // Help and version succeed; every other parser error is a rejected command line.
    return Exit{.status = code == 0 ? 0 : 2, .out = out.str(), .err = err.str()};
  }
  if (app.count("--show") > 0) o.show = stage::show_named(show_text);
  return o;
}

std::optional<std::string> check(const Options& o) {
  if (!within(o.idle, 5, 3600)) return "--idle must be between 5 and 3600 seconds";
  if (!within(o.size, 0.05, 0.8)) return "--size must be between 0.05 and 0.8";
  if (o.bears < 1 || o.bears > 6) return "--bears must be between 1 and 6";
  if (o.night && !within(*o.night, 0, 600)) return "--night must be between 0 and 600 minutes";
  if (o.screen.find_first_not_of(" \t\n\v\f\r") == std::string::npos) {
    return "--screen can't be empty";
  }
  if (o.snapshot && o.snapshot->empty()) return "--snapshot can't be empty";
  if (o.film && o.film->empty()) return "--film can't be empty";
  return std::nullopt;
}

}  // namespace tools
