/*
 * Checks reading files as raw bytes, converting file names and text to cp1251, and turning browser
 * layout names into values and back. Failures are part of what is fixed here: an unreadable path
 * gives no value and an error naming it, broken UTF-8 in a file name stays as it is, and a refused
 * layout argument leaves the caller's value alone.
 */
#include "config/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "config/browser_layout.h"
#include "engine/codepage.h"
#include "temp_folder.h"

namespace arbalon {
namespace {

TEST(ReadFileBytes, GivesEveryByteOrNamesThePath) {
  testing::TempFolder folder;
  // The explicit length keeps the zero byte from ending the string. The zero, the CR LF pair and
  // 0xFF would show a read that stops early or translates line ends.
  const std::string bytes("a\0\r\n\xFF", 5);
  testing::WriteBytes(folder / "page.txt", bytes);
  EXPECT_EQ(ReadFileBytes(folder / "page.txt"), bytes);

  for (const std::string& path : {folder / "missing.txt", folder.path().string()}) {
    std::string error;
    EXPECT_EQ(ReadFileBytes(path, &error), std::nullopt);
    // Position 0 means the message starts this way; the system's own wording after the colon is
    // left open.
    EXPECT_EQ(error.find("Unable to read " + path + ": "), 0u) << error;
  }
}

// A named pipe nobody writes to must not block the reader.
TEST(ReadFileBytes, RefusesANamedPipeAtOnce) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no named pipes among its files";
#else
  testing::TempFolder folder;
  const std::string pipe = folder / "pipe.ini";
  // This has to stop the test on failure, since a missing pipe would also give "Unable to read"
  // and the checks below would pass for the wrong reason.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::string error;
  EXPECT_EQ(ReadFileBytes(pipe, &error), std::nullopt);
  EXPECT_EQ(error.find("Unable to read " + pipe + ": "), 0u) << error;
#endif
}

TEST(FileNameAsText, ConvertsEachUtf8CharacterAndKeepsOtherBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/Игры/arbalon.ini", "/home/\xC8\xE3\xF0\xFB/arbalon.ini"},
      {"C:\\Ёлка №1\\日本😀",
       "C:\\\xA8\xEB\xEA\xE0 \xB9"
       "1\\???"},
      {"\xC8\xE3/Игры", "\xC8\xE3/\xC8\xE3\xF0\xFB"},    // cp1251 bytes beside UTF-8
      {"a\xD0", "a\xD0"},                                // a sequence cut short
      {"\xC0\xAF\xE0\x80\xAF", "\xC0\xAF\xE0\x80\xAF"},  // overlong forms
      {"\xED\xA0\x80", "\xED\xA0\x80"},                  // a surrogate
      {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},          // past U+10FFFF
  };
  for (const auto& [name, text] : cases) EXPECT_EQ(FileNameAsText(name), text) << name;
}

TEST(ToCp1251, ConvertsUtf8AndPassesCp1251Through) {
  // The leading byte order mark is dropped, and the face, which cp1251 lacks, becomes a question
  // mark.
  EXPECT_EQ(ToCp1251("\xEF\xBB\xBF"
                     "Сила 45 ☺",
                     TextEncoding::Utf8),
            Utf8ToCp1251("Сила 45 ?"));
  EXPECT_EQ(ToCp1251("\xD1\xE8\xEB\xE0", TextEncoding::Cp1251), "\xD1\xE8\xEB\xE0");
  EXPECT_EQ(TextEncodingFromName("utf-8"), TextEncoding::Utf8);
  EXPECT_EQ(TextEncodingFromName("cp1251"), TextEncoding::Cp1251);
  EXPECT_EQ(TextEncodingFromName("UTF-16"), std::nullopt);
}

TEST(BrowserLayoutNames, ConvertBothWays) {
  for (BrowserLayout layout :
       {BrowserLayout::FireFox, BrowserLayout::Safari, BrowserLayout::Opera, BrowserLayout::IE}) {
    EXPECT_EQ(BrowserLayoutFromName(BrowserLayoutName(layout)), layout);
    EXPECT_EQ(BrowserLayoutSetting(layout), BrowserLayoutName(layout));
  }
  EXPECT_EQ(BrowserLayoutSetting(std::nullopt), "");
  // Names must match exactly, including case and spaces. "none" is no layout name either; the
  // argument parser below handles it separately.
  for (const char* other : {"", "firefox", "IE ", "none", "Chrome"}) {
    EXPECT_EQ(BrowserLayoutFromName(other), std::nullopt) << other;
  }

  // Starts with a value so that the refused "ie" can be seen to leave it unchanged. "none" is
  // accepted and clears it, so success doesn't imply that a layout is set.
  std::optional<BrowserLayout> layout = BrowserLayout::Opera;
  EXPECT_FALSE(ParseBrowserLayoutArgument("ie", layout));
  EXPECT_EQ(layout, BrowserLayout::Opera);
  EXPECT_TRUE(ParseBrowserLayoutArgument("Safari", layout));
  EXPECT_EQ(layout, BrowserLayout::Safari);
  EXPECT_TRUE(ParseBrowserLayoutArgument("none", layout));
  EXPECT_EQ(layout, std::nullopt);
}

}  // namespace
}  // namespace arbalon
