#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace arbalon {

// The help text in code page 1251: 11 lines, each ended by CR LF.
const std::string& HelpText();

// The two looks of the help window's links.
enum class LinkLook { LinkNormal, LinkHover };
void ApplyLinkLook(QLabel* link, LinkLook look);

// The help window: how to fill the stat fields from the game's pages, how to
// leave the program, two links, the contact number and the avatar. Created
// once, hidden; closing it only hides it. Its texts are fixed.
class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  ~HelpWindow() override;

  // Opens a web address; the desktop's default action unless replaced.
  std::function<void(const QString& address)> openAddress;

  QLabel* lblForumLink = nullptr;
  QLabel* lblIcq = nullptr;
  QLabel* lblIcqNumber = nullptr;
  QLabel* lblHelpTitle = nullptr;
  QLabel* lblHelpNewVersion = nullptr;
  QPlainTextEdit* edHelpText = nullptr;
  QPushButton* btnHelpClose = nullptr;
  QLabel* gifHelpAvatar = nullptr;

 protected:
  // Hides instead of closing.
  void closeEvent(QCloseEvent* event) override;
  // Clicks and hovering of the two links.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OpenAddress(const QString& address);
};

}  // namespace arbalon
