/*
 * Parses a command line against the options and positionals registered with add() and
 * addPositional(), and writes the matching help. parse() first clears what an earlier parse found.
 * It then sorts each argument into a positional, a long option or a cluster of short options, and
 * stores values, unknown names and the latest fault. The accessors read those stores through the
 * index handle that add() returned. helpText() lays the same registrations out in two columns, and
 * wrapped() fits each description into what the 80-character line leaves beside the names.
 */
#include "core/args.h"

#include <algorithm>

namespace zt {

namespace {

// The longest line of the help; descriptions wrap to stay within it.
constexpr std::ptrdiff_t kHelpWidth = 80;

// One character gets one dash, anything longer gets two: "h" gives "-h", "help" gives "--help".
std::string dashed(const std::string& name) { return (name.size() == 1 ? "-" : "--") + name; }

// The text padded with blanks to width characters.
std::string padded(const std::string& text, std::ptrdiff_t width) {
  // Width is measured in characters by characterCount, not in bytes, so multibyte names line up;
  // text already width long or longer comes back unchanged.
  return text + std::string(size_t(std::max<std::ptrdiff_t>(0, width - characterCount(text))), ' ');
}

// The text cut into lines of at most width characters, between words
// where it can be; a line break in the text always breaks.
Strings wrapped(std::string_view text, std::ptrdiff_t width) {
  // Each paragraph between line breaks pushes one line at its end, even an empty one, so an empty
  // description still yields one line. Words are split on single blanks and empty words are
  // skipped, so runs of blanks collapse to one. Example at width 10: "alpha beta gamma" gives
  // "alpha beta" (5+1+4 = 10 fits) and then "gamma".
  Strings lines;
  for (std::string_view rest = text;;) {
    const size_t nl = rest.find('\n');
    const std::string_view paragraph = rest.substr(0, nl);
    std::string line;
    std::ptrdiff_t length = 0;
    size_t at = 0;
    while (at <= paragraph.size()) {
      const size_t end = std::min(paragraph.find(' ', at), paragraph.size());
      std::string_view word = paragraph.substr(at, end - at);
      at = end + 1;
      if (word.empty()) continue;
      // A word longer than a line is cut where the line ends.
      while (true) {
        const std::ptrdiff_t chars = characterCount(word);
        if (length > 0 && length + 1 + chars <= width) {
          line += ' ';
          line += word;
          length += 1 + chars;
          break;
        }
        if (length > 0) {
          lines.push_back(line);
          line.clear();
          length = 0;
        }
        if (chars <= width) {
          line = word;
          length = chars;
          break;
        }
        // The too-long word is cut after the bytes bytesForCharacters gives for width characters,
        // and the rest is tried again: at width 4, "abcdefghij" gives "abcd" and "efgh", and "ij"
        // then starts the next line.
        const size_t cut = size_t(bytesForCharacters(word, width));
        lines.emplace_back(word.substr(0, cut));
        word.remove_prefix(cut);
      }
    }
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  return lines;
}

}  // namespace

ArgumentParser::Option ArgumentParser::add(Strings names, std::string description, std::string valueName) {
  options_.push_back({std::move(names), std::move(description), std::move(valueName), {}, false});
  // The handle is the option's index; options are only ever appended, so a handle stays valid for
  // the parser's life.
  return {options_.size() - 1};
}

void ArgumentParser::addPositional(std::string name, std::string description, std::string syntax) {
  positionals_.push_back({std::move(name), std::move(description), std::move(syntax)});
}

std::ptrdiff_t ArgumentParser::find(std::string_view name) const {
  // The first match wins, so a name given to two options always finds the one added first.
  for (size_t i = 0; i < options_.size(); ++i)
    for (const std::string& n : options_[i].names)
      if (n == name) return std::ptrdiff_t(i);
  return -1;
}

bool ArgumentParser::takeValue(std::size_t at, const std::string& arg, std::size_t assign, const Strings& args,
                               std::size_t& next) {
  KnownOption& option = options_[at];
  if (option.valueName.empty()) {
    // A flag with no = is fine; one written as --help=x is a fault that names the part before the
    // =.
    if (assign == std::string::npos) return true;
    fault_ = "Unexpected value after '" + arg.substr(0, assign) + "'.";
    return false;
  }
  if (assign != std::string::npos) {
    option.values.push_back(arg.substr(assign + 1));
    return true;
  }
  // The next argument is the value, whatever it looks like.
  if (++next >= args.size()) {
    fault_ = "Missing value after '" + arg + "'.";
    return false;
  }
  option.values.push_back(args[next]);
  return true;
}

bool ArgumentParser::parse(const Strings& args) {
  // Everything a previous parse() stored is cleared, so one parser can read several command lines.
  for (KnownOption& o : options_) {
    o.values.clear();
    o.set = false;
  }
  positional_.clear();
  unknown_.clear();
  fault_.clear();
  bool ok = true;
  bool onlyPositional = false;
  // The first argument is the program's name.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument and a lone "-" count as positionals, as does everything after "--".
    if (onlyPositional || arg.empty() || arg[0] != '-' || arg == "-") {
      positional_.push_back(arg);
    } else if (arg == "--") {
      onlyPositional = true;
    } else if (startsWith(arg, "--")) {
      // --name or --name=value
      const size_t assign = arg.find('=');
      // For "--print=NAME", assign is 7 and the name is "print"; with no =, the name is everything
      // after the dashes.
      const std::string name = arg.substr(2, assign == std::string::npos ? std::string::npos : assign - 2);
      const std::ptrdiff_t at = find(name);
      if (at < 0) {
        // Unknown names are kept without their dashes, and reading goes on so that errorText() can
        // list them all.
        unknown_.push_back(name);
        ok = false;
        continue;
      }
      options_[size_t(at)].set = true;
      if (!takeValue(size_t(at), arg, assign, args, i)) ok = false;
    } else {
      // -abc: the short options a, b and c; the first that takes a value
      // takes the rest of the argument (after a =) or else the next one.
      std::ptrdiff_t last = -1;
      bool valueFound = false;
      for (std::ptrdiff_t pos = 1; pos < std::ptrdiff_t(arg.size());) {
        const std::ptrdiff_t start = pos;
        // nextChar steps over one UTF-8 character, so a short option's name may be a multibyte
        // character.
        nextChar(arg, pos);
        const std::ptrdiff_t at = find(std::string_view(arg).substr(size_t(start), size_t(pos - start)));
        // last follows the most recent letter, so after an unknown final letter it is -1 and no
        // value is looked for.
        last = at;
        if (at < 0) {
          unknown_.push_back(arg.substr(size_t(start), size_t(pos - start)));
          ok = false;
          continue;
        }
        KnownOption& option = options_[size_t(at)];
        option.set = true;
        const bool more = pos < std::ptrdiff_t(arg.size());
        if (!option.valueName.empty()) {
          if (more) {
            // The rest of the cluster is the value, minus one leading =: "-pNAME" and "-p=NAME"
            // both give "NAME".
            option.values.push_back(arg.substr(size_t(pos) + (arg[size_t(pos)] == '=' ? 1 : 0)));
            valueFound = true;
          }
          break;
        }
        // A flag followed by = ends the cluster, so that the takeValue() call below reports the
        // value it cannot take: "-h=1" gives "Unexpected value after '-h'.".
        if (more && arg[size_t(pos)] == '=') break;
      }
      // A value-taking letter at the cluster's end takes the next argument here; a flag without =
      // passes through takeValue() with no effect.
      if (!valueFound && last >= 0 && !takeValue(size_t(last), arg, arg.find('='), args, i)) ok = false;
    }
  }
  return ok;
}

std::string ArgumentParser::errorText() const {
  // Only the latest fault is kept, because takeValue() overwrites it, and it is shown ahead of any
  // unknown names.
  if (!fault_.empty()) return fault_;
  if (unknown_.size() == 1) return "Unknown option '" + unknown_.front() + "'.";
  if (unknown_.size() > 1) return "Unknown options: " + join(unknown_, ", ") + ".";
  return {};
}

bool ArgumentParser::isSet(Option option) const { return options_[option.index].set; }

const Strings& ArgumentParser::values(Option option) const { return options_[option.index].values; }

std::string ArgumentParser::value(Option option) const {
  const Strings& all = values(option);
  // The last value given counts: "--print a --print b" yields "b"; a flag, or an option not given,
  // yields an empty string.
  return all.empty() ? std::string() : all.back();
}

std::string ArgumentParser::displayName(Option option) const { return dashed(options_[option.index].names.front()); }

std::string ArgumentParser::helpText(std::string_view program) const {
  Strings names;
  std::ptrdiff_t width = 0;
  for (const KnownOption& o : options_) {
    Strings dashedNames;
    for (const std::string& n : o.names) dashedNames.push_back(dashed(n));
    std::string shown = join(dashedNames, ", ");
    if (!o.valueName.empty()) shown += " <" + o.valueName + ">";
    width = std::max(width, characterCount(shown));
    names.push_back(std::move(shown));
  }
  for (const Positional& p : positionals_) width = std::max(width, characterCount(p.name));

  // Each line: two blanks, the names in a column of their own that leaves
  // a blank after the longest, a blank and a line of the description.
  ++width;
  const auto entry = [&](const std::string& name, const std::string& description) {
    std::string text;
    // The description column is what 80 leaves after two blanks, the name column and one blank.
    // With "--set <INPUT=VALUE>" (19 characters) as the longest entry, width is 20 and
    // descriptions wrap at 57.
    const Strings lines = wrapped(description, kHelpWidth - (2 + width + 1));
    for (size_t i = 0; i < lines.size(); ++i)
      text += "  " + padded(i == 0 ? name : std::string(), width) + " " + lines[i] + "\n";
    return text;
  };

  std::string text = "Usage: ";
  text += program;
  // " [options]" appears only when some option was added; after it comes each positional's syntax,
  // in the order added.
  if (!options_.empty()) text += " [options]";
  for (const Positional& p : positionals_) text += " " + p.syntax;
  text += "\n";
  if (!description_.empty()) text += description_ + "\n";
  text += "\n";
  if (!options_.empty()) {
    text += "Options:\n";
    for (size_t i = 0; i < options_.size(); ++i) text += entry(names[i], options_[i].description);
  }
  if (!positionals_.empty()) {
    if (!options_.empty()) text += "\n";
    text += "Arguments:\n";
    for (const Positional& p : positionals_) text += entry(p.name, p.description);
  }
  return text;
}

}  // namespace zt
