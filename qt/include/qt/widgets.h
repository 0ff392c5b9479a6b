#pragma once

#include <QLabel>
#include <QString>
#include <QValidator>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>

class QLineEdit;
class QTimer;

namespace arbalon {

// Code page 1251 text inside the program, QString at the widgets.
QString ToQString(std::string_view cp1251);
std::string FromQString(const QString& text);

// A top-level window of the program. Its close request, its minimise
// command and its being hidden go to the handlers the front end sets.
class Form : public QWidget {
  Q_OBJECT

 public:
  explicit Form(bool minimiseBox);

  // Returns whether the window may close.
  std::function<bool()> closeHandler;
  // Returns true when it has dealt with the minimise command; the window is
  // then not minimised.
  std::function<bool()> minimiseHandler;
  std::function<void()> hiddenHandler;

  // Shows the window normal, in front and active, also when it was
  // minimised before it was hidden.
  void ShowNormalInFront();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
};

// A label that reports clicks and the pointer entering and leaving it.
class LinkLabel : public QLabel {
  Q_OBJECT

 public:
  explicit LinkLabel(QWidget* parent);

 signals:
  void clicked();
  void entered();
  void left();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};

// A note that blocks nothing: it takes neither the focus nor the input (a
// press over it reaches what lies beneath), and goes away after its time or
// at the next mouse press anywhere in the program.
class HintNote : public QLabel {
  Q_OBJECT

 public:
  explicit HintNote(QWidget* owner);
  // Shows the text for `ms` milliseconds in `place` (screen coordinates):
  // sized to the text, no wider than place, at its top-left corner or raised
  // to end at its bottom when the text needs more lines. A note already
  // shown is replaced.
  void ShowIn(const QRect& place, const QString& text, int ms);
  // The size the note takes for the text, no wider than maxWidth.
  QSize SizeFor(const QString& text, int maxWidth) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QTimer* timer_;
};

// Refuses typed input that adds a character other than a digit, as a
// digits-only edit box does; deleting and typing digits are taken whatever the
// rest of the text holds (the program may have put any text there).
class DigitsOnlyValidator : public QValidator {
 public:
  explicit DigitsOnlyValidator(QLineEdit* edit);
  State validate(QString& input, int& position) const override;

 private:
  QString before_;  // QLineEdit validates after it has changed its text
};

// The font of the whole program, chosen so that the fixed pixel layout holds.
void ApplyApplicationFont();

// Gives a label an italic fixed-pitch font with the largest cell (ascent
// plus descent) of at most `cell` pixels in which its whole text shows inside
// its frame.
void FitFixedPitchFont(QLabel* label, int cell, bool italic);

}  // namespace arbalon
