#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QString>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/samples.h"
#include "qt/application.h"
#include "tests/doubles/scripted_dialogs.h"
#include "tests/doubles/test_files.h"
#include "tests/support/sim_process.h"

namespace varo::testing {

// The longest an end-to-end wait for the program or the simulator lasts. It
// only guards against a hang: with eight tests at once on two busy cores,
// every such wait still ends within a few seconds.
constexpr std::chrono::milliseconds kEventWait{30000};

// The longest a download in small pieces may take. Each piece is sent once the
// one before has been read, and the window reads a streaming line once a pace
// (some 30 ms): 10,000 bytes in 7-byte pieces take about 50 s.
constexpr std::chrono::seconds kPiecesWait{180};

// A pause of varo-sim's stream (--stall N:MS) that outlasts every wait of a
// test and the test itself: only the stop command ends it.
constexpr char kLongStallMs[] = "900000";

// Runs the event loop until done() holds; false when the timeout passes first.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kEventWait);

// The instrument's 1 G in counts for the simulator's default model.
constexpr int kSimCountsPerG = 50;

// The frames varo-sim wrote with --log-frames, complete lines only: "G", three
// two-digit hexadecimal values, one trailing byte. Raises std::runtime_error
// on a line that is no frame.
std::vector<RawSample> ReadLoggedFrames(const std::string& path);

// A text's lines split at CR LF; false in ends_in_crlf when some line (the
// last one too) is not ended by CR LF. An empty text has no lines.
std::vector<std::string> CrLfLines(const std::string& text, bool* ends_in_crlf = nullptr);

// A number with two decimals and "." as decimal point, whatever the locale.
std::string TwoDecimals(double value);

// The statistics texts of X, Y and Z as a publication over these samples (in
// counts) shows them: the extremes of the samples before extremes_end, the
// average of those from mean_begin up to mean_end.
std::array<std::string, kAxisCount> ExpectedStatsTexts(const std::vector<ScaledSample>& samples,
                                                       std::size_t extremes_end,
                                                       std::size_t mean_begin,
                                                       std::size_t mean_end);
std::array<std::string, kAxisCount> ExpectedStatsTexts(const std::vector<RawSample>& samples,
                                                       std::size_t extremes_end,
                                                       std::size_t mean_begin,
                                                       std::size_t mean_end);

// One sample of the chart's traces: the column it is drawn at and its values
// in counts, in the order the traces are drawn (X, Y, Z, and a download's
// fourth value).
struct TracePoint {
  int column = 0;
  std::vector<std::int32_t> values;
};

// What CheckTraces found.
struct TraceCheck {
  int checked = 0;  // pixels that must have their own trace's colour
  std::vector<std::string> mismatches;
};

// Checks the chart against traces drawn from each point to the next, as the
// chart draws them (each line leaving out its end point, the traces of one
// sample in their order, the sweep never moving left): every point but the
// first and the last lies in its trace's colour, or where a line drawn later
// covers that row of the column, in one of the colours drawn there. Points at
// columns before from_column are not looked at.
TraceCheck CheckTraces(const QImage& chart, const std::vector<TracePoint>& points,
                       int from_column = 0);

// The chart's columns that are red from the top of the sweep to its bottom:
// the live cursor.
std::vector<int> CursorColumns(const QImage& chart);

// The columns where any of the X, Y and Z traces' colours shows.
std::vector<int> TraceColumns(const QImage& chart);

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
  // Runs a user's action through the window, as its event would, and lets a
  // box it raised be presented.
  void Run(const std::function<void()>& handler);

  // Waits until the program holds a complete report and is idle again.
  bool WaitForReport();
  // One tick that finds the simulator's port, and the report it asks for.
  bool Connect();
  // Runs the events already queued, several rounds, so what follows from them
  // has happened.
  static void DrainEvents();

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
  // The statistics texts of X, Y and Z: Label14, Label15 and Label16.
  std::array<std::string, kAxisCount> StatsShown() const;
  // The error boxes presented so far, in the order they were presented.
  const std::vector<std::string>& Errors() const { return errors_; }
  // The program's dialogs, answered as the test scripts them; a file dialog
  // not scripted is cancelled.
  ScriptedDialogs& Dialogs() { return dialogs_; }
  // The program started next writes its files through these, and searches
  // for its port through this registry.
  void UseFiles(OutputFiles& files) { files_ = &files; }
  void UsePortRegistry(RegistryReader& registry) { port_registry_ = &registry; }
  // Runs while each error box is open, as a user who has not yet dismissed it
  // lets events go on behind it; the box is dismissed when it returns. A hold
  // that runs the event loop sees what the program does behind the box, and
  // whether the program withdraws it.
  void WhileErrorBoxOpen(std::function<void(const ErrorBox& box)> hold) {
    box_hold_ = std::move(hold);
  }
  // A private folder of the test's, removed with it.
  const std::string& TempRoot() const { return temp_root_; }

  // A folder of the test's own for the files it and the program write; gone
  // with the test.
  std::string FilesDir();
  // Waits until the close countdown after a report has let the port go, as a
  // user's next click comes later than that.
  bool WaitForPortClosed();
  // A left click on the control's widget.
  void Click(const std::string& control);
  // Picks an item from a combo box's list as a user does, with the mouse.
  void Choose(const std::string& control, const std::string& item);
  // The chart as the window paints it.
  QImage ChartShown() const;
  // Where the window shows the control's widget.
  QPoint PositionOf(const std::string& control) const;

 private:
  std::string temp_root_;
  std::string runtime_dir_;
  std::unique_ptr<SimProcess> sim_;
  std::unique_ptr<Application> app_;
  std::vector<std::string> errors_;
  ScriptedDialogs dialogs_;
  OutputFiles* files_ = nullptr;
  RegistryReader* port_registry_ = nullptr;
  std::function<void(const ErrorBox& box)> box_hold_;
};

}  // namespace varo::testing
