#pragma once
// The command line's argument parser: options with long names (--list), a
// one-letter name also given as a short option (-h), values after the
// option (--print NAME) or after = (--print=NAME), short options run
// together (-hv), "-" as an argument, and "--" ending the options. It also
// writes the option table of --help.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"

namespace zt {

class ArgumentParser {
 public:
  // An option as add() returns it, to ask about it after parse().
  struct Option {
    std::size_t index;
  };

  explicit ArgumentParser(std::string description) : description_(std::move(description)) {}

  // names: the option's names without dashes ("h", "help"); a one-letter
  // name is written -h, a longer one --help. valueName: what the value is
  // called in the help, empty for an option that takes none.
  Option add(Strings names, std::string description, std::string valueName = {});
  // The arguments that are no options, as the help shows them: name and
  // description in the table, syntax on the usage line ("[PATH...]").
  void addPositional(std::string name, std::string description, std::string syntax);

  // Reads args, the program's name first. Everything is read even after a
  // fault; false when an option was unknown, lacked its value or had one
  // it does not take, and errorText() then says which.
  bool parse(const Strings& args);
  std::string errorText() const;

  bool isSet(Option option) const;
  // The values given, in order; value() is the last, or empty.
  const Strings& values(Option option) const;
  std::string value(Option option) const;
  // The option's first name with its dashes, for messages: "--print".
  std::string displayName(Option option) const;
  const Strings& positionalArguments() const { return positional_; }

  // The help: the usage line with program, the description, the options
  // and the arguments, each description wrapped beside its names so that
  // no line is longer than 80 characters.
  std::string helpText(std::string_view program) const;

 private:
  // An option added: its names and help, and what parse() found of it.
  struct KnownOption {
    Strings names;
    std::string description;
    std::string valueName;
    Strings values;
    bool set = false;
  };
  struct Positional {
    std::string name, description, syntax;
  };
  // The option called name, or -1.
  std::ptrdiff_t find(std::string_view name) const;
  // Takes the value of the known option at for argument arg: after its =
  // at assign, or the next argument. False, with the fault, when there is
  // none or when the option takes none and one was given.
  bool takeValue(std::size_t at, const std::string& arg, std::size_t assign, const Strings& args, std::size_t& next);

  std::string description_;
  std::vector<KnownOption> options_;
  std::vector<Positional> positionals_;
  Strings positional_;
  Strings unknown_;
  std::string fault_;
};

}  // namespace zt
