/*
 * Tests reading, writing and merging of the settings against real files in a temporary folder.
 * SetExecutablePathForTesting decides where SettingsFilePath points, so a test puts bytes there,
 * calls the read, write or merge functions, and compares both the Settings and the bytes left on
 * disk. A write starts from the file already in place: its other lines, encoding, owner and mode
 * carry over. Write errors come back as an optional text, with nullopt for success.
 */
#include "config/settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "config/paths.h"
#include "engine/codepage.h"
#include "temp_folder.h"
#include "tests/support/unreadable_file.h"
#include "utf16.h"

namespace arbalon {
namespace {

using namespace std::string_literals;
using testing::ReadBytes;
using testing::TempFolder;
using testing::UnreadableFile;
using testing::Utf16;
using testing::WriteBytes;

// The path override outlives a single test, so TearDown clears it with an empty path; otherwise
// later tests would go on resolving to this folder.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs with paths
    // built on an empty folder name.
    ASSERT_FALSE(folder_.path().empty());
    SetExecutablePathForTesting(folder_ / "arbalon");
  }
  void TearDown() override { SetExecutablePathForTesting({}); }

  // Has to match what SettingsFilePath derives from the override set in SetUp. Tests that set
  // another executable path build their own file name.
  std::string IniPath() const { return folder_ / "arbalon.ini"; }

  TempFolder folder_;
};

// The exact bytes of default Settings written where no file exists. The keys of [Char] stand in
// the index order of ownStats: Sila is 0, Umenie 1, Harizma 4 and UronUp 7.
constexpr std::string_view kFreshFile =
    "[Main]\r\n"
    "Brouser=FireFox\r\n"
    "Language=English.lng\r\n"
    "InstantSimulate=1\r\n"
    "\r\n"
    "[Char]\r\n"
    "Sila=\r\n"
    "Umenie=\r\n"
    "Lovkost=\r\n"
    "Vinoslivost=\r\n"
    "Harizma=\r\n"
    "Dospehi=\r\n"
    "UronDown=\r\n"
    "UronUp=\r\n";

TEST(SettingsFilePath, IsTheExecutablePathWithIniAsItsExtension) {
  // The last extension alone is replaced, so arbalon.tar.gz becomes arbalon.tar.ini, and the dot
  // in the folder v1.2 is not taken for one.
  const std::pair<std::string, std::string> cases[] = {
      {"/opt/arbalon/arbalon", "/opt/arbalon/arbalon.ini"},
      {"/opt/arbalon/Arbalon.exe", "/opt/arbalon/Arbalon.ini"},
      {"/opt/v1.2/arbalon", "/opt/v1.2/arbalon.ini"},
      {"/opt/arbalon/arbalon.tar.gz", "/opt/arbalon/arbalon.tar.ini"},
  };
  for (const auto& [exe, ini] : cases) {
    SetExecutablePathForTesting(exe);
    EXPECT_EQ(SettingsFilePath(), ini);
  }
  SetExecutablePathForTesting({});
  // With the override cleared the path depends on where the test program lies, so no exact text
  // can be expected.
  EXPECT_FALSE(SettingsFilePath().empty());
}

TEST_F(SettingsFileTest, NoFileGivesTheDefaultsAndTheFirstWriteCreatesIt) {
  const Settings read = ReadSettingsFile();
  EXPECT_EQ(read.browserLayout, "FireFox");
  EXPECT_TRUE(read.instantSimulate);
  EXPECT_EQ(read.languageFile, "English.lng");
  for (const std::string& stat : read.ownStats) EXPECT_EQ(stat, "");
  EXPECT_FALSE(std::filesystem::exists(IniPath()));  // reading writes nothing

  EXPECT_EQ(WriteSettingsFile(read), std::nullopt);
  EXPECT_EQ(ReadBytes(IniPath()), kFreshFile);
}

TEST_F(SettingsFileTest, ReadsTheMainKeysAsStored) {
  struct Case {
    std::string_view main;
    std::string layout;
    bool instant;
  };
  // A missing Brouser key gives the default FireFox, while an empty or unmatched one gives an
  // empty layout. InstantSimulate stays true when its text holds no number, as with the empty
  // value and "word"; otherwise 2 and -1 count as true, and 0 as false, also when spelled +0 or
  // 0x.
  const Case cases[] = {
      {"Brouser=IE\r\nInstantSimulate=0", "IE", false},
      {"Brouser=ie\r\nInstantSimulate=", "", true},  // letter case matters for the name
      {"Brouser=Safari\r\nInstantSimulate=word", "Safari", true},
      {"Brouser=Opera\r\nInstantSimulate=2", "Opera", true},
      {"Brouser=\r\nInstantSimulate=-1", "", true},
      {"Brouser=Chrome\r\nInstantSimulate=0x", "", false},
      {"InstantSimulate=+0", "FireFox", false},
  };
  for (const Case& c : cases) {
    WriteBytes(IniPath(), "[Main]\r\n" + std::string(c.main) + "\r\n");
    const Settings s = ReadSettingsFile();
    EXPECT_EQ(s.browserLayout, c.layout) << c.main;
    EXPECT_EQ(s.instantSimulate, c.instant) << c.main;
  }
}

TEST_F(SettingsFileTest, AValueOfTwoIsWrittenBackAsOne) {
  // The setting is held as a bool, so the 2 is gone once it has been read.
  WriteBytes(IniPath(), "[Main]\r\nInstantSimulate=2\r\n");
  ASSERT_EQ(WriteSettingsFile(ReadSettingsFile()), std::nullopt);
  EXPECT_NE(ReadBytes(IniPath()).find("InstantSimulate=1\r\n"), std::string::npos);
}

TEST_F(SettingsFileTest, RoundTripKeepsEveryTextExactly) {
  Settings s;
  s.browserLayout = "";
  s.instantSimulate = false;
  s.languageFile = "Russian.lng";
  // A plain value loses outer blanks and a pair of quotes when read, so " 41", "19 " and "50" in
  // quotes come back whole only if the write protects them.
  s.ownStats = {"45abc", "38", " 41", "\"50\"", "", "-3", "12", "19 "};
  ASSERT_EQ(WriteSettingsFile(s), std::nullopt);
  const Settings back = ReadSettingsFile();
  EXPECT_EQ(back.browserLayout, "");  // none stays none
  EXPECT_FALSE(back.instantSimulate);
  EXPECT_EQ(back.languageFile, "Russian.lng");
  EXPECT_EQ(back.ownStats, s.ownStats);
}

TEST_F(SettingsFileTest, ReadThenWriteKeepsEverythingElseInTheFile) {
  const std::string before =
      "; my settings\r\n"
      "[other]\r\n"
      "keep=me\r\n"
      "\r\n"
      "[ main ]\r\n"
      "brouser = Opera \r\n"
      "; a comment in Main\r\n"
      "Window=100,200\r\n"
      "\r\n"
      "[CHAR]\r\n"
      "SILA='45'\r\n"
      "UronUp=19\r\n"
      "Note=not ours\r\n";
  WriteBytes(IniPath(), before);
  Settings s = ReadSettingsFile();
  EXPECT_EQ(s.browserLayout, "Opera");
  EXPECT_EQ(s.ownStats[0], "45");
  // Umenie is not in the file yet, so this value needs a new line, while Sila and UronUp have
  // lines to reuse.
  s.ownStats[1] = "38";
  ASSERT_EQ(WriteSettingsFile(s), std::nullopt);
  // Sections and keys are found whatever their letter case, and keys that exist are rewritten in
  // place: SILA='45' becomes Sila=45. Missing keys go to the end of their own section, so Language
  // lands before the blank line that closes [ main ] and Umenie after Note.
  EXPECT_EQ(ReadBytes(IniPath()),
            "; my settings\r\n"
            "[other]\r\n"
            "keep=me\r\n"
            "\r\n"
            "[ main ]\r\n"
            "Brouser=Opera\r\n"
            "; a comment in Main\r\n"
            "Window=100,200\r\n"
            "Language=English.lng\r\n"
            "InstantSimulate=1\r\n"
            "\r\n"
            "[CHAR]\r\n"
            "Sila=45\r\n"
            "UronUp=19\r\n"
            "Note=not ours\r\n"
            "Umenie=38\r\n"
            "Lovkost=\r\n"
            "Vinoslivost=\r\n"
            "Harizma=\r\n"
            "Dospehi=\r\n"
            "UronDown=\r\n");
}

// As an editor may save the file: UTF-16, or UTF-8 after its mark. Values read
// in code page 1251, and the file is written back in its own encoding: every
// line not set, and every value set to what it reads as, stays as it was,
// also characters that read as "?"; a value changed is written in the
// file's encoding.
TEST_F(SettingsFileTest, AFileSavedWithAByteOrderMarkReadsAndStaysInItsEncoding) {
  struct Encoding {
    std::string_view name;
    // Builds the file's bytes, mark included, from a UTF-8 text, so that one before and one after
    // text serve all four encodings. The lambdas capture nothing, which lets them convert to a
    // plain function pointer.
    std::string (*bytes)(std::string_view utf8);
  };
  // In the cp1251 case ☺ and 日本 are already "?" in the file itself. The values read are therefore
  // the same in all four cases, though the bytes differ.
  const Encoding encodings[] = {
      {"cp1251", [](std::string_view utf8) { return Utf8ToCp1251(utf8); }},
      {"UTF-8 with mark", [](std::string_view utf8) { return "\xEF\xBB\xBF" + std::string(utf8); }},
      {"UTF-16 LE", [](std::string_view utf8) { return "\xFF\xFE" + Utf16(utf8); }},
      {"UTF-16 BE", [](std::string_view utf8) { return "\xFE\xFF" + Utf16(utf8, true); }},
  };
  constexpr std::string_view before =
      "[Main]\r\n"
      "; Настройки ☺\r\n"
      "Brouser=Opera\r\n"
      "Language=Русский.lng\r\n"
      "InstantSimulate=0\r\n"
      "\r\n"
      "[Другое]\r\n"
      "Имя=日本\r\n"
      "\r\n"
      "[Char]\r\n"
      "Sila=45\r\n"
      "Harizma=сорок\r\n"
      "Dospehi=\" ☺ 日本\"\r\n";
  // The lines of the text before stand here unchanged. The four keys missing from [Char] follow
  // Dospehi, with the one new value, Umenie, written in the file's encoding.
  constexpr std::string_view after =
      "[Main]\r\n"
      "; Настройки ☺\r\n"
      "Brouser=Opera\r\n"
      "Language=Русский.lng\r\n"
      "InstantSimulate=0\r\n"
      "\r\n"
      "[Другое]\r\n"
      "Имя=日本\r\n"
      "\r\n"
      "[Char]\r\n"
      "Sila=45\r\n"
      "Harizma=сорок\r\n"
      "Dospehi=\" ☺ 日本\"\r\n"
      "Umenie=тридцать\r\n"
      "Lovkost=\r\n"
      "Vinoslivost=\r\n"
      "UronDown=\r\n"
      "UronUp=\r\n";
  for (const Encoding& e : encodings) {
    SCOPED_TRACE(e.name);
    WriteBytes(IniPath(), e.bytes(before));
    Settings s = ReadSettingsFile();
    EXPECT_EQ(s.browserLayout, "Opera");
    EXPECT_EQ(s.languageFile, Utf8ToCp1251("Русский.lng"));
    EXPECT_FALSE(s.instantSimulate);
    EXPECT_EQ(s.ownStats[0], "45");
    EXPECT_EQ(s.ownStats[4], Utf8ToCp1251("сорок"));
    // The quotes in the file keep the leading blank; ☺ gives one "?" and 日本 two.
    EXPECT_EQ(s.ownStats[5], " ? ??");
    s.ownStats[1] = Utf8ToCp1251("тридцать");
    ASSERT_EQ(WriteSettingsFile(s), std::nullopt);
    EXPECT_EQ(ReadBytes(IniPath()), e.bytes(after));
    EXPECT_EQ(ReadSettingsFile().ownStats[1], Utf8ToCp1251("тридцать"));
  }
}

// A file that holds every key, saved again unchanged, keeps every byte:
// characters outside the code page, surrogates without their other half, and
// the code page 1251 values that earlier builds wrote into UTF-8 files.
TEST_F(SettingsFileTest, ASaveOfWhatWasReadChangesNoByte) {
  // Holds all eleven keys, so a save has none to add. Both arguments go in as raw bytes, which
  // lets a case put code page 1251 text into a UTF-8 file.
  auto file = [](std::string_view harizma, std::string_view language) {
    return "[Main]\r\nBrouser=IE\r\nLanguage=" + std::string(language) +
           "\r\nInstantSimulate=1\r\n\r\n[Char]\r\nSila=1\r\nUmenie=2\r\nLovkost=3\r\n"
           "Vinoslivost=4\r\nHarizma=" +
           std::string(harizma) + "\r\nDospehi=6\r\nUronDown=7\r\nUronUp=8\r\n";
  };
  const std::string cp1251 = Utf8ToCp1251("Русский.lng");
  struct Case {
    std::string_view name;
    std::string bytes;
    std::string language;  // as read
    std::string harizma;
  };
  // A lone surrogate has no valid UTF-8 form, so it cannot come through Utf16. The byte 01 marks
  // its place: the text on either side is converted, and the raw bytes go between the two parts.
  auto utf16 = [&](bool bigEndian, std::string_view lone) {
    const std::string text = file("\x01", "Русский.lng");
    const std::size_t at = text.find('\x01');
    return (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + Utf16(text.substr(0, at), bigEndian) +
           std::string(lone) + Utf16(text.substr(at + 1), bigEndian);
  };
  // The s suffix keeps the NUL bytes, at which a plain literal would be cut off. A surrogate
  // without its partner reads as one "?", so the swapped pair gives two, while the proper pair
  // D83D DE00 is a single character and gives one.
  const Case cases[] = {
      {"UTF-8", "\xEF\xBB\xBF" + file("日本 😀", "Русский.lng"), cp1251, "?? ?"},
      {"UTF-8 holding code page 1251", "\xEF\xBB\xBF" + file(Utf8ToCp1251("сорок"), cp1251), cp1251,
       Utf8ToCp1251("сорок")},
      {"UTF-16 LE, a lone high surrogate", utf16(false, "\x00\xD8"s), cp1251, "?"},
      {"UTF-16 LE, a lone low surrogate", utf16(false, "\x00\xDC"s), cp1251, "?"},
      {"UTF-16 BE, surrogates out of order", utf16(true, "\xDC\x00\xD8\x00"s), cp1251, "??"},
      {"UTF-16 BE, an emoji", utf16(true, "\xD8\x3D\xDE\x00"s), cp1251, "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(IniPath(), c.bytes);
    const Settings s = ReadSettingsFile();
    EXPECT_EQ(s.languageFile, c.language);
    EXPECT_EQ(s.ownStats[4], c.harizma);
    // UronUp is the last key, so reading it shows that the odd characters earlier in the file did
    // not upset the lines after them.
    EXPECT_EQ(s.ownStats[7], "8");
    ASSERT_EQ(WriteSettingsFile(s), std::nullopt);
    EXPECT_EQ(ReadBytes(IniPath()), c.bytes);
  }
}

// A UTF-16 mark makes the file UTF-16 whatever follows, also text without a
// NUL byte: what a save adds is UTF-16, not code page 1251 after it.
TEST_F(SettingsFileTest, AUtf16MarkIsEnoughToMakeTheFileUtf16) {
  // The code units of Жук are 0416, 0443 and 043A, none with a zero byte, so looking for NUL bytes
  // would not reveal UTF-16. The last entry is a file of nothing but the mark.
  const std::pair<bool, std::string_view> files[] = {{false, "Жук"}, {true, "Жук"}, {false, ""}};
  for (const auto& [bigEndian, text] : files) {
    const std::string mark = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    WriteBytes(IniPath(), mark + Utf16(text, bigEndian));
    const Settings s = ReadSettingsFile();
    EXPECT_EQ(s.browserLayout, "FireFox");
    ASSERT_EQ(WriteSettingsFile(s), std::nullopt);
    // The stray line is kept. It had no line end, so it gets one, and a blank line sets it apart
    // from the new [Main]; an empty file gets neither.
    const std::string lead = text.empty() ? "" : std::string(text) + "\r\n\r\n";
    EXPECT_EQ(ReadBytes(IniPath()), mark + Utf16(lead + std::string(kFreshFile), bigEndian))
        << text << bigEndian;
  }
}

TEST_F(SettingsFileTest, AFailedWriteIsReportedAndLeavesTheOldFile) {
  // A folder that does not exist.
  SetExecutablePathForTesting(folder_ / "missing/arbalon");
  EXPECT_EQ(WriteSettingsFile(Settings{}),
            "Unable to write to " + (folder_ / "missing/arbalon.ini"));

  // A settings path that is a folder cannot be read, so it is not replaced.
  SetExecutablePathForTesting(folder_ / "taken");
  std::filesystem::create_directory(folder_ / "taken.ini");
  EXPECT_EQ(WriteSettingsFile(Settings{}), "Unable to write to " + (folder_ / "taken.ini"));
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "taken.ini"));

  // A file whose temporary neighbour cannot be created: the old bytes stay.
  const std::string longName(246, 'a');
  // With ".ini" the name has 250 characters, which fits the usual limit of 255. A temporary name
  // adds at least ".tmp", a process id, "_" and a number, 7 characters or more, and goes over it.
  SetExecutablePathForTesting(folder_ / longName);
  const std::string path = folder_ / (longName + ".ini");
  WriteBytes(path, "[Main]\r\nBrouser=IE\r\n");
  EXPECT_EQ(WriteSettingsFile(Settings{}), "Unable to write to " + path);
  EXPECT_EQ(ReadBytes(path), "[Main]\r\nBrouser=IE\r\n");
  // A failed write must not leave a temporary file behind either.
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
  }
}

// The message is a text of the program, code page 1251, while file names are
// UTF-8: each character is converted, "?" when the code page has none.
TEST_F(SettingsFileTest, TheFailureMessageShowsTheFolderNameAsItIsSpelled) {
  // Each pair is a folder name as created and the same name as the message shows it. The second
  // text is split after B9 because a hex escape would take the following 1 as one more digit.
  const std::pair<std::string, std::string> folders[] = {
      {"Игры", "\xC8\xE3\xF0\xFB"},
      {"Ёлка №1 日本",
       "\xA8\xEB\xEA\xE0 \xB9"
       "1 ??"},
#ifndef _WIN32
      // A name in another code page is no UTF-8: its bytes are shown as they are.
      {"\xC8\xE3\xF0\xFB", "\xC8\xE3\xF0\xFB"},
#endif
  };
  for (const auto& [name, text] : folders) {
    std::filesystem::create_directory(testing::Native(folder_ / name));
    // A settings path that is a folder is not replaced.
    std::filesystem::create_directory(testing::Native(folder_ / (name + "/arbalon.ini")));
    SetExecutablePathForTesting(folder_ / (name + "/arbalon"));
    // The folder in the way makes the write fail, which is how the test gets a message to look at.
    EXPECT_EQ(WriteSettingsFile(Settings{}),
              "Unable to write to " + (folder_ / text) + "/arbalon.ini");
  }
}

TEST_F(SettingsFileTest, ANamedPipeAtThePathReadsAsNoFileAndIsNotReplaced) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no named pipes among its files";
#else
  // Opening a pipe for reading normally waits for a writer, and here there is none, so a read that
  // did not look at the file type first would hang.
  ASSERT_EQ(::mkfifo(IniPath().c_str(), 0600), 0);
  const Settings s = ReadSettingsFile();
  EXPECT_EQ(s.browserLayout, "FireFox");
  EXPECT_TRUE(s.instantSimulate);
  // Reading treats the pipe as no file, but writing must not: a rename over it would destroy the
  // pipe.
  EXPECT_EQ(WriteSettingsFile(s), "Unable to write to " + IniPath());
  EXPECT_TRUE(std::filesystem::is_fifo(IniPath()));
#endif
}

// A run that ended between creating its temporary file and the rename leaves
// that file behind; a later process of the same id must still be able to save.
TEST_F(SettingsFileTest, TemporaryFilesLeftBehindDoNotStopAWrite) {
  for (int i = 0; i < 300; ++i) {
    // Uses this process's own id, as if an earlier run had had the same one. The names numbered 0
    // to 299 are taken, so a write that gave up at the first clash would fail.
    WriteBytes(IniPath() + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(i), "x");
  }
  EXPECT_EQ(WriteSettingsFile(Settings{}), std::nullopt);
  EXPECT_EQ(ReadBytes(IniPath()), kFreshFile);
}

TEST_F(SettingsFileTest, ALinkedSettingsFileStaysALink) {
  const std::string target = folder_ / "elsewhere.ini";
  WriteBytes(target, "[Main]\r\nBrouser=IE\r\n");
  std::error_code ec;
  std::filesystem::create_symlink(target, IniPath(), ec);
  // Some systems or accounts may not create links, which says nothing about the settings code, so
  // the test is skipped there.
  if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
  Settings s = ReadSettingsFile();
  EXPECT_EQ(s.browserLayout, "IE");
  s.languageFile = "Russian.lng";
  ASSERT_EQ(WriteSettingsFile(s), std::nullopt);
  // A rename onto the link's own path would put a plain file in its place and leave the target
  // with the old text.
  EXPECT_TRUE(std::filesystem::is_symlink(IniPath()));
  EXPECT_EQ(ReadSettingsFile().languageFile, "Russian.lng");
}

// Also for the superuser, whom the system lets write any file.
TEST_F(SettingsFileTest, AReadOnlyFileIsNotReplaced) {
  using std::filesystem::perms;
  for (const perms mode :
       {perms::owner_read, perms::owner_read | perms::group_read | perms::others_read}) {
    WriteBytes(IniPath(), "[Main]\r\nBrouser=IE\r\n");
    // On POSIX systems a rename needs write permission for the folder, not for the file it
    // replaces. The mode of the file therefore has to be looked at before the write, or the
    // replacement would go through.
    std::filesystem::permissions(IniPath(), mode);
    EXPECT_EQ(WriteSettingsFile(Settings{}), "Unable to write to " + IniPath());
    EXPECT_EQ(ReadBytes(IniPath()), "[Main]\r\nBrouser=IE\r\n");
    // Windows removes no read-only file, not even with its folder.
    std::filesystem::permissions(IniPath(), perms::owner_all);
  }
}

// A save by the superuser must not take the file from the user it belongs to.
TEST_F(SettingsFileTest, AReplacedFileKeepsItsOwnerGroupAndMode) {
#ifdef _WIN32
  GTEST_SKIP() << "files have no POSIX owner and mode here";
#else
  WriteBytes(IniPath(), "[Main]\r\nBrouser=IE\r\n");
  // Giving a file to another user takes superuser rights. In other runs the comparison below
  // covers the user's own ids.
  if (geteuid() == 0) {
    ASSERT_EQ(::chown(IniPath().c_str(), 4242, 4343), 0);
  }
  // With a umask of 022 a newly created file would get 0644 at most, so 0640 shows that the mode
  // was carried over from the old file.
  ASSERT_EQ(::chmod(IniPath().c_str(), 0640), 0);
  // The word struct is needed, because the function stat hides the type of the same name.
  struct stat before {};
  ASSERT_EQ(::stat(IniPath().c_str(), &before), 0);
  ASSERT_EQ(WriteSettingsFile(Settings{}), std::nullopt);
  struct stat after {};
  ASSERT_EQ(::stat(IniPath().c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not written over
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  // The mask drops the file type bits and leaves the permissions with the set-id and sticky bits.
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadBytes(IniPath()), kFreshFile);
#endif
}

// The file of a player who has set everything once: kept lines around the
// settings, and keys of [Char] left unset.
constexpr std::string_view kPlayersFile =
    "; mine\r\n"
    "[Main]\r\n"
    "Brouser=Opera\r\n"
    "Language=Russian.lng\r\n"
    "InstantSimulate=0\r\n"
    "Window=1,2\r\n"
    "\r\n"
    "[Char]\r\n"
    "Sila=12\r\n"
    "Umenie=34\r\n";

TEST_F(SettingsFileTest, AFileThatCannotBeReadIsToldFromAMissingOneAndNeverReplaced) {
  // Both a missing and an unreadable file give the defaults; the field unreadable is what tells
  // them apart.
  const SettingsFileRead missing = TryReadSettingsFile();
  EXPECT_EQ(missing.unreadable, std::nullopt) << "no file is no failure";
  EXPECT_EQ(missing.settings.browserLayout, "FireFox");

  WriteBytes(IniPath(), kPlayersFile);
  {
    // The file stays unreadable while this object lives. The inner block ends its life, so the
    // checks after it can read the bytes again.
    UnreadableFile held(IniPath());
    ASSERT_TRUE(held.Ok());
    const SettingsFileRead read = TryReadSettingsFile();
    ASSERT_TRUE(read.unreadable.has_value());
    EXPECT_FALSE(read.unreadable->empty()) << "the system's reason";
    EXPECT_EQ(read.settings.browserLayout, "FireFox") << "the defaults";
    EXPECT_EQ(read.settings.ownStats[0], "");
    EXPECT_EQ(ReadSettingsFile().languageFile, "English.lng");
    // The settings here are mere defaults. Writing them would wipe out the player's stored 12 and
    // 34, so the write has to refuse.
    EXPECT_EQ(WriteSettingsFile(read.settings), "Unable to write to " + IniPath());
    Settings merged = read.settings;
    const SettingsMerge merge = MergeIntoSettingsFile(merged, SettingsChanges{});
    // A false read tells the caller that the settings passed in were left as they were, not filled
    // from the file.
    EXPECT_FALSE(merge.read);
    EXPECT_EQ(merge.error, "Unable to write to " + IniPath());
    EXPECT_EQ(merged.browserLayout, "FireFox") << "nothing read, nothing merged";
  }
  EXPECT_EQ(ReadBytes(IniPath()), kPlayersFile);
  const SettingsFileRead again = TryReadSettingsFile();
  EXPECT_EQ(again.unreadable, std::nullopt);
  EXPECT_EQ(again.settings.ownStats[1], "34");
}

TEST_F(SettingsFileTest, AMergeTakesFromTheFileEveryValueNotChanged) {
  // What the program started with after the failed read, and what the
  // player set since; a change to the value the program started with counts.
  Settings defaults;
  // The changes flag what the player touched, window is what the program holds before the merge,
  // and stored is what both memory and file must hold after it.
  struct Case {
    const char* name;
    SettingsChanges changes;
    Settings window;
    Settings stored;
  };
  Settings typed = defaults;
  typed.ownStats[0] = "99";
  typed.ownStats[2] = "7";
  // These values equal the defaults on purpose. Comparing window with defaults would find no
  // change, so the flags alone can tell the merge to let them win over the file.
  Settings picked = defaults;
  picked.instantSimulate = true;
  picked.languageFile = "English.lng";
  picked.ownStats[1] = "";  // typed away
  SettingsChanges ownTyped;
  ownTyped.ownStats[0] = ownTyped.ownStats[2] = true;
  SettingsChanges allChanged{true, true, true, {}};
  allChanged.ownStats.fill(true);
  SettingsChanges browserOnly;
  browserOnly.browserLayout = true;
  SettingsChanges pickedChanges{false, true, true, {}};
  pickedChanges.ownStats[1] = true;

  // What kPlayersFile reads as: Sila and Umenie are set, and the six keys it lacks are empty.
  const Settings fromFile{"Opera", false, "Russian.lng", {"12", "34", "", "", "", "", "", ""}};
  // Takes its Settings by value, so each edit works on a copy and fromFile stays the same for the
  // next case.
  auto with = [](Settings s, auto edit) {
    edit(s);
    return s;
  };
  const Case cases[] = {
      {"nothing changed", {}, defaults, fromFile},
      {"own stats typed", ownTyped, typed,
       with(fromFile, [](Settings& s) { 
         s.ownStats[0] = "99";
         s.ownStats[2] = "7";
        })},
      {"the default browser chosen", browserOnly, defaults,
       with(fromFile, [](Settings& s) { s.browserLayout = "FireFox"; })},
      {"language and instant simulation picked, a stat emptied", pickedChanges, picked,
       with(fromFile,
            [](Settings& s) {
              s.instantSimulate = true;
              s.languageFile = "English.lng";
              s.ownStats[1] = "";
            })},
      {"everything changed", allChanged, defaults, defaults},
  };
  for (const Case& c : cases) {
    // The merge before rewrote the file, so each case starts again from the same bytes.
    WriteBytes(IniPath(), kPlayersFile);
    Settings settings = c.window;
    const SettingsMerge merge = MergeIntoSettingsFile(settings, c.changes);
    EXPECT_TRUE(merge.read) << c.name;
    EXPECT_EQ(merge.error, std::nullopt) << c.name;
    const Settings back = ReadSettingsFile();
    // The merge changes its argument as well as the file; if the two differed, the program would
    // go on with values other than the stored ones.
    const Settings* const both[] = {&settings, &back};
    for (const Settings* s : both) {
      const char* which = s == &settings ? " (merged)" : " (stored)";
      EXPECT_EQ(s->browserLayout, c.stored.browserLayout) << c.name << which;
      EXPECT_EQ(s->instantSimulate, c.stored.instantSimulate) << c.name << which;
      EXPECT_EQ(s->languageFile, c.stored.languageFile) << c.name << which;
      EXPECT_EQ(s->ownStats, c.stored.ownStats) << c.name << which;
    }
    const std::string bytes = ReadBytes(IniPath());
    // With start position 0, rfind can match at the very beginning alone, so this checks that the
    // file still starts with these lines.
    EXPECT_EQ(bytes.rfind("; mine\r\n[Main]\r\n", 0), 0u) << c.name;
    EXPECT_NE(bytes.find("Window=1,2\r\n"), std::string::npos) << c.name;
  }
}

TEST_F(SettingsFileTest, AMergeKeepsTheEncodingAndWritesAFileThatIsGoneNow) {
  WriteBytes(IniPath(), "\xFF\xFE" + Utf16("[Main]\r\nLanguage=Русский.lng\r\n"));
  Settings settings;
  SettingsChanges changes;
  changes.ownStats[0] = true;
  settings.ownStats[0] = "5";
  // Sila alone is flagged, so the default English.lng in settings must give way to the language
  // from the file.
  ASSERT_TRUE(MergeIntoSettingsFile(settings, changes).read);
  EXPECT_EQ(settings.languageFile, Utf8ToCp1251("Русский.lng"));
  const std::string bytes = ReadBytes(IniPath());
  EXPECT_EQ(bytes.rfind("\xFF\xFE" + Utf16("[Main]\r\nLanguage=Русский.lng\r\n"), 0), 0u);
  // No mark in the searched text, because the added line stands in the middle of the file.
  EXPECT_NE(bytes.find(Utf16("Sila=5\r\n")), std::string::npos);

  // Deleted since the start: nothing to keep, the window's values go in.
  std::filesystem::remove(IniPath());
  Settings fresh;
  const SettingsMerge merge = MergeIntoSettingsFile(fresh, SettingsChanges{});
  // A missing file is no read failure, so read is true although there was nothing to take over.
  EXPECT_TRUE(merge.read);
  EXPECT_EQ(merge.error, std::nullopt);
  EXPECT_EQ(ReadBytes(IniPath()), kFreshFile);
}

}  // namespace
}  // namespace arbalon
