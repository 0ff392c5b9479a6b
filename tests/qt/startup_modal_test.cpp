// How a secondary window is shown: modally, the first close request ending
// the showing, the second reaching the window's own close handler.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMovie>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>

#include "tests/ui/options_test_support.h"
#include "ui/avatar.h"
#include "ui/program_settings.h"
#include "ui/startup.h"

namespace arbalon {
namespace {

// A window whose close handler counts, refuses the close and hides, as the
// program's secondary windows do.
class ProbeWindow : public QWidget {
 public:
  int closeHandlerRuns = 0;
  bool modalWhileShown = false;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++closeHandlerRuns;
    event->ignore();
    hide();
  }
};

struct Leaving {
  const char* name;
  std::function<void(ProbeWindow&)> request;
};

class ShowSecondaryWindowTest : public ::testing::TestWithParam<Leaving> {};

TEST_P(ShowSecondaryWindowTest, TheFirstCloseEndsTheShowingTheSecondReachesTheHandler) {
  ProbeWindow window;
  QWidget other;
  other.show();
  int handlerRunsDuringShowing = -1;
  QTimer::singleShot(0, [&] {
    window.modalWhileShown =
        window.isVisible() && window.isModal() && QApplication::activeModalWidget() == &window;
    GetParam().request(window);
    handlerRunsDuringShowing = window.closeHandlerRuns;
  });
  ShowSecondaryWindow(&window);
  EXPECT_TRUE(window.modalWhileShown);
  EXPECT_EQ(handlerRunsDuringShowing, 0);
  EXPECT_EQ(window.closeHandlerRuns, 0) << "the first request never reaches the handler";
  EXPECT_TRUE(window.isVisible());
  QApplication::processEvents();
  EXPECT_EQ(window.closeHandlerRuns, 1);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the other windows take input again";

  // A second showing works the same way.
  QTimer::singleShot(0, [&] { GetParam().request(window); });
  ShowSecondaryWindow(&window);
  QApplication::processEvents();
  EXPECT_EQ(window.closeHandlerRuns, 2);
  EXPECT_FALSE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Requests, ShowSecondaryWindowTest,
                         ::testing::Values(Leaving{"CloseBox", [](ProbeWindow& w) { w.close(); }},
                                           Leaving{"PostedRequest",
                                                   [](ProbeWindow& w) { PostCloseRequest(&w); }},
                                           Leaving{"TwoRequestsAtOnce",
                                                   [](ProbeWindow& w) {
                                                     PostCloseRequest(&w);
                                                     PostCloseRequest(&w);
                                                   }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShowSecondaryWindow, HidingTheWindowOtherwiseAlsoEndsTheShowing) {
  ProbeWindow window;
  QTimer::singleShot(0, [&] { window.hide(); });
  ShowSecondaryWindow(&window);  // returns instead of waiting for ever
  QApplication::processEvents();
  EXPECT_FALSE(window.isVisible());
}

TEST(FileVersion, FourNumbersFromTheBuild) {
  const QString version = QString::fromStdString(ReadFileVersion());
  EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$").match(version).hasMatch())
      << version.toStdString();
  EXPECT_TRUE(version.startsWith(ARBALON_VERSION)) << ARBALON_VERSION;
}

TEST(MainCaption, VersionAndTheAuthorsSite) {
  EXPECT_EQ(MainCaption("1.2.3.4"),
            "Arbalon v1.2.3.4  by tallowmere (" + std::string(AuthorSiteAddress) + ")");
  EXPECT_EQ(MainCaption(""), "Arbalon v  by tallowmere (" + std::string(AuthorSiteAddress) + ")");
}

class PictureLookup : public ::testing::Test {
 protected:
  std::filesystem::path picture() const {
    return std::filesystem::path(ARBALON_TEST_DATA) / ".." / ".." / "assets" / "AVATAR.gif";
  }
  testing::TempProgramFolder folder;
};

TEST_F(PictureLookup, TheCurrentFolderComesFirstThenTheProgramsFolder) {
  EXPECT_TRUE(FindPictureFile("AVATAR.gif").isEmpty());
  std::filesystem::create_directory(folder.path() / "bin");
  SetExecutablePathForTesting((folder.path() / "bin" / "arbalon").string());
  std::filesystem::copy_file(picture(), folder.path() / "bin" / "AVATAR.gif");
  EXPECT_EQ(std::filesystem::path(FindPictureFile("AVATAR.gif").toStdString()),
            folder.path() / "bin" / "AVATAR.gif");
  std::filesystem::copy_file(picture(), folder.path() / "AVATAR.gif");
  EXPECT_EQ(QDir::cleanPath(FindPictureFile("AVATAR.gif")),
            QDir::cleanPath(QString::fromStdString((folder.path() / "AVATAR.gif").string())));
}

TEST_F(PictureLookup, AnUnreadablePictureLeavesTheViewEmpty) {
  testing::TempProgramFolder::Write((folder.path() / "AVATAR.gif").string(), "GIF89a broken");
  QLabel view;
  EXPECT_FALSE(LoadAnimatedPicture(&view));
  EXPECT_EQ(view.movie(), nullptr);
  EXPECT_TRUE(view.pixmap().isNull());
}

TEST(ProgramIcon, NeverEmpty) {
  testing::TempProgramFolder folder;  // no icon file beside the pretend executable
  const QIcon drawn = ProgramIcon();
  EXPECT_FALSE(drawn.isNull());
  EXPECT_FALSE(drawn.pixmap(32, 32).isNull());
}

}  // namespace
}  // namespace arbalon
