// A download that stalled in the middle of a record is started again by the
// same click: what the stalled one left waiting is not read as the new one's
// header and records.
#include <gtest/gtest.h>

#include <string>

#include "tests/doubles/form_fixture.h"

namespace varo {
namespace {

using testing::Records;

TEST(DownloadRestartTest, AStalledDownloadsHalfRecordIsNotReadIntoTheNextOne) {
  testing::FormFixture f;
  f.form.Label6Click();
  f.port.Arrive("HH" + Records(3) + Records(1).substr(0, 10));
  ASSERT_EQ(f.form.link.LinkState(), DownloadRecords);
  ASSERT_EQ(f.form.LogLines.Count(), 1 + 3);

  f.form.Label6Click();
  EXPECT_EQ(f.port.InBuffUsed(), 0);
  f.port.Arrive("HH" + Records(5) + "\x1A");
  EXPECT_EQ(f.form.link.LinkState(), Idle);
  EXPECT_TRUE(f.form.Button5.Visible());
  ASSERT_EQ(f.form.LogLines.Count(), 1 + 5);
  for (int i = 2; i <= 5; ++i) EXPECT_EQ(f.form.LogLines.Get(i), f.form.LogLines.Get(1)) << i;
}

}  // namespace
}  // namespace varo
