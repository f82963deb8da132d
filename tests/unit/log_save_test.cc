#include "recording/log_save.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/platform_error.h"
#include "tests/doubles/recorder_views.h"
#include "tests/doubles/scripted_dialogs.h"
#include "tests/doubles/test_files.h"

namespace varo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LogSaveTest : public ::testing::Test {
 protected:
  LogSaveTest() {
    LogLines.Add("@1G=100");
    LogLines.Add("2010/01/17 20:21:39.420,-112,-085,-051,-17.8");
    LogLines.Add("2010/01/17 20:21:40.420,-112,-085,-051,-17.8");
    std::filesystem::create_directory(folder / "my.data");
  }

  LogSaveResult SaveAs(std::optional<std::string> answer) {
    views.AnswerFile(std::move(answer));
    return save.Save(LogLines);
  }

  static constexpr char kSaved[] =
      "@1G=100\r\n2010/01/17 20:21:39.420,-112,-085,-051,-17.8\r\n"
      "2010/01/17 20:21:40.420,-112,-085,-051,-17.8\r\n";

  testing::TempFolder folder;
  testing::RecorderViews views;
  testing::ScriptedDialogs dialogs;
  testing::DiskThatFills files;
  RecorderSettings settings;
  StringList LogLines;
  LogSave save{settings, views, dialogs, files};
};

TEST_F(LogSaveTest, TheLinesGoToTheChosenNameWithACsvExtension) {
  struct Case {
    std::string chosen;
    std::string written;
  };
  const Case cases[] = {
      {folder / "log1.csv", folder / "log1.csv"},
      {folder / "log2", folder / "log2.csv"},
      {folder / "log3.txt", folder / "log3.csv"},
      {folder / "my.data/log4.csv", folder / "my.data/log4.csv"},
  };
  for (const Case& c : cases) {
    const LogSaveResult result = SaveAs(c.chosen);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(testing::ReadFile(c.written), kSaved) << c.chosen;
    const SaveFileQuestion& asked = views.questions.back();
    EXPECT_TRUE(asked.overwrite_prompt);
    EXPECT_EQ(asked.filter, "CSV files (*.csv)|*.CSV");
    // The name chosen last is offered: the log save names nothing of its own.
    EXPECT_EQ(asked.offered_name, std::nullopt);
    EXPECT_EQ(views.offered_next, c.written);
    EXPECT_EQ(settings.RecordBaseName, c.written.substr(0, c.written.size() - 4));
  }
  EXPECT_THAT(dialogs.questions, IsEmpty());
}

TEST_F(LogSaveTest, CancellingWritesNothingAndKeepsTheButton) {
  const LogSaveResult result = SaveAs(std::nullopt);
  EXPECT_FALSE(result.written);
  EXPECT_THAT(folder.Names(), ElementsAre("my.data"));
  EXPECT_EQ(views.offered_next, std::nullopt);
}

TEST_F(LogSaveTest, AFileTheDialogDidNotAskAboutIsReplacedOnlyWhenTheUserSaysSo) {
  testing::WriteFile(folder / "log1.csv", "an earlier log\r\n");

  const LogSaveResult refused = SaveAs(folder / "log1.txt");
  EXPECT_THAT(dialogs.questions, ElementsAre("\"" + folder / "log1.csv" +
                                             "\" already exists. Do you want to replace it?"));
  EXPECT_FALSE(refused.written);
  EXPECT_EQ(testing::ReadFile(folder / "log1.csv"), "an earlier log\r\n");

  dialogs.AnswerConfirm(true);
  const LogSaveResult replaced = SaveAs(folder / "log1");
  EXPECT_EQ(dialogs.questions.size(), 2U);
  EXPECT_TRUE(replaced.written);
  EXPECT_EQ(testing::ReadFile(folder / "log1.csv"), kSaved);

  // The name as chosen: the dialog itself has asked.
  testing::WriteFile(folder / "log1.csv", "an earlier log\r\n");
  EXPECT_TRUE(SaveAs(folder / "log1.csv").written);
  EXPECT_EQ(dialogs.questions.size(), 2U);
  EXPECT_EQ(testing::ReadFile(folder / "log1.csv"), kSaved);
}

TEST_F(LogSaveTest, AFailedWriteIsRaisedSoTheLinesAndTheButtonStay) {
  files.room = 20;
  try {
    SaveAs(folder / "log1.csv");
    ADD_FAILURE() << "the save went through";
  } catch (const PlatformError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot write to file \"" + folder / "log1.csv" + "\". No space left on device");
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "log1.csv"));
  const std::string missing = folder / "gone/log1.csv";
  EXPECT_THROW(SaveAs(missing), PlatformError);
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// "Yes, replace" on a disk that fills: the old log is kept whole.
TEST_F(LogSaveTest, AReplacementThatFailsKeepsTheOldLog) {
  const std::string path = folder / "log1.csv";
  testing::WriteFile(path, "@1G=050\r\n2010/01/17 20:21:39.420,-112,-085,-051,-17.8\r\n");
  files.room = 20;
  EXPECT_THROW(SaveAs(path), PlatformError);
  EXPECT_EQ(testing::ReadFile(path), "@1G=050\r\n2010/01/17 20:21:39.420,-112,-085,-051,-17.8\r\n");
  EXPECT_THAT(folder.Names(), ElementsAre("log1.csv", "my.data"));
}

TEST_F(LogSaveTest, AnEmptyLogIsRefusedWithoutADialogOrAFile) {
  LogLines.Clear();
  views.AnswerFile(folder / "log1.csv");
  try {
    save.Save(LogLines);
    ADD_FAILURE() << "an empty log was saved";
  } catch (const PlatformError& error) {
    EXPECT_EQ(std::string(error.what()),
              "There is no downloaded log to save: click \"RECCNT=\" to download the records.");
  }
  EXPECT_THAT(views.questions, IsEmpty());
  EXPECT_THAT(folder.Names(), ElementsAre("my.data"));
}

}  // namespace
}  // namespace varo
