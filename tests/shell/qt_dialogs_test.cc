#include "qt/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

namespace varo {
namespace {

TEST(QtDialogsTest, FiltersBecomeNameFiltersThatMatchEitherCase) {
  struct Case {
    const char* filter;
    const char* expected;
  };
  const Case cases[] = {
      {"", ""},
      {"CSV file|*.CSV", "CSV file (*.CSV *.csv)"},
      {"Text|*.txt|All|*.*", "Text (*.txt *.TXT);;All (*.*)"},
      {"Logs|*.log; *.CSV", "Logs (*.log *.LOG *.CSV *.csv)"},
      {"A description without a mask", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToQtNameFilters(c.filter).toStdString(), c.expected) << c.filter;
  }
}

// Answers the question box once it is on screen; gives up (closing whatever
// modal box is open) after 5 s, so a box that never comes cannot hang the test.
class BoxAnswer {
 public:
  explicit BoxAnswer(std::function<void(QMessageBox&)> answer) : answer_(std::move(answer)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    clock_.start();
    timer_.start(5);
  }
  const QString& Text() const { return text_; }
  bool Answered() const { return answered_; }

 private:
  void Look() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      text_ = box->text();
      answered_ = true;
      timer_.stop();
      answer_(*box);
    } else if (clock_.hasExpired(5000)) {
      timer_.stop();
      if (modal) modal->close();
    }
  }

  std::function<void(QMessageBox&)> answer_;
  QTimer timer_;
  QElapsedTimer clock_;
  QString text_;
  bool answered_ = false;
};

TEST(QtDialogsTest, ConfirmIsTrueOnlyWhenTheUserAnswersYes) {
  struct Case {
    const char* name;
    std::function<void(QMessageBox&)> answer;
    bool expected;
  };
  const Case cases[] = {
      {"Yes", [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); }, true},
      {"No", [](QMessageBox& box) { box.button(QMessageBox::No)->click(); }, false},
      {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, false},
      {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
  };
  for (const Case& c : cases) {
    QtDialogs dialogs;
    BoxAnswer answer(c.answer);
    EXPECT_EQ(dialogs.Confirm("\"/tmp/log1.csv\" already exists. Replace it?"), c.expected)
        << c.name;
    EXPECT_TRUE(answer.Answered()) << c.name;
    EXPECT_EQ(answer.Text().toStdString(), "\"/tmp/log1.csv\" already exists. Replace it?");
  }
}

}  // namespace
}  // namespace varo
