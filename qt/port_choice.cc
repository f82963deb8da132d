#include "qt/port_choice.h"

#include <QRegularExpression>
#include <QString>

#include "platform/port_table.h"

namespace varo {

std::optional<PortChoice> ReadPortChoice(const std::string& text) {
  if (!text.empty() && text[0] == '/') return PortChoice{text, 0};
  static const QRegularExpression com_name(QStringLiteral("^COM([1-9][0-9]{0,4})$"),
                                           QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = com_name.match(QString::fromStdString(text));
  if (!match.hasMatch()) return std::nullopt;
  const int number = match.captured(1).toInt();
  if (number > PortTable::kMaxNumber) return std::nullopt;
  return PortChoice{std::string(), number};
}

}  // namespace varo
