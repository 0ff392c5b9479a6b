// The program's message boxes on Qt: in front of every window of the
// program, answerable while a secondary window is shown, and wide enough for
// their caption.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <atomic>
#include <thread>

#include "qt/date_picker.h"
#include "window_fixture.h"

namespace arbalon::testing {
namespace {

using enum ControlId;

struct Opening {
  const char* name;
  const char* text;
  // Makes the box appear, on the window's thread or from a worker.
  std::function<void(Program&, ControlStore&, std::thread&)> open;
};

class MessageBoxTest : public QtProgramTest, public ::testing::WithParamInterface<Opening> {
 protected:
  void SetUp() override {
    Fe().runMessage = nullptr;
    P().StartUp();
    ShowActive(MainWindow());
  }
  void TearDown() override {
    if (worker_.joinable()) worker_.join();
  }
  std::thread worker_;
};

// The countdown's end and a worker's error, each while a secondary window
// is shown modally.
TEST_P(MessageBoxTest, ABoxOpenedDuringAShowingIsInFrontOfTheShownWindowAndTakesInput) {
  for (WindowId shown : {WindowId::Help, WindowId::Options}) {
    SCOPED_TRACE(FormOf(shown)->windowTitle().toStdString());
    Form* form = FormOf(shown);
    bool ownedByTheShownWindow = false;
    bool answered = false;
    bool stillShowing = false;
    QTimer::singleShot(0, [&] {
      GetParam().open(P(), C(), worker_);
      ASSERT_TRUE(SpinUntil([] { return OpenMessageBoxes().size() == 1; }));
      QMessageBox* box = OpenMessageBoxes()[0];
      EXPECT_EQ(box->text(), GetParam().text);
      EXPECT_EQ(box->windowTitle(), "Arbalon");
      // A window owned by the modal one stands in front of it and is not
      // blocked by it.
      ownedByTheShownWindow = box->parentWidget() == form && box->isWindow();
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
      answered = SpinUntil([] { return OpenMessageBoxes().empty(); }, 5000);
      stillShowing = P().Showing(shown) && form->isVisible();
      if (worker_.joinable()) worker_.join();
      form->close();
    });
    P().ShowSecondaryWindow(shown);
    QApplication::processEvents();
    EXPECT_TRUE(ownedByTheShownWindow);
    EXPECT_TRUE(answered) << "the OK button takes the click while the window is shown";
    EXPECT_TRUE(stillShowing) << "answering the box leaves the showing alone";
    EXPECT_FALSE(form->isVisible());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxTest,
    ::testing::Values(Opening{"Countdown", "COFE",
                              [](Program& p, ControlStore&, std::thread&) {
                                p.Front().SetPickerSeconds(dtCountdown, 1);
                                p.StartCountdown();
                                p.CountdownTick();
                              }},
                      Opening{"Worker", "Error in simulation",
                              [](Program&, ControlStore& store, std::thread& worker) {
                                // The worker waits for the answer.
                                worker = std::thread([&store] {
                                  store.ShowMessage("Error in simulation", std::stop_token());
                                });
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageBoxTest, ABoxOutlivesTheSecondaryWindowItOpenedOver) {
  QPointer<QMessageBox> box;
  QTimer::singleShot(0, [&] {
    C().ShowMessage("COFE", {});
    box = OpenMessageBoxes().empty() ? nullptr : OpenMessageBoxes()[0];
    FormOf(WindowId::Help)->close();
  });
  P().ShowSecondaryWindow(WindowId::Help);
  QApplication::processEvents();
  EXPECT_FALSE(FormOf(WindowId::Help)->isVisible());
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->isVisible()) << "not taken away unanswered with its owner";
  QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  EXPECT_TRUE(SpinUntil([] { return OpenMessageBoxes().empty(); }, 5000));
}

TEST_F(MessageBoxTest, TheBoxIsWideEnoughForItsCaption) {
  C().ShowMessage("COFE", {});
  ASSERT_EQ(OpenMessageBoxes().size(), 1u);
  QMessageBox* box = OpenMessageBoxes()[0];
  // The window manager's title bar also holds the buttons and the icon.
  const QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
  EXPECT_GE(box->width(), QFontMetrics(titleFont).horizontalAdvance("Arbalon") + 150);
  CloseMessageBoxes();
}

}  // namespace
}  // namespace arbalon::testing
