#include "link/report_assembly.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// The answer to Stop is told from the frames ahead of it by its first line,
// wherever the blocks happen to cut the stream.
TEST(ReportStartWatchTest, TheAnswerIsToldFromFramesWhereverTheBlocksCut) {
  struct Case {
    const char* what;
    std::vector<std::string> blocks;
    bool answered;
  };
  const Case cases[] = {
      {"frames alone", {"G0102035G7F80FF6"}, false},
      // A trailing byte of "@" stands before the next frame's "G" and a digit.
      {"a trailing @", {"G010203@G7F80FF@G"}, false},
      {"noise", {"@@==@1=@ =\r\n"}, false},
      {"frames, then the answer", {"G0102035G01", "0203@C=100 4000\r\n"}, true},
      {"the line cut after @", {"G0102035@", "C=100"}, true},
      {"the line cut after its letter", {"G0102035@C", "=100"}, true},
      {"in three blocks", {"@", "I", "=9"}, true},
  };
  for (const Case& c : cases) {
    ReportStartWatch watch;
    bool answered = false;
    for (const std::string& block : c.blocks) {
      answered = watch.Saw(reinterpret_cast<const std::uint8_t*>(block.data()),
                           static_cast<int>(block.size()));
    }
    EXPECT_EQ(answered, c.answered) << c.what;
  }
}

}  // namespace
}  // namespace varo
