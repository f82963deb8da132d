#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qt/application.h"
#include "tests/doubles/scripted_dialogs.h"
#include "tests/support/sim_process.h"

namespace varo::testing {

// The longest an end-to-end wait for the program or the simulator lasts.
constexpr std::chrono::milliseconds kEventWait{10000};

// Runs the event loop until done() holds; false when the timeout passes first.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kEventWait);

// The whole program in the test process under the offscreen platform, and
// varo-sim on a private runtime folder it announces its port in. The program
// looks for serial devices in an empty sysfs tree, so it sees the simulator's
// ports and none of the machine's. Error boxes are recorded, not shown.
class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts a simulator with these options; the one before, if any, is stopped
  // first.
  SimProcess& StartSim(const std::vector<std::string>& args);
  SimProcess& Sim() { return *sim_; }
  // Stops the simulator as a user would (SIGTERM): its port and its
  // announcement go away.
  void StopSim();

  // Builds the program and runs its start-up. Unless the discovery timer is
  // to run by itself, a test ticks it with Tick().
  void StartProgram(bool discovery_timer_runs = false);
  // One port-discovery tick, as Timer1 runs it.
  void Tick();
  // Runs a user's action through the window, as its event would.
  void Run(const std::function<void()>& handler);

  // Waits until the program holds a complete report and is idle again.
  bool WaitForReport();
  // One tick that finds the simulator's port, and the report it asks for.
  bool Connect();
  // Runs the events already queued, several rounds, so what follows from them
  // has happened.
  void DrainEvents();

  Application& App() { return *app_; }
  TForm1& Form() { return app_->Form(); }
  MainWindow& Window() { return app_->Window(); }
  QtSerialPort& Port() { return app_->Port(); }
  // Whether the window shows the control's widget.
  bool Shown(const std::string& control) const;
  // The text the control's widget shows: a label's or a button's caption, an
  // edit's or a memo's text, a combo box's current text.
  std::string TextOf(const std::string& control) const;
  // The items of a combo box's widget.
  std::vector<std::string> ItemsOf(const std::string& control) const;
  const std::vector<std::string>& Errors() const { return errors_; }
  // The program's dialogs, answered as the test scripts them; a file dialog
  // not scripted is cancelled.
  ScriptedDialogs& Dialogs() { return dialogs_; }
  // The program started next writes its files through these, and searches
  // for its port through this registry.
  void UseFiles(OutputFiles& files) { files_ = &files; }
  void UsePortRegistry(RegistryReader& registry) { port_registry_ = &registry; }
  // Runs while each error box is open, as a user who has not yet dismissed it
  // lets events go on behind it.
  void WhileErrorBoxOpen(std::function<void()> hold) { box_hold_ = std::move(hold); }
  // A private folder of the test's, removed with it.
  const std::string& TempRoot() const { return temp_root_; }

 private:
  std::string temp_root_;
  std::string runtime_dir_;
  std::unique_ptr<SimProcess> sim_;
  std::unique_ptr<Application> app_;
  std::vector<std::string> errors_;
  ScriptedDialogs dialogs_;
  OutputFiles* files_ = nullptr;
  RegistryReader* port_registry_ = nullptr;
  std::function<void()> box_hold_;
};

}  // namespace varo::testing
