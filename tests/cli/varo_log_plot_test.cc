// varo-log plot as a user runs it: files in, a picture out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VARO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARO_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef VARO_ADDRESS_SANITIZER
#define VARO_ADDRESS_SANITIZER 0
#endif
// Set by the build when the programs run under an emulator (qemu-user).
#ifndef VARO_EMULATED
#define VARO_EMULATED 0
#endif

namespace varo::testing {
namespace {

constexpr std::chrono::seconds kPlotWait{30};
// The address space of a child short of memory: enough to start and read a
// file, not enough for the painter's image of the largest picture (8192 x 8192
// pixels, 256 MB).
constexpr rlim_t kShortOfMemorySpace = rlim_t{192} << 20;

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The files in a folder, by name.
std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A folder of the test's own, and varo-log run in it without a display.
class VaroLogPlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/varo-plot-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::string Path(const std::string& name) const { return root_ + "/" + name; }

  // How the child starts beyond its arguments: with a file size limit (its
  // SIGXFSZ left as a shell leaves it), with a signal waiting for it (blocked,
  // then raised), which the program takes once it unblocks it, or short of
  // memory: a large allocation fails as on a computer without the memory for it.
  struct Child {
    rlim_t file_size_limit = 0;
    int pending_signal = 0;
    bool short_of_memory = false;
  };

  Ran Run(const std::vector<std::string>& args) const { return Run(args, Child()); }
  Ran Run(const std::vector<std::string>& args, const Child& child) const {
    const std::string out = Path("stdout");
    const std::string err = Path("stderr");
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::signal(SIGXFSZ, SIG_DFL);
      if (child.file_size_limit > 0) {
        const rlimit limit{child.file_size_limit, child.file_size_limit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
      }
      if (child.pending_signal > 0) {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, child.pending_signal);
        ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
        ::raise(child.pending_signal);
      }
      ::unsetenv("DISPLAY");
      ::unsetenv("WAYLAND_DISPLAY");
      ::unsetenv("QT_QPA_PLATFORM");
      if (child.short_of_memory) {
#if VARO_ADDRESS_SANITIZER
        // The sanitizer's shadow takes more address space than any limit
        // leaves: its allocator refuses the large allocation instead.
        const char* options = std::getenv("ASAN_OPTIONS");
        const std::string more = std::string(options != nullptr ? options : "") +
                                 ":allocator_may_return_null=1:max_allocation_size_mb=" +
                                 std::to_string(kShortOfMemorySpace >> 20);
        ::setenv("ASAN_OPTIONS", more.c_str(), 1);
#elif VARO_EMULATED
        // The limit would hold qemu-user's own translation buffer too: the
        // program's address space is held to it instead.
        ::setenv("QEMU_RESERVED_VA", std::to_string(kShortOfMemorySpace).c_str(), 1);
#else
        const rlimit limit{kShortOfMemorySpace, kShortOfMemorySpace};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
#endif
      }
      const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out_fd, 1);
      ::dup2(err_fd, 2);
      std::vector<std::string> texts{VARO_LOG_PATH, "plot"};
      texts.insert(texts.end(), args.begin(), args.end());
      std::vector<char*> argv;
      argv.reserve(texts.size() + 1);
      for (std::string& text : texts) argv.push_back(text.data());
      argv.push_back(nullptr);
      ::execv(VARO_LOG_PATH, argv.data());
      ::_exit(127);
    }
    // A picture takes a fraction of a second; the bound only guards against a
    // hang, which then fails the test instead of the whole run's time limit.
    const auto deadline = std::chrono::steady_clock::now() + kPlotWait;
    int status = -1;  // no exit status unless waitpid gives one
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        break;
      }
      ::poll(nullptr, 0, 10);
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
  }

  // Two seconds of a recording at 10 ms from 10:05:07, flat but for one
  // sample of X at 2.5 G at 10:05:08.230.
  std::string PeakRecording() const {
    std::string path = Path("peak.csv");
    std::ofstream file(path, std::ios::binary);
    for (int ms = 0; ms < 2000; ms += 10) {
      char line[64];
      std::snprintf(line, sizeof line, "10:05:%02d.%03d, %s,-00.24,001.00\r\n", 7 + ms / 1000,
                    ms % 1000, ms == 1230 ? "002.50" : "000.10");
      file << line;
    }
    return path;
  }

  std::string root_;
};

// 680 pixels wide: 600 columns from column 64; the peak 1230 ms into 1991.
constexpr int kPeakColumn = 64 + 1230 * 600 / 1991;

TEST_F(VaroLogPlotTest, TheSvgMarksThePeakAtItsColumnWithItsValueAndTime) {
  const Ran ran = Run({PeakRecording(), "-o", Path("peak.svg"), "--size", "680x400"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, Path("peak.svg") + ": 200 lines\n");
  const std::string svg = Slurp(Path("peak.svg"));
  std::smatch marker;
  ASSERT_TRUE(std::regex_search(
      svg, marker, std::regex("<circle cx=\"([0-9.]+)\" cy=\"([0-9.]+)\"[^>]*stroke=\"#ff00ff\"")));
  EXPECT_EQ(marker[1], std::to_string(kPeakColumn) + ".5");
  std::smatch label;
  ASSERT_TRUE(std::regex_search(
      svg, label,
      std::regex("<text x=\"([0-9.]+)\" y=\"([0-9.]+)\"[^>]*fill=\"#ff00ff\"[^>]*>X 2.50 G at "
                 "10:05:08.230</text>")));
  EXPECT_NEAR(std::stod(label[1]), std::stod(marker[1]), 10);
  EXPECT_NEAR(std::stod(label[2]), std::stod(marker[2]), 20);
  for (const char* text : {">Y -0.24 G at 10:05:07.000</text>", ">time of day</text>",
                           ">10:05:08.0</text>", ">peak.csv  ·  recording, 200 lines</text>"}) {
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  }
}

// A picture is written whole or not at all: one replaced keeps its old bytes
// when the new one cannot be written, and nothing half made stays beside it.
TEST_F(VaroLogPlotTest, APictureIsWrittenWholeOrNotAtAll) {
  const std::string recording = PeakRecording();
  ASSERT_EQ(::mkfifo(Path("pipe.png").c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string out;
    Child child;
    std::string err;
  };
  const Case cases[] = {
      {"a disk that fills", Path("old.png"), {4000, 0}, "File too large"},
      {"a signal",
       Path("old.png"),
       {0, SIGTERM},
       "varo-log: plot: stopped by SIGTERM; the picture was not written.\n"},
      {"a pipe", Path("pipe.png"), {}, "is a device or a pipe, not a file"},
  };
  for (const Case& c : cases) {
    std::ofstream(Path("old.png"), std::ios::binary) << "the old picture";
    const Ran ran = Run({recording, "-o", c.out}, c.child);
    EXPECT_EQ(ran.status, 1) << c.what << ": " << ran.err;
    EXPECT_NE(ran.err.find(c.err), std::string::npos) << c.what << ": " << ran.err;
    EXPECT_EQ(Slurp(Path("old.png")), "the old picture") << c.what;
    for (const auto& entry : std::filesystem::directory_iterator(root_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "peak.csv" || name == "old.png" || name == "pipe.png" ||
                  name == "stdout" || name == "stderr")
          << c.what << ": " << name;
    }
  }
}

bool IsFuchsia(QRgb pixel) { return (pixel & 0xFFFFFF) == 0xFF00FF; }

TEST_F(VaroLogPlotTest, ThePngShowsThePeakItsMarkerAndItsLabelWithoutADisplay) {
  const std::string recording = PeakRecording();
  ASSERT_EQ(Run({recording, "-o", Path("peak.svg"), "--size", "680x400"}).status, 0);
  std::smatch marker;
  const std::string svg = Slurp(Path("peak.svg"));
  ASSERT_TRUE(
      std::regex_search(svg, marker, std::regex("<circle cx=\"[0-9.]+\" cy=\"([0-9.]+)\"")));
  const int peak_row = static_cast<int>(std::stod(marker[1]));

  const Ran ran = Run({recording, "-o", Path("peak.png"), "--size", "680x400"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err, "");
  const QImage image(QString::fromStdString(Path("peak.png")));
  ASSERT_EQ(image.width(), 680);
  ASSERT_EQ(image.height(), 400);
  // The trace reaches the peak's row in the peak's column, and only there:
  // elsewhere it stays on its flat row.
  EXPECT_TRUE(IsFuchsia(image.pixel(kPeakColumn, peak_row)));
  int flat_row = 0;
  while (flat_row < 400 && !IsFuchsia(image.pixel(100, flat_row))) ++flat_row;
  ASSERT_GT(flat_row, peak_row + 20);
  for (int x = 64; x < 664; ++x) {
    // The stroke up to the peak, its ring, and its label to the right.
    if (x >= kPeakColumn - 8 && x <= kPeakColumn + 200) continue;
    for (int y = peak_row; y < flat_row - 1; ++y) {
      ASSERT_FALSE(IsFuchsia(image.pixel(x, y))) << x << "," << y;
    }
  }
  // The ring around it, and the label's ink to its right.
  const auto tinted = [&image](int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return c.red() - c.green() > 60 && c.blue() - c.green() > 60;
  };
  EXPECT_TRUE(tinted(kPeakColumn, peak_row - 5) || tinted(kPeakColumn, peak_row - 4));
  EXPECT_TRUE(tinted(kPeakColumn - 5, peak_row) || tinted(kPeakColumn - 4, peak_row));
  int ink = 0;
  for (int x = kPeakColumn + 8; x < kPeakColumn + 150; ++x) {
    for (int y = peak_row - 25; y < peak_row + 15; ++y) ink += tinted(x, y) ? 1 : 0;
  }
  EXPECT_GT(ink, 40);
}

TEST_F(VaroLogPlotTest, ASavedLogIsDrawnInDateAndTimeWithItsFourthValue) {
  const Ran ran = Run({std::string(VARO_TEST_DATA) + "/saved_log.csv", "-o", Path("log.svg")});
  ASSERT_EQ(ran.status, 0) << ran.err;
  const std::string svg = Slurp(Path("log.svg"));
  for (const char* text :
       {">date and time</text>", ">fourth</text>", ">X -2.24 G at 2010-01-17 20:21:39.420</text>",
        ">saved_log.csv  ·  saved log, 1 G = 50, 3 lines</text>"}) {
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  }
  EXPECT_NE(svg.find("stroke=\"#ff0000\" points="), std::string::npos);  // the fourth's trace
}

// Files of one run past midnight, joined or one panel each; a range limits both.
TEST_F(VaroLogPlotTest, JoinedFilesShareOneTimeAxisAcrossMidnight) {
  const std::string before = Path("before.csv");
  const std::string after = Path("after.csv");
  std::ofstream(before, std::ios::binary) << "23:59:58.000, 000.10,000.00,001.00\r\n"
                                             "23:59:59.990, 000.20,000.00,001.00\r\n";
  std::ofstream(after, std::ios::binary) << "00:00:00.000, 000.30,000.00,001.00\r\n"
                                            "00:00:02.000, 001.50,000.00,001.00\r\n";
  Ran ran = Run({before, after, "--join", "-o", Path("joined.svg")});
  ASSERT_EQ(ran.status, 0) << ran.err;
  std::string svg = Slurp(Path("joined.svg"));
  EXPECT_NE(svg.find(">00:00:00.0</text>"), std::string::npos);
  EXPECT_NE(svg.find(">before.csv to after.csv (2 files)  ·  recording, 4 lines</text>"),
            std::string::npos);
  EXPECT_NE(svg.find(">X 1.50 G at 00:00:02.000</text>"), std::string::npos);
  EXPECT_NE(svg.find("height=\"480\""), std::string::npos);

  ran = Run({before, after, "-o", Path("stacked.svg"), "--from", "23:59:59", "--to", "0:00:01"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  svg = Slurp(Path("stacked.svg"));
  EXPECT_NE(svg.find("height=\"960\""), std::string::npos);
  EXPECT_NE(svg.find(">X 0.20 G at 23:59:59.990</text>"), std::string::npos);
  EXPECT_NE(svg.find(">X 0.30 G at 00:00:00.000</text>"), std::string::npos);
}

// A zero byte after the first line ends the text, as the window's replay reads
// it: the lines before it are drawn, and the user is told.
TEST_F(VaroLogPlotTest, AZeroByteEndsTheLinesDrawnAndSaysSo) {
  const std::string cut = Path("cut.csv");
  std::ofstream(cut, std::ios::binary) << std::string(
      "10:00:00.000, 000.10,000.00,001.00\r\n10:00:00.010, 000.20,000.00,001.00\r\n\0"
      "10:00:00.020, 009.00,000.00,001.00\r\n",
      109);
  const Ran ran = Run({cut, "-o", Path("cut.svg")});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, Path("cut.svg") + ": 2 lines\n");
  EXPECT_NE(ran.err.find(cut + ": a zero byte after line 2 ends its text"), std::string::npos)
      << ran.err;
  EXPECT_NE(Slurp(Path("cut.svg")).find(">X 0.20 G at 10:00:00.010</text>"), std::string::npos);
}

// Values no instrument gives (one as large as a float's largest, one beyond
// it) are damaged lines: the picture is drawn of the others, and soon.
TEST_F(VaroLogPlotTest, ValuesTheInstrumentCannotGiveAreLeftOutAsDamaged) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"huge.csv",
       "10:00:00.000, 000.10,000.00,001.00\r\n"
       "10:00:00.010, " +
           std::string(40, '1') +
           ".00,000.00,001.00\r\n"
           "10:00:00.020, 000.20,000.00,001.00\r\n"},
      {"huge-converted.csv",
       "seconds,time,x_g,y_g,z_g\r\n0.000,10:00:00.000,0.10,0.00,1.00\r\n"
       "0.010,10:00:00.010,1e39,0,3.4e38\r\n0.020,10:00:00.020,0.20,0.00,1.00\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(Path(c.name), std::ios::binary) << c.text;
    const Ran ran = Run({Path(c.name), "-o", Path("huge.svg")});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, Path("huge.svg") + ": 2 lines; 1 damaged lines left out\n");
    const std::string svg = Slurp(Path("huge.svg"));
    EXPECT_NE(svg.find(std::string(">") + c.name + "  ·  recording, 2 lines, 1 damaged left out<"),
              std::string::npos);
    EXPECT_NE(svg.find(">X 0.20 G at 10:00:00.020</text>"), std::string::npos);
  }
}

// A file's name may hold any bytes: the SVG is well-formed XML all the same,
// as a real parser reads it, with U+FFFD for each byte that is no UTF-8.
TEST_F(VaroLogPlotTest, TheSvgOfANameThatIsNoUtf8IsWellFormedXml) {
  const std::string name = "\xff\xfe\x01<&>.csv";
  std::ofstream(Path(name), std::ios::binary) << "10:00:00.000, 000.10,000.00,001.00\r\n";
  const Ran ran = Run({Path(name), "-o", Path("name.svg")});
  ASSERT_EQ(ran.status, 0) << ran.err;
  const std::string svg = Slurp(Path("name.svg"));
  QXmlStreamReader xml(QByteArray::fromStdString(svg));
  QStringList texts;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"text") {
      texts << xml.readElementText();
    }
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber()
                               << " of\n"
                               << svg;
  EXPECT_TRUE(texts.contains(QString::fromUtf8("\uFFFD\uFFFD?<&>.csv  ·  recording, 1 line")))
      << texts.join(QLatin1Char('|')).toStdString();
}

struct BadCase {
  const char* name;
  std::vector<std::string> args;  // "{dir}" stands for the test's folder
  int status;
  std::string err_holds;
  bool short_of_memory = false;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class VaroLogPlotBadTest : public VaroLogPlotTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(VaroLogPlotBadTest, SaysWhyAndWritesNothing) {
  const BadCase& c = GetParam();
  std::ofstream empty(Path("empty.csv"), std::ios::binary);
  empty.close();
  std::ofstream(Path("binary.csv"), std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0", 11);
  std::ofstream(Path("other.csv"), std::ios::binary) << "name,size\r\nfoo,12\r\nbar,7\r\n";
  std::ofstream(Path("ok.csv"), std::ios::binary) << "10:00:00.000, 000.10,000.00,001.00\r\n";
  std::filesystem::create_directory(Path("folder.csv"));
  std::vector<std::string> args;
  for (std::string arg : c.args) {
    if (arg.rfind("{dir}", 0) == 0) arg.replace(0, 5, root_);
    args.push_back(arg);
  }
  const auto out = std::find(args.begin(), args.end(), "-o");
  const std::string picture = out != args.end() && out + 1 != args.end() ? out[1] : Path("out.svg");
  if (out == args.end()) args.insert(args.end(), {"-o", picture});
  std::set<std::string> before = NamesIn(root_);
  before.insert({"stdout", "stderr"});
  Child child;
  child.short_of_memory = c.short_of_memory;
  const Ran ran = Run(args, child);
  EXPECT_EQ(ran.status, c.status) << ran.err;
  EXPECT_NE(ran.err.find(c.err_holds), std::string::npos) << ran.err;
  EXPECT_EQ(ran.out, "");
  EXPECT_FALSE(std::filesystem::exists(picture));
  EXPECT_EQ(NamesIn(root_), before);
}

const BadCase kBadCases[] = {
    {"AnEmptyFile", {"{dir}/empty.csv"}, 1, "empty.csv"},
    {"ABinaryFile", {"{dir}/binary.csv"}, 1, "binary.csv"},
    {"AFolder", {"{dir}/folder.csv"}, 1, "folder.csv"},
    {"LinesOfAnotherProgram", {"{dir}/other.csv"}, 1, "other.csv"},
    {"AMissingFile", {"{dir}/missing.csv"}, 1, "missing.csv"},
    {"ABadOneAmongGoodOnes", {"{dir}/ok.csv", "{dir}/other.csv"}, 1, "other.csv"},
    {"ARecordingJoinedToASavedLog",
     {"{dir}/ok.csv", VARO_TEST_DATA "/saved_log.csv", "--join"},
     1,
     "only files of one run join"},
    {"NoLineInTheRange", {"{dir}/ok.csv", "--from", "11:00"}, 1, "no line lies between"},
    {"ASizeWithoutHeight", {"{dir}/ok.csv", "--size", "800x"}, 2, "no picture size '800x'"},
    {"ASizeTooSmall", {"{dir}/ok.csv", "--size", "100x100"}, 2, "no picture size"},
    {"ASizeOfWords", {"{dir}/ok.csv", "--size", "big"}, 2, "no picture size"},
    {"ASizeTooWide", {"{dir}/ok.csv", "--size", "8193x480"}, 2, "to 8192x8192"},
    {"ASizeTooTall", {"{dir}/ok.csv", "--size", "1200x8193"}, 2, "to 8192x8192"},
    {"ASizeOfZero", {"{dir}/ok.csv", "--size", "0x0"}, 2, "from 240x160 to 8192x8192"},
    {"ASizeBeyondTheLimit", {"{dir}/ok.csv", "--size", "20000x20000"}, 2, "to 8192x8192"},
    {"ASizeOfOverflowingDigits",
     {"{dir}/ok.csv", "--size", "99999999999999999999x480"},
     2,
     "to 8192x8192"},
    {"APngIntoAMissingFolder",
     {"{dir}/ok.csv", "-o", "{dir}/missing/out.png"},
     1,
     "/missing/out.png"},
    {"APngWithoutTheMemoryForItsPicture",
     {"{dir}/ok.csv", "--size", "8192x8192", "-o", "{dir}/big.png"},
     1,
     "Cannot make a picture of 8192x8192 pixels: the 256 MB it needs are not to be had.",
     true},
    {"TooLowForItsPanels", {"{dir}/ok.csv", "{dir}/ok.csv", "--size", "800x200"}, 2, "no room"},
    {"AnHourPastTheDay", {"{dir}/ok.csv", "--from", "24:00"}, 2, "--from: no time '24:00'"},
    {"ADateForARecording", {"{dir}/ok.csv", "--to", "2026-12-24 10:00"}, 2, "have no date"},
    {"ARangeBackwards", {"{dir}/ok.csv", "--from", "10:00:01", "--to", "10:00"}, 2, "is after"},
    {"AnotherPictureFormat",
     {"{dir}/ok.csv", "-o", "{dir}/out.jpg"},
     2,
     "must end in .png or .svg"},
    {"NoFile", {}, 2, "FILE is required"},
};

INSTANTIATE_TEST_SUITE_P(Files, VaroLogPlotBadTest, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace varo::testing
