#include "ui/avatar.h"

#include "config/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPixmap>

namespace arbalon {

QString FindPictureFile(const QString& fileName) {
  const QFileInfo here(QDir::current(), fileName);
  if (here.isFile()) return here.filePath();
  const QFileInfo beside(QDir(QString::fromStdString(ExecutableFolder())), fileName);
  if (beside.isFile()) return beside.filePath();
  return {};
}

bool LoadAnimatedPicture(QLabel* view, const QString& fileName) {
  if (view == nullptr) return false;
  const QString path = FindPictureFile(fileName);
  if (path.isEmpty()) return false;
  auto* movie = new QMovie(path, QByteArray(), view);
  if (!movie->isValid() || !movie->jumpToFrame(0)) {
    delete movie;
    return false;
  }
  // A picture without a loop count plays once; the views loop whatever it says.
  QObject::connect(movie, &QMovie::finished, movie, &QMovie::start);
  if (QMovie* old = view->movie(); old != nullptr && old->parent() == view) old->deleteLater();
  view->setMovie(movie);
  view->resize(movie->currentImage().size());
  movie->start();
  return true;
}

namespace {

// A crossbow seen from above, stock pointing down-left, on a transparent
// square: the shipped icon's picture, for when its file is missing.
QPixmap DrawCrossbow(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 32.0, size / 32.0);
  p.setPen(QPen(QColor(90, 50, 20), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(16, 4), QPointF(16, 29));  // stock
  p.setPen(QPen(QColor(60, 60, 70), 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(QRectF(3, 6, 26, 16), 0, 180 * 16);  // bow
  p.setPen(QPen(QColor(230, 230, 230), 1));
  p.drawLine(QPointF(3, 14), QPointF(29, 14));  // string
  p.setPen(QPen(QColor(200, 30, 30), 2));
  p.drawLine(QPointF(16, 1), QPointF(16, 14));  // bolt
  return pixmap;
}

}  // namespace

QIcon ProgramIcon() {
  const QFileInfo beside(QDir(QString::fromStdString(ExecutableFolder())), ProgramIconFileName);
  if (beside.isFile()) {
    QIcon icon(beside.filePath());
    if (!icon.isNull() && !icon.availableSizes().isEmpty()) return icon;
  }
  QIcon icon;
  icon.addPixmap(DrawCrossbow(32));
  icon.addPixmap(DrawCrossbow(16));
  return icon;
}

}  // namespace arbalon
