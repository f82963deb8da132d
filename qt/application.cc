#include "qt/application.h"

#include <chrono>
#include <string>

#include "platform/linux/serial_device_scan.h"
#include "platform/platform_error.h"
#include "platform/port_announcement.h"
#include "qt/system_port_chooser.h"

namespace varo {

SystemPlaces DefaultSystemPlaces() { return SystemPlaces{kSysfsRoot, AnnouncementDirectory()}; }

Application::Application(const SystemPlaces& places, ErrorBoxes::Presenter present_error,
                         Dialogs* answering_dialogs, OutputFiles* test_files,
                         RegistryReader* test_port_registry)
    : port_(port_table_, ChooseSystemPort),
      port_look_(places.sysfs_root, places.announcement_dir),
      port_registry_(port_look_, port_table_),
      bluetooth_registry_(port_look_, port_table_),
      errors_(std::move(present_error)),
      form_(FormServices{
          port_, test_port_registry != nullptr ? *test_port_registry : port_registry_,
          bluetooth_registry_, answering_dialogs != nullptr ? *answering_dialogs : dialogs_, clock_,
          test_files != nullptr ? *test_files : files_}),
      window_(form_, port_, errors_) {
  dialogs_.SetParent(&window_);
  // The line is read in the window's own wakes: what a frame brought, once a frame.
  port_.SetPace(std::chrono::milliseconds(window_.WakePaceMs()));
  port_.SetErrorReporter([this](const std::string& message) { errors_.Show(message); });
  // A box saying the line went away is wrong once the line answers again.
  port_.SetOnLineBack([this](const std::string& loss) { errors_.Withdraw(loss); });
}

void Application::FixPort(const PortChoice& choice) {
  window_.RunEvent([this, &choice] {
    const int number =
        choice.device_path.empty() ? choice.number : port_table_.NumberFor(choice.device_path);
    if (number <= 0) throw PlatformError("No port number is left for " + choice.device_path + ".");
    form_.FixPort(number);
  });
}

}  // namespace varo
