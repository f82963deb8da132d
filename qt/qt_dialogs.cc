#include "qt/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

namespace varo {

QString ToQtNameFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList masks;
    for (const QString& mask : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString trimmed = mask.trimmed();
      for (const QString& variant : {trimmed, trimmed.toLower(), trimmed.toUpper()}) {
        if (!masks.contains(variant)) masks.append(variant);
      }
    }
    filters.append(parts[i] + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) +
                   QLatin1Char(')'));
  }
  return filters.join(QStringLiteral(";;"));
}

bool QtDialogs::Execute(FileDialog& dialog, bool save) {
  QFileDialog box(parent_);
  box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  box.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  box.setOption(QFileDialog::DontConfirmOverwrite, !dialog.overwrite_prompt);
  const QString filters = ToQtNameFilters(dialog.filter);
  if (!filters.isEmpty()) box.setNameFilter(filters);
  if (!dialog.default_ext.empty()) box.setDefaultSuffix(QString::fromStdString(dialog.default_ext));
  if (!dialog.file_name.empty()) box.selectFile(QString::fromStdString(dialog.file_name));
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
  // The dialog has added the default extension to a name without one.
  dialog.file_name = box.selectedFiles().first().toStdString();
  return true;
}

bool QtDialogs::ExecuteSave(FileDialog& dialog) { return Execute(dialog, true); }

bool QtDialogs::ExecuteOpen(FileDialog& dialog) { return Execute(dialog, false); }

bool QtDialogs::InputQuery(const std::string& caption, const std::string& prompt,
                           std::string& value) {
  bool accepted = false;
  const QString text = QInputDialog::getText(parent_, QString::fromStdString(caption),
                                             QString::fromStdString(prompt), QLineEdit::Normal,
                                             QString::fromStdString(value), &accepted);
  if (accepted) value = text.toStdString();
  return accepted;
}

void QtDialogs::ShowMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(),
                  QString::fromStdString(text), QMessageBox::Ok, parent_);
  box.exec();
}

bool QtDialogs::Confirm(const std::string& question) {
  QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(),
                  QString::fromStdString(question), QMessageBox::Yes | QMessageBox::No, parent_);
  // A stray Enter must not replace a file.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace varo
