#pragma once

#include <QObject>
#include <QWidget>

#include <functional>

#include "program/display_list.h"

namespace arbalon {

// A canvas control: paints the display list the program gave it and
// nothing else, and reports a left click with its place on the canvas.
class Canvas : public QWidget {
  Q_OBJECT

 public:
  explicit Canvas(QWidget* parent);

  void Show(const DisplayList& list);
  const DisplayList& List() const { return list_; }

  std::function<void(int x, int y)> clicked;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  DisplayList list_;
};

// Paints the list on the device from its top-left corner.
void PaintDisplayList(QPaintDevice& device, const DisplayList& list, const QFont& font);

// Moves a top-level window that would reach past its screen's free area
// back into it (left and up first), its frame allowed for.
void KeepOnScreen(QWidget* window);

// Reports the double-clicks on the widget it is installed on, which still
// gets them.
class DoubleClickRelay : public QObject {
  Q_OBJECT

 public:
  DoubleClickRelay(QObject* parent, std::function<void()> doubleClicked);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> doubleClicked_;
};

}  // namespace arbalon
