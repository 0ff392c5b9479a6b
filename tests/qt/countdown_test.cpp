// The countdown, driven tick by tick.
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "qt/date_picker.h"
#include "window_fixture.h"

namespace arbalon::testing {
namespace {

using enum ControlId;

// Drives the countdown through its Start and Pause buttons and mostly calls CountdownTick by hand,
// so that few tests wait for real time. Start runs the timer and disables the picker, which holds
// the time left; a tick takes one second off it. The tick that reaches zero stops the timer,
// enables the picker again and gives the message, which the fixture collects in messages_. Pause
// stops the timer and enables the picker without touching the time.
class CountdownTest : public WindowTest {
 protected:
  // The picker has to be created before the front end can hand it out. A failed assertion here
  // keeps the test body from running, so the tests use picker_ without checking it.
  void SetUp() override {
    WindowTest::SetUp();
    P().CreateCountdownPicker();
    picker_ = Fe().Countdown();
    ASSERT_NE(picker_, nullptr);
  }
  bool Running() { return Fe().Timer(tmrCountdown)->isActive(); }
  bool PickerEnabled() { return picker_->Control()->isEnabled(); }
  void Start() { QTest::mouseClick(Fe().Button(btnCountdownStart), Qt::LeftButton); }
  void Pause() { QTest::mouseClick(Fe().Button(btnCountdownPause), Qt::LeftButton); }

  DatePicker* picker_ = nullptr;
};

TEST_F(CountdownTest, StartsIdleAtZero) {
  EXPECT_FALSE(Running());
  EXPECT_TRUE(PickerEnabled());
  EXPECT_EQ(picker_->Time(), QTime(0, 0, 0));
}

// The message belongs to the step from one second to zero. A start at zero never makes that step,
// so ticks change nothing and only Pause ends the run.
TEST_F(CountdownTest, StartWithZeroStaysRunningSilentlyUntilPaused) {
  Start();
  EXPECT_TRUE(Running());
  EXPECT_FALSE(PickerEnabled());
  P().CountdownTick();
  P().CountdownTick();
  EXPECT_TRUE(Running());
  EXPECT_FALSE(PickerEnabled());
  EXPECT_TRUE(messages_.empty());
  Pause();
  EXPECT_FALSE(Running());
  EXPECT_TRUE(PickerEnabled());
}

TEST_F(CountdownTest, LastSecondEndsWithTheMessage) {
  picker_->SetTime(QTime(0, 0, 1));
  Start();
  P().CountdownTick();
  EXPECT_EQ(picker_->Time(), QTime(0, 0, 0));
  EXPECT_FALSE(Running());
  EXPECT_TRUE(PickerEnabled());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "COFE");
}

// Taking a second from 1:00:00 borrows from both the minutes and the hours.
TEST_F(CountdownTest, TicksCountDownAcrossMinutesAndHours) {
  picker_->SetTime(QTime(1, 0, 0));
  Start();
  P().CountdownTick();
  EXPECT_EQ(picker_->Time(), QTime(0, 59, 59));
  P().CountdownTick();
  EXPECT_EQ(picker_->Time(), QTime(0, 59, 58));
  EXPECT_TRUE(Running());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(CountdownTest, SecondStartNeitherRestartsNorSpeedsUp) {
  picker_->SetTime(QTime(0, 5, 0));
  Start();
  // Lets part of the interval pass. A second Start that restarted the timer would lift the
  // remaining time back to the full interval, above the value read next.
  QTest::qWait(50);
  const int remaining = Fe().Timer(tmrCountdown)->remainingTime();
  Start();
  EXPECT_TRUE(Running());
  EXPECT_LE(Fe().Timer(tmrCountdown)->remainingTime(), remaining);
}

TEST_F(CountdownTest, PauseKeepsTheRemainingTimeAndRestartWaitsAFullInterval) {
  picker_->SetTime(QTime(0, 5, 1));
  Start();
  P().CountdownTick();
  Pause();
  EXPECT_EQ(picker_->Time(), QTime(0, 5, 0));
  Pause();  // idle: nothing changes
  EXPECT_FALSE(Running());
  EXPECT_TRUE(PickerEnabled());
  Start();
  // Almost a whole second is left, so the new run does not carry on with the rest of the interval
  // that Pause cut short.
  EXPECT_GT(Fe().Timer(tmrCountdown)->remainingTime(), 900);
  EXPECT_EQ(picker_->Time(), QTime(0, 5, 0));
}

TEST_F(CountdownTest, TheUserCannotChangeTheTimeWhileRunning) {
  picker_->SetTime(QTime(0, 0, 30));
  Start();
  // Up would step a field of an enabled picker; a disabled one ignores the key.
  QTest::keyClick(picker_->Control(), Qt::Key_Up);
  EXPECT_EQ(picker_->Time(), QTime(0, 0, 30));
}

// As the system's picker takes them: one click puts the caret in a field and
// the digits typed then set that field.
TEST_F(CountdownTest, OneClickAndDigitsSetTheFieldUnderTheCaret) {
  QDateTimeEdit* edit = picker_->Control();
  ShowActive(MainWindow());
  QLineEdit* line = edit->findChild<QLineEdit*>();
  ASSERT_NE(line, nullptr);
  // Where each field is: a click at each pixel of the text, until the
  // picker's current field is the one wanted.
  auto clickOn = [&](QDateTimeEdit::Section section) {
    // Stops at the first pixel that selects the wanted field, and gives false if none does.
    for (int x = 1; x < line->width() - 1; ++x) {
      QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->height() / 2));
      if (edit->currentSection() == section) return true;
    }
    return false;
  };
  // The steps build on each other, so each expected time also holds the fields set before it. The
  // hour "7" counts at once because no hour from 70 to 79 exists, while a "4" typed for the
  // seconds could still become 40 to 49.
  const struct {
    QDateTimeEdit::Section field;
    const char* typed;
    QTime after;
  } steps[] = {
      {QDateTimeEdit::MinuteSection, "42", QTime(0, 42, 0)},
      {QDateTimeEdit::HourSection, "7", QTime(7, 42, 0)},
      {QDateTimeEdit::SecondSection, "09", QTime(7, 42, 9)},
      {QDateTimeEdit::MinuteSection, "05", QTime(7, 5, 9)},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.typed);
    ASSERT_TRUE(clickOn(step.field));
    QTest::keyClicks(edit, step.typed);
    EXPECT_EQ(picker_->Time(), step.after);
  }
  // One digit that a second could follow counts once the picker is left.
  ASSERT_TRUE(clickOn(QDateTimeEdit::SecondSection));
  QTest::keyClicks(edit, "4");
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(picker_->Time(), QTime(7, 5, 4));
  MainWindow()->hide();
}

TEST_F(CountdownTest, RunsOnItsTimer) {
  // Three ticks of the shortened interval take the picker from 0:00:03 to zero without a call to
  // CountdownTick.
  Fe().Timer(tmrCountdown)->setInterval(5);  // for the test: five milliseconds a "second"
  picker_->SetTime(QTime(0, 0, 3));
  Start();
  ASSERT_TRUE(SpinUntil([&] { return !messages_.empty(); }));
  EXPECT_EQ(picker_->Time(), QTime(0, 0, 0));
  EXPECT_FALSE(Running());
  EXPECT_TRUE(PickerEnabled());
  EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(CountdownTest, TheRealMessageBoxIsCaptionedAndDoesNotBlock) {
  // Without this hook, which otherwise records the messages, the real box opens.
  Fe().runMessage = nullptr;
  picker_->SetTime(QTime(0, 0, 1));
  Start();
  P().CountdownTick();  // returns although the box is open
  auto boxes = OpenMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->windowTitle(), "Arbalon");
  EXPECT_EQ(boxes[0]->text(), "COFE");
  EXPECT_FALSE(Running());
  CloseMessageBoxes();
}

}  // namespace
}  // namespace arbalon::testing
