#include "qt/qt_dialogs.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace varo
