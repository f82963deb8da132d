// A registry value of the wrong type, end to end: the serial-port map's entry
// for the instrument's adapter reads as binary on every tick of the running
// discovery timer. The failure is shown in one box, however many ticks repeat
// it, while the box is open and after it. Once the value is right again the
// adapter is found and its report shown.
#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry_keys.h"
#include "platform/registry_values.h"
#include "tests/e2e/e2e_fixture.h"

namespace varo::testing {
namespace {

// The system's registry, except that while mistyped the map's adapter
// entries hold their text as binary data.
class MistypedSerialMap : public RegistryReader {
 public:
  RegistryReader* system = nullptr;
  bool mistyped = true;

  void SetRootKey(RootKey root) override { system->SetRootKey(root); }
  bool OpenKeyReadOnly(const std::string& path) override {
    altered_.reset();
    if (!system->OpenKeyReadOnly(path)) return false;
    if (mistyped && path == kSerialCommKey) {
      altered_.emplace();
      for (const std::string& name : system->GetValueNames()) {
        const std::string text = system->ReadString(name);
        if (name.find("VCP") != std::string::npos) {
          altered_->SetBinary(name, std::vector<std::uint8_t>(text.begin(), text.end()));
        } else {
          altered_->SetString(name, text);
        }
      }
    }
    return true;
  }
  int ReadBinaryData(const std::string& name, std::uint8_t* buffer, int size) override {
    return altered_ ? altered_->ReadBinaryData(name, buffer, size)
                    : system->ReadBinaryData(name, buffer, size);
  }
  std::string ReadString(const std::string& name) override {
    return altered_ ? altered_->ReadString(name) : system->ReadString(name);
  }
  std::vector<std::string> GetValueNames() override {
    return altered_ ? altered_->Names() : system->GetValueNames();
  }
  void CloseKey() override {
    altered_.reset();
    system->CloseKey();
  }

 private:
  std::optional<RegistryValues> altered_;
};

using RegistryFaultTest = EndToEndTest;

TEST_F(RegistryFaultTest, AValueOfTheWrongTypeOnEveryTickIsShownInOneBox) {
  MistypedSerialMap registry;
  UsePortRegistry(registry);
  StartSim({"--id", "9"});
  int ticks = 0;
  // The user takes a while to dismiss the box, which runs an event loop of
  // its own meanwhile: long enough for ten more ticks to fail behind it.
  constexpr int kTicksBehindBox = 10;
  bool ticked_behind_box = true;
  WhileErrorBoxOpen([&](const ErrorBox&) {
    const int at_box = ticks;
    ticked_behind_box =
        WaitUntil([&] { return ticks >= at_box + kTicksBehindBox; }) && ticked_behind_box;
  });
  StartProgram(/*discovery_timer_runs=*/true);
  registry.system = &App().SystemPortRegistry();
  QObject counter;
  QObject::connect(&Window().TimerFor(Form().Timer1), &QTimer::timeout, &counter, [&] { ++ticks; });
  Form().Timer1.SetInterval(20);
  Window().SyncControls();

  ASSERT_TRUE(WaitUntil([&] { return ticks >= 15; }));
  ASSERT_TRUE(ticked_behind_box);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "Invalid data type for '\\Device\\VCP0'");
  EXPECT_TRUE(Shown("Image2"));

  // Right again: the next tick finds the adapter and asks for its report.
  registry.mistyped = false;
  ASSERT_TRUE(WaitForReport());
  EXPECT_EQ(TextOf("Label4"), "My_Id=09");
  EXPECT_TRUE(Shown("Image3"));
  EXPECT_EQ(Errors().size(), 1u);

  // Wrong once more after a tick that got through: told again, once.
  registry.mistyped = true;
  const int now = ticks;
  ASSERT_TRUE(WaitUntil([&] { return ticks >= now + 15; }));
  EXPECT_TRUE(ticked_behind_box);
  EXPECT_EQ(Errors().size(), 2u);
}

}  // namespace
}  // namespace varo::testing
