#include "platform/port_announcement.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/platform_error.h"

namespace varo {

namespace {

constexpr char kMagic[] = "varo-sim-port 1";
constexpr char kSuffix[] = ".port";

const char* KindName(PortAnnouncement::Kind kind) {
  return kind == PortAnnouncement::Kind::kBluetooth ? "bluetooth" : "usb";
}

}  // namespace

std::string PortAnnouncement::Serialise() const {
  std::ostringstream out;
  out << kMagic << "\n"
      << "kind=" << KindName(kind) << "\n"
      << "path=" << device_path << "\n"
      << "pid=" << pid << "\n"
      << "vendor=" << vendor_id << "\n"
      << "product=" << product_id << "\n"
      << "serial=" << serial << "\n"
      << "interface=" << interface_letter << "\n"
      << "driver=" << driver << "\n"
      << "address=" << bt_address << "\n";
  return out.str();
}

std::optional<PortAnnouncement> PortAnnouncement::Parse(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kMagic) return std::nullopt;
  PortAnnouncement a;
  bool have_kind = false;
  bool have_path = false;
  bool have_pid = false;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const std::string value = line.substr(eq + 1);
    if (key == "kind") {
      if (value == "usb") {
        a.kind = Kind::kUsb;
      } else if (value == "bluetooth") {
        a.kind = Kind::kBluetooth;
      } else {
        return std::nullopt;
      }
      have_kind = true;
    } else if (key == "path") {
      a.device_path = value;
      have_path = !value.empty();
    } else if (key == "pid") {
      char* end = nullptr;
      errno = 0;
      const long pid = std::strtol(value.c_str(), &end, 10);
      if (errno != 0 || end == value.c_str() || *end != '\0' || pid <= 0) return std::nullopt;
      a.pid = pid;
      have_pid = true;
    } else if (key == "vendor") {
      a.vendor_id = value;
    } else if (key == "product") {
      a.product_id = value;
    } else if (key == "serial") {
      a.serial = value;
    } else if (key == "interface") {
      a.interface_letter = value;
    } else if (key == "driver") {
      a.driver = value;
    } else if (key == "address") {
      a.bt_address = value;
    }
  }
  if (!have_kind || !have_path || !have_pid) return std::nullopt;
  return a;
}

std::string AnnouncementDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return AnnouncementDirectory(runtime ? runtime : "");
}

std::string AnnouncementDirectory(const std::string& runtime_dir) {
  if (!runtime_dir.empty()) return runtime_dir + "/varo-sim";
  return "/tmp/varo-sim-" + std::to_string(::getuid());
}

bool IsLive(const PortAnnouncement& announcement) {
  if (announcement.pid <= 0) return false;
  if (::kill(static_cast<pid_t>(announcement.pid), 0) != 0 && errno != EPERM) return false;
  struct stat st {};
  return ::stat(announcement.device_path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

std::vector<PortAnnouncement> ReadAnnouncements(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(directory.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      const size_t suffix = std::strlen(kSuffix);
      if (name.size() > suffix && name.compare(name.size() - suffix, suffix, kSuffix) == 0) {
        names.push_back(name);
      }
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  std::vector<PortAnnouncement> live;
  for (const std::string& name : names) {
    std::string path = directory;
    path += "/";
    path += name;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::optional<PortAnnouncement> a = PortAnnouncement::Parse(text.str());
    if (a && IsLive(*a)) live.push_back(*a);
  }
  return live;
}

std::string WriteAnnouncement(const std::string& directory, const std::string& name,
                              const PortAnnouncement& announcement) {
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
    throw PlatformError("Cannot create folder \"" + directory + "\". " + std::strerror(errno));
  }
  std::string path = directory + "/" + name + kSuffix;
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << announcement.Serialise();
    if (!out) throw PlatformError("Cannot write \"" + temp + "\".");
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    std::remove(temp.c_str());
    throw PlatformError("Cannot write \"" + path + "\". " + reason);
  }
  return path;
}

}  // namespace varo
