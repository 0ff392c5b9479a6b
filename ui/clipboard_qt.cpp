/*
 * Fetches the system clipboard's text for the page read-in and hands it over as single-byte text;
 * a missing clipboard object yields an empty string.
 */
#include "ui/clipboard_qt.h"

#include <QClipboard>
#include <QGuiApplication>

#include "engine/codepage.h"

namespace arbalon {

std::string QtClipboard::GetClipboardText() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return {};
  std::string text = Utf8ToCp1251(clipboard->text(QClipboard::Clipboard).toStdString());
  if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  return text;
}

}  // namespace arbalon
