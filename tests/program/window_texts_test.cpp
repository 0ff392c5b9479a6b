// The options and help windows and the translation notice in the language of
// the file loaded, through the program's language box; a file without their
// keys gives them back the texts they were created with.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/ini.h"
#include "config/language.h"
#include "engine/codepage.h"
#include "program/layout.h"
#include "program/program_settings.h"
#include "tests/config/temp_folder.h"
#include "tests/program/program_fixture.h"

namespace arbalon::testing {
namespace {

using enum ControlId;

// Compares the texts in the control store with those the layout created the controls with,
// converted to code page 1251. The fixture installs both shipped language files before a test
// calls StartUp, and a test that needs other files writes them into the same folder first. A
// choice then goes from the language box through ComboPicked to the store, where the checks read
// it. The caption of a form comes from its window's layout, any other text from the control's own
// layout entry.
std::string CreationText(ControlId id) {
  if (InfoOf(id).kind == ControlKind::Form)
    return Utf8ToCp1251(LayoutOf(InfoOf(id).window).caption);
  return InitialText(*FindLayout(id));
}

// Drops the CR LF pairs but keeps empty lines. Text after the last pair is marked, so a missing
// final line end shows up in a comparison: "a\r\n\r\nb" gives "a", "" and "<unterminated>b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
    lines.push_back(text.substr(from, end - from));
  if (from != text.size()) lines.push_back("<unterminated>" + text.substr(from));
  return lines;
}

class WindowTextsTest : public ProgramTest {
 protected:
  WindowTextsTest() {
    InstallLanguage("English.lng");
    InstallLanguage("Russian.lng");
  }
  // WindowText outlives the fixture, so it is reset here; otherwise the texts one test loaded
  // would reach the next.
  ~WindowTextsTest() override { WindowText = {}; }

  void Write(const std::string& name, const std::string& utf8) {
    WriteBytes(folder / ("Lang/" + name), Utf8ToCp1251(utf8));
  }
  // Picks the entry of that name in the language box, as the user would.
  void Pick(const std::string& name) {
    // Searches by name because the index depends on what the box lists. A name that is missing
    // counts as a failure but does not end the test.
    for (int i = 0; i < store().ItemCount(cbLanguage); ++i) {
      if (store().ItemText(cbLanguage, i) == name) {
        program().ComboPicked(cbLanguage, i);
        return;
      }
    }
    ADD_FAILURE() << name << " is not listed";
  }
  // The help text is compared outside the loop because each of its lines has a key of its own,
  // made by HelpLineKey.
  void ExpectCreationTexts() {
    for (const WindowTextKey& k : WindowTextKeys())
      EXPECT_EQ(store().Text(k.control), CreationText(k.control)) << NameOf(k.control);
    EXPECT_EQ(store().Text(edHelpText), CreationText(edHelpText));
  }
};

TEST_F(WindowTextsTest, TheEnglishFileTranslatesEveryTextAndTheRussianOneGivesTheCreationTexts) {
  StartUp();  // English.lng, the default
  EXPECT_EQ(store().Text(OptionsForm), "Options");
  EXPECT_EQ(store().Text(btnOptionsOk), "OK");
  EXPECT_EQ(store().Text(btnOptionsCancel), "Cancel");
  EXPECT_EQ(store().Text(rbIE), "IE");
  EXPECT_EQ(store().Text(HelpForm), "Help");
  EXPECT_EQ(fe().shownText[chkInstantSimulate], "Simulate on reading in") << "reaches the widget";
  const std::vector<std::string> english = Lines(store().Text(edHelpText));
  // Fatal on a mismatch, as the lines are indexed below.
  ASSERT_EQ(english.size(), kHelpTextLines);
  EXPECT_EQ(english[2], "        for your own stats, the page \"Overview\"")
      << "quotes keep blanks";
  EXPECT_EQ(english[7], "");
  EXPECT_EQ(english[6], "4. In the program, press \"" + store().Text(btnRead) + "\"")
      << "names the button as it reads";
  EXPECT_EQ(store().Text(lblTranslateNotice),
            "To translate the program into your language, write to me on ICQ: " +
                std::string(AuthorContactNumber));

  // Every text but the names and the empty lines is other than the Russian.
  const std::vector<std::string> russian = Lines(CreationText(edHelpText));
  for (std::size_t i = 0; i < kHelpTextLines; ++i) {
    if (!russian[i].empty()) {
      EXPECT_NE(english[i], russian[i]) << i;
    }
  }
  for (const WindowTextKey& k : WindowTextKeys()) {
    const bool name = k.control == rbFireFox || k.control == rbSafari || k.control == lblIcq;
    if (!name) {
      EXPECT_NE(store().Text(k.control), CreationText(k.control)) << NameOf(k.control);
    }
  }

  Pick("Russian.lng");
  for (const WindowTextKey& k : WindowTextKeys()) {
    // The notice is checked by itself below, with the contact number in its text, not against its
    // creation text.
    if (k.control == lblTranslateNotice) continue;
    EXPECT_EQ(store().Text(k.control), CreationText(k.control)) << NameOf(k.control);
  }
  EXPECT_EQ(store().Text(edHelpText), CreationText(edHelpText));
  EXPECT_EQ(store().Text(lblTranslateNotice),
            Utf8ToCp1251("Чтобы перевести программу на свой язык, пишите мне в ICQ: ") +
                std::string(AuthorContactNumber));
}

// Reads the files directly, because in the store a missing key falls back to the creation text and
// would go unnoticed for Russian.
TEST_F(WindowTextsTest, TheShippedFilesHoldEveryKey) {
  for (const char* name : {"English.lng", "Russian.lng"}) {
    SCOPED_TRACE(name);
    const IniFile file(ReadBytes(folder / (std::string("Lang/") + name)));
    for (const WindowTextKey& k : WindowTextKeys())
      EXPECT_TRUE(file.Value(k.section, k.key)) << k.key;
    for (std::size_t i = 0; i < kHelpTextLines; ++i)
      EXPECT_TRUE(file.Value("Help", HelpLineKey(i))) << i;
    // Help keys count from 1 while the index counts from 0, so this asks for the key just past the
    // last line. A line added to a file without raising kHelpTextLines fails here.
    EXPECT_FALSE(file.Value("Help", HelpLineKey(kHelpTextLines)));
  }
}

TEST_F(WindowTextsTest, MissingKeysGiveTheCreationTextsAndLeaveNothingOfTheFileBefore) {
  Write("Partial.lng",
        "[Options]\r\nCancel=Abbrechen\r\nBrowser=\r\n"
        "[Help]\r\nLine2=1. Im Spiel\r\nLine11=\r\n"
        "[Interface]\r\nTranslateNotice=ICQ %1, bitte\r\n");
  Write("Bare.lng", "[Interface]\r\nbtnRead=Lesen\r\n");
  StartUp();

  Pick("Partial.lng");
  EXPECT_EQ(store().Text(btnOptionsCancel), "Abbrechen");
  EXPECT_EQ(store().Text(gbBrowser), "") << "an empty value is an empty text";
  EXPECT_EQ(store().Text(btnOptionsOk), CreationText(btnOptionsOk)) << "English's OK is gone";
  EXPECT_EQ(store().Text(HelpForm), CreationText(HelpForm));
  EXPECT_EQ(store().Text(lblTranslateNotice),
            "ICQ " + std::string(AuthorContactNumber) + ", bitte");
  // Only the lines the file gives are replaced: Line2 is index 1 and Line11 is index 10. The empty
  // Line11 must still end in CR LF, or Lines would return one entry fewer.
  std::vector<std::string> lines = Lines(CreationText(edHelpText));
  lines[1] = "1. Im Spiel";
  lines[10] = "";
  EXPECT_EQ(Lines(store().Text(edHelpText)), lines);

  // Bare.lng holds none of the window keys, so each text falls back, first after Partial.lng and
  // then after English.lng. The help text stays as created too, although the file gives btnRead
  // another text.
  for (const char* name : {"Bare.lng", "English.lng", "Bare.lng"}) Pick(name);
  ExpectCreationTexts();

  // Typing into the box loads the empty name: no file, every creation text.
  Pick("English.lng");
  program().ComboTyped(cbLanguage, "x");
  ExpectCreationTexts();
}

TEST_F(WindowTextsTest, StartUpWithoutALanguageFileKeepsTheCreationTexts) {
  // The fixture's constructor has already installed both files, so they have to go before StartUp
  // looks for one.
  std::filesystem::remove_all(folder / "Lang");
  StartUp();
  ExpectCreationTexts();
}

}  // namespace
}  // namespace arbalon::testing
