#include "qt/avatar.h"

#include "config/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPixmap>

#include <memory>

namespace arbalon {

QString FindPictureFile(const QString& fileName) {
  const QFileInfo here(QDir::current(), fileName);
  if (here.isFile()) return here.filePath();
  const QFileInfo beside(QDir(QFile::decodeName(ExecutableFolder().c_str())), fileName);
  if (beside.isFile()) return beside.filePath();
  return {};
}

bool LoadAnimatedPicture(QLabel* view, const QString& fileName) {
  if (view == nullptr) return false;
  const QString path = FindPictureFile(fileName);
  if (path.isEmpty()) return false;
  // A picture that cannot give its first frame is no picture.
  if (QImageReader(path).read().isNull()) return false;
  auto* movie = new QMovie(path, QByteArray(), view);
  if (!movie->isValid()) {
    delete movie;
    return false;
  }
  // A picture without a loop count plays once; the views loop whatever it
  // says. A run that showed no frame change is not repeated, so a picture
  // that breaks off at once does not keep the loop busy.
  auto framesShown = std::make_shared<int>(0);
  QObject::connect(movie, &QMovie::frameChanged, movie, [framesShown] { ++*framesShown; });
  QObject::connect(
      movie, &QMovie::finished, movie,
      [movie, framesShown] {
        if (*framesShown > 1) {
          *framesShown = 0;
          movie->start();
        }
      },
      Qt::QueuedConnection);
  if (QMovie* old = view->movie(); old != nullptr && old->parent() == view) old->deleteLater();
  view->setMovie(movie);
  movie->start();
  view->resize(movie->currentImage().size());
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
  const QFileInfo beside(QDir(QFile::decodeName(ExecutableFolder().c_str())), ProgramIconFileName);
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
