// The road from start-up to a shown report: the program finds varo-sim's
// announced port by itself, follows it away and back, and takes a Bluetooth
// port only when the user chooses it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/port_table.h"
#include "qt/command_line.h"
#include "tests/e2e/e2e_fixture.h"

namespace varo::testing {
namespace {

using DiscoveryEndToEndTest = EndToEndTest;

constexpr int kNoPort = -1;
// The program numbers the first simulator port it sees so.
constexpr int kSimPort = PortTable::kFirstOtherNumber;

TEST_F(DiscoveryEndToEndTest, TheFirstTimerTickFindsTheAdapterAndAsksForTheReport) {
  StartSim({"--id", "42"});
  StartProgram(/*discovery_timer_runs=*/true);
  EXPECT_TRUE(Shown("Image2"));
  EXPECT_FALSE(Shown("Image3"));

  // What the first tick of the discovery timer left behind.
  struct FirstTick {
    int ticks = 0;
    int selected = 0;
    int link_state = Idle;
    std::string memo;
  } first;
  QObject watcher;
  // Connected after the window's own handler, so it runs once the tick is done.
  QObject::connect(&Window().TimerFor(Form().Timer1), &QTimer::timeout, &watcher, [&] {
    if (++first.ticks > 1) return;
    first.selected = Form().ports.SelectedPort;
    first.link_state = Form().link.LinkState();
    first.memo = TextOf("Memo1");
  });
  ASSERT_TRUE(WaitUntil([&] { return first.ticks > 0; }));
  EXPECT_EQ(first.selected, kSimPort);
  EXPECT_EQ(first.link_state, ReportWait);  // "mp" is on its way
  EXPECT_EQ(first.memo, "");

  ASSERT_TRUE(WaitForReport());
  EXPECT_EQ(TextOf("Label4"), "My_Id=42");
  EXPECT_EQ(TextOf("Label2"), "MODEL=02 1G=50");
  EXPECT_EQ(TextOf("Edit2"), "COM129");
  EXPECT_EQ(TextOf("Edit3"), "129");
  EXPECT_TRUE(Shown("Image3"));
  EXPECT_FALSE(Shown("Image2"));
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(DiscoveryEndToEndTest, AVanishedSimulatorShowsPlugOutOnTheNextTick) {
  StartSim({});
  StartProgram();
  ASSERT_TRUE(Connect());
  EXPECT_TRUE(Shown("Image3"));
  // After the report the port is closed by itself.
  ASSERT_TRUE(WaitUntil([this] { return !Port().IsOpen(); }));

  StopSim();
  DrainEvents();
  EXPECT_TRUE(Shown("Image3"));  // only a tick notices
  Tick();
  EXPECT_TRUE(Shown("Image2"));
  EXPECT_FALSE(Shown("Image3"));
  EXPECT_EQ(Form().ports.SelectedPort, kNoPort);
  EXPECT_EQ(TextOf("Edit3"), "");
  // The closed port's going is no error.
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(DiscoveryEndToEndTest, ASimulatorComingBackIsConnectedAgain) {
  StartSim({});
  StartProgram();
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(WaitUntil([this] { return !Port().IsOpen(); }));
  StopSim();
  Tick();
  ASSERT_TRUE(Shown("Image2"));
  const std::string old_report = TextOf("Memo1");

  // Another simulator, on a terminal of its own, is announced in the same place.
  StartSim({"--id", "9"});
  Tick();
  EXPECT_EQ(Form().link.LinkState(), ReportWait);
  EXPECT_EQ(TextOf("Memo1"), "");
  ASSERT_TRUE(WaitForReport());
  EXPECT_EQ(TextOf("Label4"), "My_Id=09");
  EXPECT_NE(TextOf("Memo1"), old_report);
  EXPECT_GE(Form().ports.SelectedPort, kSimPort);
  EXPECT_EQ(TextOf("Edit3"), std::to_string(Form().ports.SelectedPort));
  EXPECT_TRUE(Shown("Image3"));
  EXPECT_FALSE(Shown("Image2"));
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(DiscoveryEndToEndTest, ABluetoothPortIsTakenOnlyWhenChosen) {
  StartSim({"--bluetooth", "00:11:22:33:05:0F"});
  StartProgram();
  const std::string memo_before = TextOf("Memo1");
  Tick();
  EXPECT_EQ(Form().ports.SelectedPort, kNoPort);
  EXPECT_EQ(Form().link.LinkState(), Idle);
  EXPECT_EQ(TextOf("Memo1"), memo_before);  // no report was asked for
  EXPECT_TRUE(Shown("Image2"));
  EXPECT_TRUE(Shown("Image4"));
  EXPECT_FALSE(Shown("ComboBox5"));
  EXPECT_FALSE(Port().IsOpen());

  // The Bluetooth logo opens the list: the port with the last two bytes of
  // its device's address.
  QTest::mouseClick(Window().WidgetFor("Image4"), Qt::LeftButton);
  ASSERT_TRUE(Shown("ComboBox5"));
  EXPECT_EQ(ItemsOf("ComboBox5"), std::vector<std::string>{"COM129   5 F"});

  auto* combo = qobject_cast<QComboBox*>(Window().WidgetFor("ComboBox5"));
  ASSERT_NE(combo, nullptr);
  combo->setCurrentIndex(0);
  EXPECT_EQ(Form().ports.SelectedPort, kSimPort);
  EXPECT_EQ(Form().ports.FixedPort, kSimPort);
  ASSERT_TRUE(WaitForReport());
  EXPECT_EQ(TextOf("Label2"), "MODEL=02 1G=50");
  EXPECT_TRUE(Shown("Image3"));
  // A port chosen by hand stays open after the report.
  ASSERT_TRUE(WaitUntil([this] { return Form().Timer2.Interval() == 0; }));
  EXPECT_TRUE(Port().IsOpen());
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(DiscoveryEndToEndTest, APortFixedByItsPathIsTakenThoughNothingAnnouncesIt) {
  StartSim({"--no-announce", "--id", "7"});
  StartProgram();
  Tick();
  ASSERT_EQ(Form().ports.SelectedPort, kNoPort);  // the search finds nothing

  // What --port PATH does after start-up.
  App().FixPort(PortChoice{Sim().slave_path(), 0});
  EXPECT_EQ(TextOf("Edit6"), std::to_string(kSimPort));
  Tick();
  EXPECT_EQ(Form().ports.FixedPort, kSimPort);
  EXPECT_EQ(Form().ports.SelectedPort, kSimPort);
  ASSERT_TRUE(WaitForReport());
  EXPECT_EQ(TextOf("Label4"), "My_Id=07");
  EXPECT_TRUE(Shown("Image3"));
  // A fixed port stays open after the report.
  ASSERT_TRUE(WaitUntil([this] { return Form().Timer2.Interval() == 0; }));
  EXPECT_TRUE(Port().IsOpen());
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

}  // namespace
}  // namespace varo::testing
