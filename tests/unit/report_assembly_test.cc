#include "link/report_assembly.h"

#include <gtest/gtest.h>

#include <memory>

namespace varo {
namespace {

// A fill count beyond the buffer (as a caller could leave it) is held to the
// buffer: the search for the report's "@" stops at its end. The buffer lives
// on the heap at its own size, so a sanitizer build sees any read past it.
TEST(ReportAssemblyTest, AFillBeyondTheBufferIsSearchedOnlyToItsEnd) {
  for (const int fill : {kRxBufferSize + 1, 2 * kRxBufferSize}) {
    SCOPED_TRACE(fill);
    auto rx = std::make_unique<ReceiveBuffer>();
    rx->RxBuffer.fill('x');
    rx->RxFill = fill;
    const CompleteReport without = PrepareReport(*rx);
    EXPECT_FALSE(without.found);
    EXPECT_EQ(without.start, kRxBufferSize);
    EXPECT_EQ(without.end, kRxBufferSize);

    rx->RxBuffer[kRxBufferSize - 3] = '@';
    const CompleteReport with = PrepareReport(*rx);
    EXPECT_TRUE(with.found);
    EXPECT_EQ(with.start, kRxBufferSize - 3);
    EXPECT_EQ(with.end, kRxBufferSize);
    EXPECT_EQ(with.shown_text, "@xx");
  }
}

TEST(ReportAssemblyTest, AFillBelowZeroHoldsNoReport) {
  auto rx = std::make_unique<ReceiveBuffer>();
  rx->RxBuffer.fill('@');
  rx->RxFill = -7;
  const CompleteReport report = PrepareReport(*rx);
  EXPECT_FALSE(report.found);
  EXPECT_EQ(report.start, 0);
  EXPECT_EQ(report.end, 0);
}

}  // namespace
}  // namespace varo
