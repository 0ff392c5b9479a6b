#pragma once

#include <QDateTime>

#include <cstdint>

class QDateTimeEdit;
class QWidget;

namespace arbalon {

// Creation options of a date picker, one bit each.
enum DatePickerOption : uint8_t {
  dpoShortDate = 1u << 0,
  dpoUpDown = 1u << 1,
  dpoShowNone = 1u << 2,
  dpoLongDate = 1u << 3,
  dpoTime = 1u << 4,
};
using DatePickerOptions = uint8_t;

// A date-and-time picker control on a parent window. With dpoTime it shows a
// time of day in the locale's time format, or in 24-hour hh:mm:ss when that
// format has no seconds; with dpoUpDown it has up-down arrows and no drop-down
// calendar. The control belongs to its parent and goes with it; this object
// is a handle that remembers the value last read or written.
class DatePicker {
 public:
  explicit DatePicker(QDateTimeEdit* control) : control_(control) {}

  QDateTimeEdit* Control() const { return control_; }

  void SetPosition(int left, int top);
  void SetSize(int width, int height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;

  // Reads the control's value, remembers it and returns it.
  QDateTime Value();
  // Remembers the value and gives it to the control. Only the time of day
  // counts for a time picker; milliseconds are dropped.
  void SetValue(const QDateTime& value);
  // The time of day of the value.
  QTime Time();
  void SetTime(const QTime& time);
  void SetEnabled(bool enabled);
  bool Enabled() const;

 private:
  QDateTimeEdit* control_;
  QDateTime value_;
};

DatePicker CreateDatePicker(QWidget* parent, DatePickerOptions options);

// The display format of a time picker for the present locale.
QString TimePickerFormat();

}  // namespace arbalon
