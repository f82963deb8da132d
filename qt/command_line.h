#pragma once

#include <QStringList>
#include <optional>
#include <string>

#include "qt/port_choice.h"

namespace varo {

// What the command line asks for.
struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kError };
  Action action = Action::kRun;
  // The help or version text for standard output, or what is wrong with the
  // command line, for standard error.
  std::string text;
  std::optional<PortChoice> port;
};

// Reads the program's arguments, the program's own name first. Needs no
// application object, so help, version and mistakes are answered before the
// window (and a display) is needed.
CommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace varo
