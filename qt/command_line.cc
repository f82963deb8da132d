#include "qt/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace varo {

namespace {

constexpr char kProgram[] = "varo-chart";

constexpr char kDescription[] =
    "The VARO data logger's real-time chart. It finds the instrument's USB adapter\n"
    "by itself, shows and changes the instrument's settings, draws and records the\n"
    "live signal, and downloads the records stored in the instrument.";

CommandLine Error(const QString& message) {
  return CommandLine{CommandLine::Action::kError,
                     message.toStdString() + "\nTry 'varo-chart --help' for the options.",
                     {}};
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  // "-port" reads as "--port", and a misspelt "-platform" is named whole.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(QString::fromLatin1(kDescription));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the version and exit."));
  const QCommandLineOption port(
      QStringLiteral("port"),
      QStringLiteral("Use this serial port for the instrument, as the fixed port of the "
                     "diagnostic area does, for an adapter the automatic search does not know "
                     "(a plain FTDI cable, say): a device path such as /dev/ttyUSB0, or a port "
                     "name such as COM33. The port stays open between exchanges."),
      QStringLiteral("PATH|COMn"));
  parser.addOptions({help, version, port});

  if (!parser.parse(arguments)) return Error(parser.errorText());
  if (parser.isSet(help)) {
    // Qt names the program by how it was started; the usage names it plainly.
    QString text = parser.helpText();
    text = QStringLiteral("Usage: %1 [options]").arg(QLatin1String(kProgram)) +
           text.mid(text.indexOf(QLatin1Char('\n')));
    return CommandLine{CommandLine::Action::kHelp, text.toStdString(), {}};
  }
  if (parser.isSet(version)) {
    return CommandLine{
        CommandLine::Action::kVersion, std::string(kProgram) + " " VARO_VERSION "\n", {}};
  }
  if (!parser.positionalArguments().isEmpty()) {
    return Error(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments()[0]));
  }
  CommandLine command_line;
  if (parser.isSet(port)) {
    const QString text = parser.value(port);
    command_line.port = ReadPortChoice(text.toStdString());
    if (!command_line.port) {
      return Error(QString::fromLatin1(kPortChoiceMistake) + text + QStringLiteral("'."));
    }
  }
  return command_line;
}

}  // namespace varo
