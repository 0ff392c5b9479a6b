// How a secondary window is shown: modally, the first close request ending
// the showing, the second reaching the window's own close handling; and the
// pieces of start-up that live in the Qt front end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>

#include <filesystem>
#include <functional>

#include "config/paths.h"
#include "program/program_settings.h"
#include "qt/avatar.h"
#include "window_fixture.h"

namespace arbalon::testing {
namespace {

// Counts the close events that reach the window's own close handling.
class CloseCounter : public QObject {
 public:
  // An event filter sees an event before the window does. Qt drops the filter when the counter is
  // destroyed, so a counter on a test's stack may go before the window.
  explicit CloseCounter(QWidget* window) { window->installEventFilter(this); }
  int closes = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) ++closes;
    // False passes the event on; returning true would swallow the close and change the very
    // behaviour being counted.
    return false;
  }
};

// One way of asking the window to close. The request is a function of the front end because it has
// to run later, from inside the modal showing.
struct Leaving {
  const char* name;
  std::function<void(QtFrontEnd&)> request;
};

class SecondaryWindowTest : public QtProgramTest {
 protected:
  // Start-up creates the windows but leaves them hidden; a test that needs the main window on
  // screen shows it itself.
  void SetUp() override { P().StartUp(); }
  Form* Help() { return FormOf(WindowId::Help); }
};

class ShowSecondaryWindowTest : public SecondaryWindowTest,
                                public ::testing::WithParamInterface<Leaving> {};

// ShowSecondaryWindow does not return until the showing has ended, so whatever happens meanwhile
// must be queued beforehand. The zero timer fires inside the modal loop, records the state, makes
// the request and records again; the checks run after the return.
TEST_P(ShowSecondaryWindowTest, TheFirstCloseEndsTheShowingTheSecondHidesTheWindow) {
  ShowActive(MainWindow());
  bool modalWhileShown = false;
  bool visibleAfterRequest = false;
  QTimer::singleShot(0, [&] {
    modalWhileShown =
        Help()->isVisible() && Help()->isModal() && QApplication::activeModalWidget() == Help();
    GetParam().request(Fe());
    // Delivers a request that was merely posted, so that all three kinds have arrived before
    // visibility is read.
    QApplication::processEvents();
    visibleAfterRequest = Help()->isVisible();
  });
  P().ShowSecondaryWindow(WindowId::Help);
  EXPECT_TRUE(modalWhileShown);
  EXPECT_TRUE(visibleAfterRequest) << "the first request only ends the showing";
  // The showing is over, yet the window is still visible. It disappears when the next
  // processEvents() delivers the follow-up close request.
  EXPECT_FALSE(P().Showing(WindowId::Help));
  EXPECT_TRUE(Help()->isVisible());
  QApplication::processEvents();
  EXPECT_FALSE(Help()->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the other windows take input again";

  // A second showing works the same way.
  QTimer::singleShot(0, [&] { GetParam().request(Fe()); });
  P().ShowSecondaryWindow(WindowId::Help);
  QApplication::processEvents();
  EXPECT_FALSE(Help()->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  MainWindow()->hide();
}

// The outcome must not depend on how the request comes: a direct close(), one posted request, or
// two posted in a row before either is handled.
INSTANTIATE_TEST_SUITE_P(
    Requests, ShowSecondaryWindowTest,
    ::testing::Values(
        Leaving{"CloseBox", [](QtFrontEnd& fe) { fe.FormOf(WindowId::Help)->close(); }},
        Leaving{"PostedRequest", [](QtFrontEnd& fe) { fe.PostCloseRequest(WindowId::Help); }},
        Leaving{"TwoRequestsAtOnce",
                [](QtFrontEnd& fe) {
                  fe.PostCloseRequest(WindowId::Help);
                  fe.PostCloseRequest(WindowId::Help);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SecondaryWindowTest, TheSecondRequestReachesTheWindowsCloseHandling) {
  CloseCounter counter(Help());
  QTimer::singleShot(0, [&] { Help()->close(); });
  P().ShowSecondaryWindow(WindowId::Help);
  // Read before events are processed, since the follow-up request raises the counter from 1 to 2
  // there.
  const int duringShowing = counter.closes;
  QApplication::processEvents();
  EXPECT_EQ(duringShowing, 1);
  EXPECT_EQ(counter.closes, 2) << "the posted request follows the first";
  EXPECT_FALSE(Help()->isVisible());
}

// A window minimised during its showing would stay modal out of sight, the
// main window blocked; the next showing must show it normal and in front.
TEST_F(SecondaryWindowTest, AfterAMinimiseTheNextShowingIsNormalAndInFront) {
  for (WindowId window : {WindowId::Help, WindowId::Options}) {
    Form* form = FormOf(window);
    SCOPED_TRACE(form->windowTitle().toStdString());
    ShowActive(MainWindow());
    bool activeFirst = false;
    // Waiting for activation first makes sure the minimise hits a window that is really in front.
    // The flag is added with | so the window's other state bits survive.
    QTimer::singleShot(0, [&] {
      activeFirst = SpinUntil([&] { return QApplication::activeWindow() == form; }, 2000);
      form->setWindowState(form->windowState() | Qt::WindowMinimized);
    });
    P().ShowSecondaryWindow(window);  // the minimise ends the showing
    QApplication::processEvents();
    EXPECT_TRUE(activeFirst);
    EXPECT_FALSE(P().Showing(window));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the main window takes input again";

    bool normal = false, modal = false, active = false;
    // Queued before the click because the click does not return while the window is showing. The
    // lambda ends with close(), without which the test would hang there.
    QTimer::singleShot(0, [&] {
      normal = form->isVisible() && !form->isMinimized();
      modal = QApplication::activeModalWidget() == form;
      active = SpinUntil([&] { return QApplication::activeWindow() == form; }, 2000);
      form->close();
    });
    // Opened through the main window's button rather than by a direct call: if the minimised
    // window still blocked the main window, this click would do nothing and the three flags would
    // stay false.
    QTest::mouseClick(
        Fe().Button(window == WindowId::Help ? ControlId::btnHelp : ControlId::btnOptions),
        Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(normal);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(active);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  MainWindow()->hide();
}

// hide() sends no close event, so a modal loop that waited for close requests alone would never
// return here.
TEST_F(SecondaryWindowTest, HidingTheWindowOtherwiseAlsoEndsTheShowing) {
  QTimer::singleShot(0, [&] { Help()->hide(); });
  P().ShowSecondaryWindow(WindowId::Help);  // returns instead of waiting for ever
  QApplication::processEvents();
  EXPECT_FALSE(Help()->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The pattern is anchored at both ends, so extra text around the four numbers fails.
// ARBALON_VERSION is compared as a prefix and may have fewer parts than the full version.
TEST_F(QtProgramTest, FileVersionIsFourNumbersFromTheBuild) {
  const QString version = QString::fromStdString(Fe().FileVersion());
  EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$").match(version).hasMatch())
      << version.toStdString();
  EXPECT_TRUE(version.startsWith(ARBALON_VERSION)) << ARBALON_VERSION;
}

// The version is inserted as it comes. An empty one leaves "v" followed by the two spaces rather
// than dropping that part of the caption.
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
  TempProgramFolder folder;
};

TEST_F(PictureLookup, TheCurrentFolderComesFirstThenTheProgramsFolder) {
  EXPECT_TRUE(FindPictureFile("AVATAR.gif").isEmpty());
  std::filesystem::create_directory(folder.path() / "bin");
  // No executable is created at this path; the lookup needs its folder alone. The picture is put
  // there first, so the first hit proves the fallback, and the later copy in the current folder
  // must then win although both exist.
  SetExecutablePathForTesting((folder.path() / "bin" / "arbalon").string());
  std::filesystem::copy_file(picture(), folder.path() / "bin" / "AVATAR.gif");
  EXPECT_EQ(std::filesystem::path(FindPictureFile("AVATAR.gif").toStdString()),
            folder.path() / "bin" / "AVATAR.gif");
  std::filesystem::copy_file(picture(), folder.path() / "AVATAR.gif");
  // Both sides are cleaned so that a different spelling of the same path, such as one with "./" in
  // it, does not count as a mismatch.
  EXPECT_EQ(QDir::cleanPath(FindPictureFile("AVATAR.gif")),
            QDir::cleanPath(QString::fromStdString((folder.path() / "AVATAR.gif").string())));
}

// The file exists and starts with a GIF signature, so finding it is not enough. After the failed
// load the label must hold neither a movie nor a pixmap.
TEST_F(PictureLookup, AnUnreadablePictureLeavesTheViewEmpty) {
  TempProgramFolder::Write((folder.path() / "AVATAR.gif").string(), "GIF89a broken");
  QLabel view;
  EXPECT_FALSE(LoadAnimatedPicture(&view, "AVATAR.gif"));
  EXPECT_EQ(view.movie(), nullptr);
  EXPECT_TRUE(view.pixmap().isNull());
}

TEST(ProgramIcon, NeverEmpty) {
  TempProgramFolder folder;  // no icon file beside the pretend executable
  const QIcon drawn = ProgramIcon();
  EXPECT_FALSE(drawn.isNull());
  // An icon object can be non-null and still give no picture, so a pixmap is asked for as well.
  EXPECT_FALSE(drawn.pixmap(32, 32).isNull());
}

}  // namespace
}  // namespace arbalon::testing
