#include "qt/date_picker.h"

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QTimeEdit>
#include <QWidget>

namespace arbalon {
namespace {

// Tab leaves the picker as it leaves any other control; the arrow keys and
// the mouse move between its fields. A click selects the field under the
// caret, as the system's picker does, so that the digits typed next replace
// it: with the caret alone in "00", a digit would make three and be refused.
template <typename Edit>
class PickerEdit : public Edit {
 public:
  explicit PickerEdit(QWidget* parent) : Edit(parent) {
    this->lineEdit()->installEventFilter(this);
  }

 protected:
  bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == this->lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        !this->lineEdit()->hasSelectedText() &&
        this->currentSection() != QDateTimeEdit::NoSection) {
      // A drag that selected text keeps its selection.
      this->setSelectedSection(this->currentSection());
    }
    return Edit::eventFilter(watched, event);
  }
};

}  // namespace

QString TimePickerFormat() {
  const QString format = QLocale().timeFormat(QLocale::ShortFormat);
  if (format.contains(QLatin1Char('s'))) return format;
  return QStringLiteral("HH:mm:ss");
}

DatePicker CreateDatePicker(QWidget* parent, DatePickerOptions options) {
  QDateTimeEdit* edit;
  if (options & dpoTime) {
    edit = new PickerEdit<QTimeEdit>(parent);
    edit->setDisplayFormat(TimePickerFormat());
    edit->setTimeRange(QTime(0, 0, 0), QTime(23, 59, 59));
  } else {
    edit = new PickerEdit<QDateEdit>(parent);
    edit->setDisplayFormat(
        QLocale().dateFormat((options & dpoLongDate) ? QLocale::LongFormat : QLocale::ShortFormat));
  }
  edit->setCalendarPopup(!(options & dpoUpDown) && !(options & dpoTime));
  edit->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  edit->setFocusPolicy(Qt::StrongFocus);
  edit->resize(150, 22);
  edit->show();
  DatePicker picker(edit);
  return picker;
}

void DatePicker::SetPosition(int left, int top) {
  control_->move(left, top);
}
void DatePicker::SetSize(int width, int height) {
  control_->resize(width, height);
}
int DatePicker::Left() const {
  return control_->x();
}
int DatePicker::Top() const {
  return control_->y();
}
int DatePicker::Width() const {
  return control_->width();
}
int DatePicker::Height() const {
  return control_->height();
}

QDateTime DatePicker::Value() {
  value_ = control_->dateTime();
  return value_;
}

void DatePicker::SetValue(const QDateTime& value) {
  const QTime t = value.time();
  value_ = QDateTime(value.date(), QTime(t.hour(), t.minute(), t.second()));
  // A time picker keeps its own date: only the time of day is handed over,
  // so that a value of another day is not clamped to the end of the range.
  if (qobject_cast<QTimeEdit*>(control_))
    control_->setTime(value_.time());
  else
    control_->setDateTime(value_);
}

QTime DatePicker::Time() {
  return Value().time();
}

void DatePicker::SetTime(const QTime& time) {
  SetValue(QDateTime(QDate(2000, 1, 1), time));
}

void DatePicker::SetEnabled(bool enabled) {
  control_->setEnabled(enabled);
}
bool DatePicker::Enabled() const {
  return control_->isEnabled();
}

}  // namespace arbalon
