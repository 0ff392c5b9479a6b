// The Win32 front end as its windows show it: sizes, places, styles, the
// Tab order, the texts both ways, the language box, message boxes, the modal
// showing, the clipboard, timers, the picture, the time picker, the tip of
// edWinChance, the analysis window with its canvas and the opponents window.
// The behaviour behind the windows is tested on the program layer; these
// check that the Win32 controls carry it.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <atomic>
#include <chrono>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "config/language.h"
#include "config/paths.h"
#include "config/platform.h"
#include "engine/batch.h"
#include "engine/codepage.h"
#include "program/analysis_view.h"
#include "program/opponents.h"
#include "program/program_settings.h"
#include "tests/config/temp_folder.h"
#include "tests/support/unreadable_file.h"
#include "win32/canvas_view.h"
#include "win32/picture_view.h"
#include "win32/wide_text.h"
#include "win32/win32_front_end.h"

namespace arbalon::win32 {
namespace {

using enum ControlId;
using arbalon::testing::TempFolder;

// Copies at most 511 characters, so a longer text comes back cut. The zeroed buffer makes a window
// without text give an empty string.
std::wstring TextOf(HWND hwnd) {
  wchar_t buffer[512] = {};
  ::GetWindowTextW(hwnd, buffer, static_cast<int>(std::size(buffer)));
  return buffer;
}

// The place is asked in screen coordinates and mapped into the client area of the top-level
// window, so a control nested inside another is measured in the layout's coordinates. Passing the
// rectangle as two points moves both corners in one call.
RECT ClientPlace(HWND control) {
  RECT r;
  ::GetWindowRect(control, &r);
  ::MapWindowPoints(nullptr, ::GetAncestor(control, GA_ROOT), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The tip the tooltips of the control's window hold for it; nothing when
// there is none.
std::optional<std::wstring> TipOf(HWND control) {
  HWND form = ::GetAncestor(control, GA_ROOT);
  // A tooltip control is a top-level window, so it is searched for by class among the desktop's
  // children. Other windows have tooltips too; the owner tells which belong to this form.
  for (HWND w = ::FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); w != nullptr;
       w = ::FindWindowExW(nullptr, w, TOOLTIPS_CLASSW, nullptr)) {
    if (::GetWindow(w, GW_OWNER) != form) continue;
    std::wstring text(2048, L'\0');
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // A tool is looked up by its pair of hwnd and uId. For a tool that stands for a whole control,
    // uId holds the control's handle and hwnd its parent, so both must be set before the query.
    tool.hwnd = ::GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    // A form may own several tooltip windows; one without such a tool is passed over and the
    // search goes on.
    if (!::SendMessageW(w, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool))) continue;
    // TTF_IDISHWND makes uId a handle, and TTF_SUBCLASS lets the tooltip follow the control's
    // mouse messages by itself. With either missing, a text that matches no expected tip is
    // returned, so the comparison fails with it in the output.
    if ((tool.uFlags & (TTF_IDISHWND | TTF_SUBCLASS)) != (TTF_IDISHWND | TTF_SUBCLASS))
      return L"(not a tool of the whole control)";
    tool.lpszText = text.data();
    ::SendMessageW(w, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    // The string still has its full 2048 characters; cutting it at the first NUL lets it compare
    // equal to a literal.
    text.resize(std::wcslen(text.c_str()));
    return text;
  }
  return std::nullopt;
}

// What a window paints of its client area, as 0xRRGGBB a pixel from the
// top-left corner, row after row.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  // Rows follow each other without padding, so at a width of 560 the pixel (3, 2) is number 1123.
  // The caller keeps x below width and y below height; nothing is checked here.
  uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// WM_PRINTCLIENT asks the window to paint into a bitmap in memory, so the outcome does not depend
// on what covers it on the screen or on when it next gets a paint message.
Picture PaintedBy(HWND hwnd) {
  RECT client;
  ::GetClientRect(hwnd, &client);
  Picture p{client.right, client.bottom, {}};
  BITMAPINFO info{};
  // The negative height makes the first row in memory the top one; a positive one would turn the
  // picture upside down. At 32 bits a pixel the rows need no padding, on which the plain copy
  // below relies.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), p.width, -p.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ::ReleaseDC(nullptr, screen);
  // The empty picture has width 0, so the width check that each caller makes first stops the test.
  if (dc == nullptr || bitmap == nullptr || bits == nullptr) return {};
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  ::SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  ::GdiFlush();
  // The pixels are read straight from the bitmap's memory, which is complete only once GDI's
  // queued drawing is flushed and is gone when the bitmap is deleted; hence the copy stands
  // between the two.
  const auto* argb = static_cast<const uint32_t*>(bits);
  p.pixels.assign(argb, argb + static_cast<std::size_t>(p.width) * p.height);
  // The top byte is not part of the colour, so it is cleared to make a pixel comparable with
  // Packed.
  for (uint32_t& px : p.pixels) px &= 0xFFFFFF;
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return p;
}

// Gives the byte order of PaintedBy's pixels, so {200, 0, 0} becomes 0xC80000. A COLORREF has red
// and blue the other way round and would not match.
constexpr uint32_t Packed(Rgb c) {
  return static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

// Each test gets a program in a temporary folder. Effects that would reach outside are replaced:
// an address to open is recorded in opened, and the end of the process sets ended. A test puts its
// files in place, calls StartUp and then drives the windows with messages from the thread that
// created them.
class Win32FrontEndTest : public ::testing::Test {
 protected:
  // The members are already built here, p included, but StartUp has not run yet, so it works with
  // the path and the language set now. Both are shared by the whole process and would otherwise
  // carry over from an earlier test.
  Win32FrontEndTest() {
    SetExecutablePathForTesting(folder / "arbalon.exe");
    CurrentLanguageFile = "English.lng";
    p->frontEnd.openAddress = [this](const std::string& address) { opened.push_back(address); };
    p->frontEnd.endProgramNow = [this] { ended = true; };
  }
  void SetUp() override {
    // Wine creates no window without a display.
    HWND probe = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                   nullptr, nullptr);
    // A skip in SetUp also keeps the test body from running, so no test goes on to use null
    // handles.
    if (probe == nullptr)
      GTEST_SKIP() << "no windows without a display (ARBALON_WINE_DISPLAY=new gives Wine one)";
    ::DestroyWindow(probe);
  }
  // The simulation is stopped while the program still exists, and the program is destroyed while
  // its folder still does. The shared path and language are put back for the next test.
  ~Win32FrontEndTest() override {
    StopSimulation();
    p.reset();
    SetExecutablePathForTesting("");
    CurrentLanguageFile = "English.lng";
  }

  void Install(const std::filesystem::path& source, const std::string& into) {
    // `into` may name a subfolder, as Lang/English.lng does; it is made first because copy_file
    // creates none.
    std::filesystem::create_directories((folder.path() / into).parent_path());
    std::filesystem::copy_file(source, folder.path() / into,
                               std::filesystem::copy_options::overwrite_existing);
  }
  // Files that start-up reads, such as the settings file or the avatar, have to be in the folder
  // before this call. The messages that start-up leaves in the queue are handled at the end, so
  // that a test sees the windows settled.
  void StartUp() {
    Install(std::filesystem::path(ARBALON_LANG_SOURCE) / "English.lng", "Lang/English.lng");
    Install(std::filesystem::path(ARBALON_LANG_SOURCE) / "Russian.lng", "Lang/Russian.lng");
    p->program.StartUp();
    fe().ProcessPendingMessages();
  }
  // Runs the messages until `done` holds, for at most five seconds.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is checked before the clock, so one that already holds passes without a wait.
    // The wait at the end of a round returns at a new message or after 10 ms, so the loop does not
    // spin and still notices what other threads have changed.
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      fe().ProcessPendingMessages();
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
  }

  Win32FrontEnd& fe() { return p->frontEnd; }
  HWND H(ControlId id) { return fe().Handle(id); }

  TempFolder folder;
  std::unique_ptr<Win32Program> p = std::make_unique<Win32Program>();
  std::vector<std::string> opened;
  bool ended = false;
};

TEST_F(Win32FrontEndTest, WindowsHaveTheLayoutsClientSizesAndAFixedSize) {
  StartUp();
  for (WindowId window : {WindowId::Main, WindowId::Options, WindowId::Help}) {
    SCOPED_TRACE(NameOf(FormOf(window)));
    const WindowLayout& layout = LayoutOf(window);
    HWND form = fe().FormHandle(window);
    RECT client;
    ASSERT_TRUE(::GetClientRect(form, &client));
    EXPECT_EQ(client.right, layout.clientWidth);
    EXPECT_EQ(client.bottom, layout.clientHeight);
    const auto style = ::GetWindowLongPtrW(form, GWL_STYLE);
    // Without a sizing frame and a maximise box the user has no way to change the size checked
    // above.
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0);
    EXPECT_EQ((style & WS_MINIMIZEBOX) != 0, layout.minimiseBox);
    EXPECT_FALSE(::IsWindowVisible(form)) << "start-up shows nothing";
  }
  // Windows keeps an owned window in front of its owner, so Help cannot get lost behind the main
  // window.
  EXPECT_EQ(::GetWindow(fe().FormHandle(WindowId::Help), GW_OWNER),
            fe().FormHandle(WindowId::Main));
}

TEST_F(Win32FrontEndTest, ControlsStandWhereTheLayoutPutsThem) {
  StartUp();
  for (const ControlInfo& info : AllControls()) {
    const ControlLayout* c = FindLayout(info.id);
    // A control without a layout entry has nothing to be compared with, and one in a window not
    // built yet has no handle.
    if (c == nullptr || H(info.id) == nullptr) continue;
    SCOPED_TRACE(info.name);
    const Rect want = ClientRectOf(info.id);
    const RECT got = ClientPlace(H(info.id));
    EXPECT_EQ(got.left, want.x);
    EXPECT_EQ(got.top, want.y);
    // These take their size from their text or picture, so the layout fixes just their corner.
    if (c->options & (kFitsText | kPictureSize)) continue;
    EXPECT_EQ(got.right - got.left, want.width);
    // A combo box's window is as high as its open list.
    if (info.kind != ControlKind::ComboBox) {
      EXPECT_EQ(got.bottom - got.top, want.height);
    }
  }
  // A label that fits its text is as wide as the text.
  const RECT notice = ClientPlace(H(lblTranslateNotice));
  // Loose lower bounds: they fail for a label left at an empty size and still allow for fonts that
  // differ between systems.
  EXPECT_GT(notice.right - notice.left, 300);
  EXPECT_GT(notice.bottom - notice.top, 8);
}

// The options and help windows in each shipped language: every text within
// its control, as the control's own font draws it.
TEST_F(Win32FrontEndTest, TheOptionsAndHelpTextsFitTheirControlsInEitherLanguage) {
  StartUp();
  // Measures a text in the control's own font. A device context starts with a default font, so the
  // control's is selected first, and the old one is put back before the context is released.
  auto extent = [&](ControlId id, const std::wstring& text) {
    HWND hwnd = H(id);
    HDC dc = ::GetDC(hwnd);
    HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(hwnd, dc);
    return size.cx;
  };
  auto width = [&](ControlId id) {
    const RECT r = ClientPlace(H(id));
    return r.right - r.left;
  };
  for (const char* language : {"English.lng", "Russian.lng"}) {
    SCOPED_TRACE(language);
    if (std::string_view(language) == "Russian.lng") {
      // WPARAM(-1) starts the search at the first entry. A missing name gives a negative result,
      // which the check below catches before it is used as a pick.
      const auto index = ::SendMessageW(H(cbLanguage), CB_FINDSTRINGEXACT, WPARAM(-1),
                                        reinterpret_cast<LPARAM>(L"Russian.lng"));
      ASSERT_GE(index, 0);
      p->program.ComboPicked(cbLanguage, static_cast<int>(index));
      fe().ProcessPendingMessages();
      // The new caption shows that the language has really loaded; otherwise the English texts
      // would be measured twice.
      ASSERT_EQ(TextOf(H(btnOptionsCancel)), L"Отмена");
    } else {
      ASSERT_EQ(TextOf(H(btnOptionsCancel)), L"Cancel");
      ASSERT_EQ(TextOf(fe().FormHandle(WindowId::Options)), L"Options");
    }
    for (ControlId id : {btnOptionsOk, btnOptionsCancel, btnHelpClose})
      EXPECT_LE(extent(id, TextOf(H(id))) + 8, width(id)) << NameOf(id);
    // A radio button's or check box's text stands right of its box.
    const int box = ::GetSystemMetrics(SM_CXMENUCHECK) + 6;
    for (ControlId id : {rbFireFox, rbSafari, rbOpera, rbIE, chkInstantSimulate})
      EXPECT_LE(extent(id, TextOf(H(id))) + box, width(id)) << NameOf(id);
    EXPECT_LE(extent(gbBrowser, TextOf(H(gbBrowser))) + 16, width(gbBrowser));
    for (ControlId id : {lblHelpNewVersion, lblIcq})
      EXPECT_LE(extent(id, TextOf(H(id))), width(id)) << NameOf(id);
    EXPECT_LE(ClientPlace(H(lblForumLink)).right, LayoutOf(WindowId::Help).clientWidth);
    EXPECT_LE(extent(lblHelpTitle, TextOf(H(lblHelpTitle))), width(lblHelpTitle) - 4)
        << "the title on one line";
    // The help text's lines need no horizontal scrolling.
    const std::wstring help = TextOf(H(edHelpText));
    // The vertical scroll bar takes its width from the text, and 8 pixels more are allowed for
    // edges and margins.
    const int room = width(edHelpText) - ::GetSystemMetrics(SM_CXVSCROLL) - 8;
    int lines = 0;
    // Walks over the lines that end in CR LF, with from moved past the pair each time. A text
    // without such a line would pass unmeasured, which the line count after the loop rules out.
    for (std::size_t from = 0, end; (end = help.find(L"\r\n", from)) != std::wstring::npos;
         from = end + 2, ++lines) {
      const std::wstring line = help.substr(from, end - from);
      EXPECT_LE(extent(edHelpText, line), room) << Cp1251ToUtf8(Cp1251FromWide(line));
    }
    EXPECT_EQ(lines, 11);
    EXPECT_LE(ClientPlace(H(lblTranslateNotice)).right, LayoutOf(WindowId::Main).clientWidth);
  }
}

TEST_F(Win32FrontEndTest, TheCaptionCarriesTheVersionResourcesFileVersion) {
  StartUp();
  // The expected version comes from the build as a macro and the actual one from the front end, so
  // the two have to agree before the caption made from it is compared.
  EXPECT_EQ(fe().FileVersion(), ARBALON_PROJECT_VERSION);
  EXPECT_EQ(TextOf(fe().FormHandle(WindowId::Main)),
            WideFromUtf8(MainCaption(ARBALON_PROJECT_VERSION)));
}

TEST_F(Win32FrontEndTest, LinkLabelsTakeTheHoverLooksAndOpenTheirAddressOnAClick) {
  StartUp();
  HWND link = H(lblNewVersion);
  // Client coordinates of the label, x in the low word and y in the high word.
  const LPARAM inside = MAKELPARAM(3, 3);
  ::SendMessageW(link, WM_MOUSEMOVE, 0, inside);
  // The looks are read from the program and not from the window, which shows that the mouse
  // message made its way from the control to the program.
  EXPECT_TRUE(p->program.LookOf(lblNewVersion).underline);
  EXPECT_EQ(p->program.LookOf(lblNewVersion).text, Colour::Blue);
  ::SendMessageW(link, WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(p->program.LookOf(lblNewVersion).underline);
  EXPECT_EQ(p->program.LookOf(lblNewVersion).text, Colour::Olive);

  // A press and a release on the label is a click; a release elsewhere is
  // none.
  ::SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, inside);
  ::SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(500, 3));
  // The release lies at x = 500, outside the label, so no address may be opened. As the vector is
  // still empty here, the one entry expected below comes from the second press and release.
  EXPECT_TRUE(opened.empty());
  ::SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, inside);
  ::SendMessageW(link, WM_LBUTTONUP, 0, inside);
  EXPECT_EQ(opened, std::vector<std::string>{std::string(AuthorSiteAddress)});
  // The hand cursor, as over the command buttons.
  for (ControlId id : {lblNewVersion, lblAuthorLink, btnSimulate}) {
    ::SendMessageW(H(id), WM_SETCURSOR, reinterpret_cast<WPARAM>(H(id)),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // A system cursor is shared, so loading it again gives the same handle and the two can be
    // compared.
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_HAND)) << NameOf(id);
  }
}

TEST_F(Win32FrontEndTest, ANoteCoversNoControlLetsClicksThroughAndGoesAwayAfterItsTime) {
  StartUp();
  fe().ShowWindow(WindowId::Main);
  // The tooltips that hold the controls' tips have the same class and can have the same owner, so
  // a window counts as the note only when it is visible.
  auto hint = [&]() -> HWND {
    for (HWND w = ::FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); w != nullptr;
         w = ::FindWindowExW(nullptr, w, TOOLTIPS_CLASSW, nullptr)) {
      if (::GetWindow(w, GW_OWNER) == fe().FormHandle(WindowId::Main) && ::IsWindowVisible(w))
        return w;
    }
    return nullptr;
  };
  const std::string text = Utf8ToCp1251(
      "Ничего не вчитано: в скопированном тексте нет надписей English.lng.\n"
      "Он вчитывается с Russian.lng: выберите его в списке языков.");
  // The last argument is the time in milliseconds: 400 runs out well within the five seconds for
  // which the test later waits for the note to go.
  fe().ShowNote(WindowId::Main, NoteArea(), text, 400);
  ASSERT_TRUE(PumpUntil([&] { return hint() != nullptr; }));
  RECT note, client;
  ::GetWindowRect(hint(), &note);
  HWND form = fe().FormHandle(WindowId::Main);
  ::GetClientRect(form, &client);
  ::MapWindowPoints(form, nullptr, reinterpret_cast<POINT*>(&client), 2);
  // The client area was mapped to the screen, so that it can be compared with the note's window
  // rectangle.
  EXPECT_GE(note.left, client.left);
  EXPECT_LE(note.right, client.right);
  EXPECT_LE(note.bottom, client.bottom);
  for (const ControlLayout& c : LayoutOf(WindowId::Main).controls) {
    HWND control = H(c.id);
    if (control == nullptr || !::IsWindowVisible(control) || c.id == lblTranslateNotice) continue;
    RECT r, both;
    ::GetWindowRect(control, &r);
    // IntersectRect gives zero when the two share no area, so a note that just touches a control's
    // edge still passes.
    EXPECT_FALSE(::IntersectRect(&both, &r, &note)) << NameOf(c.id);
  }
  const POINT middle{(note.left + note.right) / 2, (note.top + note.bottom) / 2};
  // WM_NCHITTEST takes a point of the screen, hence the middle of the window rectangle. On
  // HTTRANSPARENT Windows offers the mouse message to the window of the same thread below.
  EXPECT_EQ(::SendMessageW(hint(), WM_NCHITTEST, 0, MAKELPARAM(middle.x, middle.y)), HTTRANSPARENT)
      << "a press over it goes to what lies beneath";
  EXPECT_TRUE(PumpUntil([&] { return hint() == nullptr; }));

  // Not left standing where its window was.
  fe().ShowNote(WindowId::Main, NoteArea(), text, 60000);
  // With a minute to run, the note cannot end by its own time within the five seconds that
  // PumpUntil waits, so it must be the hiding of the window that takes it away.
  ASSERT_TRUE(PumpUntil([&] { return hint() != nullptr; }));
  fe().HideWindow(WindowId::Main);
  EXPECT_TRUE(PumpUntil([&] { return hint() == nullptr; }));
}

// The settings file held by another program with no sharing, as antivirus,
// backup and sync tools hold files: the window starts with the defaults and
// says so in a note below its controls, and the file is kept until a save
// reads it.
TEST_F(Win32FrontEndTest, ASettingsFileHeldWithoutSharingIsToldBelowTheControlsAndKept) {
  const std::string settings = folder / "arbalon.ini";
  constexpr std::string_view kStored = "[Main]\r\nBrouser=Opera\r\n[Char]\r\nSila=12\r\n";
  // The order matters: the file is written before it is held, and held before StartUp tries to
  // read it. Its Opera differs from the default FireFox, so the radio buttons tell which of the
  // two is in force.
  testing::WriteBytes(settings, kStored);
  testing::UnreadableFile held(settings);
  ASSERT_TRUE(held.Ok());
  StartUp();
  EXPECT_EQ(::SendMessageW(H(rbFireFox), BM_GETCHECK, 0, 0), BST_CHECKED) << "the defaults";
  // Static, because the timer's callback has to convert to a plain function pointer and so cannot
  // capture. Statics outlive a run of the test, so each is set again before the timer starts.
  static HWND form = nullptr;
  static RECT note{};
  form = fe().FormHandle(WindowId::Main);
  note = RECT{};
  // Looks from inside the event loop of Run and ends it once the note shows,
  // or after two seconds.
  static int ticks = 0;
  ticks = 0;
  // Without a window the timer belongs to the thread, and its callback is called by whichever loop
  // dispatches messages, here the one inside Run. One hundred ticks of 20 ms make the two seconds.
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
    for (HWND w = ::FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); w != nullptr;
         w = ::FindWindowExW(nullptr, w, TOOLTIPS_CLASSW, nullptr)) {
      if (::GetWindow(w, GW_OWNER) == form && ::IsWindowVisible(w)) ::GetWindowRect(w, &note);
    }
    // PostQuitMessage ends the loop, and its 0 is the result expected of Run below.
    if (note.bottom > note.top || ++ticks > 100) ::PostQuitMessage(0);
  });
  EXPECT_EQ(p->program.Run(), 0);
  ::KillTimer(nullptr, timer);
  ASSERT_GT(note.bottom, note.top) << "a note shows";
  // Over none of the controls (the notice line is what notes stand over); a
  // note this long runs on below the window.
  for (const ControlLayout& c : LayoutOf(WindowId::Main).controls) {
    HWND control = H(c.id);
    if (control == nullptr || !::IsWindowVisible(control) || c.id == lblTranslateNotice) continue;
    RECT r, overlap;
    ::GetWindowRect(control, &r);
    EXPECT_FALSE(::IntersectRect(&overlap, &note, &r)) << NameOf(c.id);
  }

  held.Release();
  // The bytes are unchanged after start-up and a whole run, so the defaults were not written over
  // settings that could not be read.
  EXPECT_EQ(testing::ReadBytes(settings), kStored);
  // Now that the file can be read, the save takes over what is stored in it: the controls change
  // from the defaults to Opera and 12.
  ASSERT_TRUE(p->program.SaveSettings());
  EXPECT_EQ(::SendMessageW(H(rbOpera), BM_GETCHECK, 0, 0), BST_CHECKED) << "the file's choice";
  EXPECT_EQ(::SendMessageW(H(rbFireFox), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(TextOf(H(edOurStrength)), L"12");
  fe().HideWindow(WindowId::Main);
}

TEST_F(Win32FrontEndTest, FieldOptionsBecomeTheEditBoxesStyles) {
  StartUp();
  // Each bit in set must be present and each bit in clear absent. A 0 in clear, as for edProgress,
  // asks for nothing.
  struct Case {
    ControlId id;
    LONG_PTR set, clear;
  };
  const Case cases[] = {
      {edOurStrength, ES_NUMBER | ES_CENTER | WS_TABSTOP, ES_READONLY},
      {edSimulationCount, ES_NUMBER | ES_CENTER, ES_READONLY},
      {edEnemyAvgDamage, ES_READONLY | ES_CENTER | WS_TABSTOP, ES_NUMBER},
      {edWinChance, ES_READONLY | ES_RIGHT, ES_NUMBER},
      {edProgress, ES_READONLY | ES_NUMBER | WS_DISABLED, 0},
      {edHelpText, ES_MULTILINE | ES_READONLY | WS_HSCROLL | WS_VSCROLL, ES_NUMBER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.id));
    const LONG_PTR style = ::GetWindowLongPtrW(H(c.id), GWL_STYLE);
    // Compared with the whole mask, since a test for non-zero would pass with a single one of the
    // bits.
    EXPECT_EQ(style & c.set, c.set);
    EXPECT_EQ(style & c.clear, 0);
  }
}

TEST_F(Win32FrontEndTest, TabGoesThroughTheControlsInCreationOrder) {
  StartUp();
  HWND main = fe().FormHandle(WindowId::Main);
  auto nameOf = [&](HWND hwnd) -> std::string {
    for (const ControlInfo& info : AllControls())
      if (H(info.id) == hwnd) return std::string(info.name);
    return "?";
  };
  std::vector<std::string> order;
  HWND at = H(edOurStrength);
  // Follows the dialog manager's own Tab step from edOurStrength until it comes round again. The
  // bound on the length ends the walk if the ring does not lead back to the start.
  do {
    order.push_back(nameOf(at));
    at = ::GetNextDlgTabItem(main, at, FALSE);
  } while (at != nullptr && at != H(edOurStrength) && order.size() < kControlCount);

  // The layout's order over the controls that take the focus; the disabled
  // edProgress never does.
  std::vector<std::string> expected;
  // edOurStrength has to come first here as well, since the walk above starts there and the two
  // lists are compared place by place.
  for (const ControlLayout& c : LayoutOf(WindowId::Main).controls) {
    const ControlKind kind = InfoOf(c.id).kind;
    const bool takesFocus = kind == ControlKind::EditBox || kind == ControlKind::Button ||
                            kind == ControlKind::ComboBox || kind == ControlKind::TimePicker;
    if (takesFocus && !(c.options & kDisabled)) expected.emplace_back(NameOf(c.id));
  }
  EXPECT_EQ(order, expected);
  // The neighbour in the ring: the modulo takes the last entry on to the first, which is how
  // dtCountdown leads to edOurStrength. The pairs below are written out, so they also catch a
  // changed order in the layout itself, which the comparison with the layout cannot.
  auto after = [&](std::string_view name) -> std::string {
    for (std::size_t i = 0; i < order.size(); ++i)
      if (order[i] == name) return order[(i + 1) % order.size()];
    return "(missing)";
  };
  EXPECT_EQ(after("edEnemyAgility"), "edEnemyLifePoints");
  EXPECT_EQ(after("edEnemyLifePoints"), "edEnemyConstitution");
  EXPECT_EQ(after("btnCountdownPause"), "cbLanguage");
  EXPECT_EQ(after("cbLanguage"), "dtCountdown");
  EXPECT_EQ(after("dtCountdown"), "edOurStrength");
}

TEST_F(Win32FrontEndTest, TextsGoBothWaysInCodePage1251) {
  StartUp();
  ControlStore& store = p->store;
  // From the store to the window: the text goes in as code page 1251 and is read back from the
  // control as UTF-16. The same call sets a window's caption when it is given MainForm.
  store.SetText(gbOur, Utf8ToCp1251("Мои характеристики"));
  EXPECT_EQ(TextOf(H(gbOur)), L"Мои характеристики");
  store.SetText(MainForm, Utf8ToCp1251("Арбалет"));
  EXPECT_EQ(TextOf(fe().FormHandle(WindowId::Main)), L"Арбалет");

  // What the user types reaches the store; letters do not reach a
  // digits-only field.
  struct Typed {
    ControlId id;
    std::wstring keys;
    std::string text;
  };
  // Each text is appended to what the field holds. The x and the minus sign are dropped, and the
  // backspaces first clear the count field, so that 25 remains alone.
  const Typed typed[] = {
      {edOurStrength, L"4x2", "42"},
      {edEnemyLifePoints, L"-7", "7"},
      {edSimulationCount, L"\b\b\b\b25", "25"},
  };
  for (const Typed& t : typed) {
    SCOPED_TRACE(NameOf(t.id));
    // The caret goes to the end first, because a backspace deletes what stands to its left.
    const int end = ::GetWindowTextLengthW(H(t.id));
    ::SendMessageW(H(t.id), EM_SETSEL, end, end);
    for (wchar_t key : t.keys) ::SendMessageW(H(t.id), WM_CHAR, key, 0);
    EXPECT_EQ(store.Text(t.id), t.text);
  }
  // A read-only field takes nothing.
  ::SendMessageW(H(edWinChance), WM_CHAR, L'5', 0);
  EXPECT_EQ(store.Text(edWinChance), "");
}

TEST_F(Win32FrontEndTest, ThePickedLanguageLoadsAndTypingLoadsNone) {
  StartUp();
  HWND main = fe().FormHandle(WindowId::Main);
  HWND box = H(cbLanguage);
  // The box's edit child receives the keys while the list is closed, so the arrow key and the
  // typed letter are sent to it and not to the box.
  HWND edit = ::FindWindowExW(box, nullptr, L"Edit", nullptr);
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(::SendMessageW(box, CB_GETCOUNT, 0, 0), 2);
  const auto russian =
      ::SendMessageW(box, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(L"Russian.lng"));
  ASSERT_GE(russian, 0);
  // The ways a user picks an entry: in the list, and with the arrow keys in
  // the edit field of the closed box.
  const std::pair<const char*, std::function<void()>> picks[] = {
      {"list",
       [&] {
         ::SendMessageW(box, CB_SETCURSEL, russian, 0);
         ::SendMessageW(main, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(box), CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(box));
       }},
      {"arrow key",
       [&] {
         ::SendMessageW(box, CB_SETCURSEL, russian == 0 ? 1 : russian - 1, 0);
         ::SendMessageW(edit, WM_KEYDOWN, russian == 0 ? VK_UP : VK_DOWN, 0);
       }},
  };
  // CB_SETCURSEL notifies nobody, so the first way sends CBN_SELCHANGE to the main window itself.
  // The second way makes the neighbouring entry current and reaches Russian.lng with one key: from
  // entry 1 upwards when it is entry 0, from entry 0 downwards when it is entry 1.
  for (const auto& [how, pick] : picks) {
    SCOPED_TRACE(how);
    // Set back each time, so that the second way cannot pass on what the first one loaded.
    CurrentLanguageFile = "English.lng";
    pick();
    EXPECT_TRUE(PumpUntil([] { return CurrentLanguageFile == "Russian.lng"; }))
        << "CurrentLanguageFile: " << CurrentLanguageFile;
    EXPECT_EQ(TextOf(H(btnRead)), L"Вчитать");
    EXPECT_EQ(TextOf(box), L"Russian.lng");
  }

  // One letter typed into the edit field: no entry is current.
  ::SendMessageW(edit, WM_CHAR, L'x', 0);
  fe().ProcessPendingMessages();
  // The typed text matches no entry, so the name is empty instead of a half-typed file name.
  EXPECT_EQ(CurrentLanguageFile, "");
}

// Calls `poll` every few milliseconds from whichever message loop runs (a
// message box's or a modal showing's own) until it returns true.
std::function<bool()> gPoll;
// A timer callback gets no data from its caller, so the work is passed in gPoll. An empty gPoll
// also ends the timer, so one still running removes itself at its next tick after a test has
// cleared gPoll. The lambdas refer to locals of a test, so gPoll has to be cleared before these go
// out of scope.
void CALLBACK Poll(HWND, UINT, UINT_PTR timer, DWORD) {
  if (!gPoll || gPoll()) ::KillTimer(nullptr, timer);
}

TEST_F(Win32FrontEndTest, AMessageBoxWaitsForItsAnswerOrGoesAwayAtAStop) {
  StartUp();
  for (const bool userAnswers : {true, false}) {
    SCOPED_TRACE(userAnswers ? "the user answers" : "the batch stops");
    std::stop_source stop;
    std::atomic<bool> returned{false};
    // ShowMessage is called on another thread, as a batch calls it, and blocks there until the box
    // is answered or the stop is requested. The box itself runs on this thread, inside the pumping
    // below.
    std::thread worker([&] {
      p->store.ShowMessage("COFE", stop.get_token());
      returned = true;
    });
    HWND box = nullptr;
    // True at first, so that the later check fails if the poll never saw the box.
    bool returnedWhileOpen = true, textShown = false;
    gPoll = [&] {
      const std::vector<HWND> boxes = fe().OpenMessageBoxes();
      if (boxes.size() != 1) return false;
      box = boxes.front();
      returnedWhileOpen = returned;
      for (HWND c = ::GetWindow(box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        textShown = textShown || TextOf(c) == L"COFE";
      EXPECT_EQ(TextOf(box), L"Arbalon");
      // No window of the program is shown in this test, so the hidden application window is the
      // owner.
      EXPECT_EQ(::GetWindow(box, GW_OWNER), fe().ApplicationHandle());
      if (userAnswers)
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
      else
        stop.request_stop();
      return true;
    };
    ::SetTimer(nullptr, 0, 10, &Poll);
    // All three are needed: a box was seen, the worker has come back, and the box has gone from
    // the screen.
    const bool closed =
        PumpUntil([&] { return box != nullptr && returned && fe().OpenMessageBoxes().empty(); });
    gPoll = nullptr;
    // Joining before the pumping would block the thread whose loop the box needs, and the worker
    // would go on waiting for its answer.
    worker.join();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(textShown);
    EXPECT_FALSE(returnedWhileOpen) << "the worker waits while the box is open";
  }
}

// Whether top-level window `a` stands in front of `b`.
bool InFrontOf(HWND a, HWND b) {
  // GW_HWNDNEXT steps down the Z order, so reaching b from a means that a stands above it.
  for (HWND w = ::GetWindow(a, GW_HWNDNEXT); w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT)) {
    if (w == b) return true;
  }
  return false;
}

class Win32MessageBoxTest : public Win32FrontEndTest {
 protected:
  // Opens a box with `text` from the window's thread and calls `check` from
  // inside the box's loop until it returns true; then answers the box. True
  // once the box has gone.
  bool WithBox(const std::string& text, const std::function<bool(HWND)>& check) {
    // On the window's own thread this call has to return with the box still unanswered, since the
    // poll that answers it is set up only afterwards.
    p->store.ShowMessage(text, std::stop_token());
    HWND box = nullptr;
    bool answered = false;
    gPoll = [&] {
      const std::vector<HWND> boxes = fe().OpenMessageBoxes();
      if (boxes.size() != 1 || !::IsWindowVisible(boxes.front())) return false;
      box = boxes.front();
      // A check that returns false is called again at the next tick, so one that works in steps
      // keeps its state outside itself.
      if (!check(box)) return false;
      ::PostMessageW(box, WM_COMMAND, IDOK, 0);
      answered = true;
      return true;
    };
    ::SetTimer(nullptr, 0, 10, &Poll);
    // answered is asked for too: the list of boxes is also empty before the box opens, and the
    // wait would end at once.
    const bool gone = PumpUntil([&] { return answered && fe().OpenMessageBoxes().empty(); });
    gPoll = nullptr;
    return gone && box != nullptr;
  }
};

TEST_F(Win32MessageBoxTest, ABoxIsAsWideAsItsCaptionNeedsAndOwnedByTheHiddenApplicationWindow) {
  StartUp();
  fe().ShowWindow(WindowId::Main);
  HWND application = fe().ApplicationHandle();
  ASSERT_NE(application, nullptr);
  EXPECT_EQ(TextOf(application), L"Arbalon");
  EXPECT_FALSE(::IsWindowVisible(application));
  EXPECT_EQ(::GetWindow(application, GW_OWNER), nullptr);
  // Kept off the taskbar and Alt+Tab even if it were ever shown.
  EXPECT_NE(::GetWindowLongPtrW(application, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);

  // A text as short as one letter gives a box narrower than its caption, which has to be widened;
  // the last text makes the box wide enough by itself.
  for (const char* text :
       {"COFE", "Error in simulation", "A",
        "A longer text than any caption, which the box is laid out for by itself as it is"}) {
    SCOPED_TRACE(text);
    // The expectations run inside the box's own loop while it is on the screen. Returning true at
    // the end lets WithBox answer it, whether they held or not.
    EXPECT_TRUE(WithBox(text, [&](HWND box) {
      // Opened by the application window, then kept in front of the main one.
      EXPECT_EQ(::GetWindow(box, GW_OWNER), fe().FormHandle(WindowId::Main));
      EXPECT_TRUE(::IsWindowEnabled(fe().FormHandle(WindowId::Main)));
      EXPECT_EQ(::GetWindowLongPtrW(box, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
      // The caption as a window manager may draw it: the frame, the title
      // in the caption font, three buttons and an icon.
      NONCLIENTMETRICSW metrics{};
      // The call fails when the structure does not state its size.
      metrics.cbSize = sizeof metrics;
      EXPECT_TRUE(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
      HDC dc = ::GetDC(box);
      HFONT font = ::CreateFontIndirectW(&metrics.lfCaptionFont);
      HGDIOBJ old = ::SelectObject(dc, font);
      SIZE title{};
      ::GetTextExtentPoint32W(dc, L"Arbalon", 7, &title);
      ::SelectObject(dc, old);
      ::DeleteObject(font);
      ::ReleaseDC(box, dc);
      RECT frame, client;
      ::GetWindowRect(box, &frame);
      ::GetClientRect(box, &client);
      const int width = frame.right - frame.left;
      // What the frame adds at both sides together: the window's width less that of its client
      // area.
      const int borders = width - client.right;
      EXPECT_GT(title.cx, 0);
      EXPECT_GE(width,
                borders + title.cx + 3 * metrics.iCaptionWidth + ::GetSystemMetrics(SM_CXSMICON))
          << "box " << width << " px, title " << title.cx << " px";
      // Widened or not, the text and the button stay inside, the button in
      // the middle.
      bool textShown = false, button = false;
      for (HWND c = ::GetWindow(box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        // Hidden children are no part of what the user sees, so their places do not count.
        if (!::IsWindowVisible(c)) continue;
        RECT r;
        ::GetWindowRect(c, &r);
        ::MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_GE(r.left, 0);
        EXPECT_LE(r.right, client.right);
        if (::GetDlgCtrlID(c) == IDOK) {
          button = true;
          // Wine's own layout puts it a few pixels off the middle.
          EXPECT_NEAR((r.left + r.right) / 2, client.right / 2, 5);
        }
        textShown = textShown || TextOf(c) == WideFromCp1251(text);
      }
      EXPECT_TRUE(button);
      EXPECT_TRUE(textShown);
      // On the screen's free area.
      MONITORINFO monitor{};
      monitor.cbSize = sizeof monitor;
      ::GetMonitorInfoW(::MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor);
      EXPECT_GE(frame.left, monitor.rcWork.left);
      EXPECT_GE(frame.top, monitor.rcWork.top);
      return true;
    }));
  }
}

TEST_F(Win32MessageBoxTest, WhileABoxIsOpenTheMainWindowTakesTypingTabAndF2) {
  StartUp();
  fe().ShowWindow(WindowId::Main);
  HWND main = fe().FormHandle(WindowId::Main);
  const std::string before = p->store.Text(edOurStrength);
  // The check is a small sequence spread over many polls: step 0 posts a digit and Tab, step 1
  // waits until both have taken effect and posts F2, and the last step waits for the analysis
  // window.
  int step = 0, polls = 0;
  bool enabled = false, typed = false, tabbed = false, analysis = false;
  EXPECT_TRUE(WithBox("COFE", [&](HWND box) {
    EXPECT_TRUE(::IsWindowVisible(box));
    // At 10 ms a tick this is about three seconds, inside the five that WithBox waits. Giving up
    // with true still gets the box answered, and the flags left false then report what did not
    // happen.
    if (++polls > 300) return true;
    // Posted, so that they come through the box's loop as keys do.
    switch (step) {
      case 0: {
        enabled = ::IsWindowEnabled(main) != 0;
        // In front; which window is active depends on the other programs
        // on the display.
        EXPECT_TRUE(InFrontOf(box, main));
        ::SetFocus(H(edOurStrength));
        // With the caret at the end the typed 7 is added to the old text, which is what step 1
        // compares with.
        const int end = ::GetWindowTextLengthW(H(edOurStrength));
        ::SendMessageW(H(edOurStrength), EM_SETSEL, end, end);
        ::PostMessageW(H(edOurStrength), WM_CHAR, L'7', 1);
        ::PostMessageW(H(edOurStrength), WM_KEYDOWN, VK_TAB, 1);
        ++step;
        return false;
      }
      case 1: {
        typed = p->store.Text(edOurStrength) == before + "7";
        HWND focus = ::GetFocus();
        tabbed = focus != nullptr && focus != H(edOurStrength) && ::IsChild(main, focus);
        // Posted keys take effect in a later round of the loop, so an unfinished step is asked
        // again and not failed.
        if (!typed || !tabbed) return false;
        ::PostMessageW(focus, WM_KEYDOWN, VK_F2, 1);
        ++step;
        return false;
      }
      default:
        analysis = fe().WindowVisible(WindowId::Analysis);
        return analysis;
    }
  }));
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(typed);
  EXPECT_TRUE(tabbed) << "Tab moves the focus in the main window";
  EXPECT_TRUE(analysis) << "F2 opens the analysis";
  EXPECT_TRUE(::IsWindowEnabled(main));
  // The box's answer leaves the activation with the program's windows, not
  // with the hidden owner.
  EXPECT_NE(::GetActiveWindow(), fe().ApplicationHandle());
}

// Runs `then` once from whichever message loop runs next.
std::function<void()> gOnce;
// The timer is stopped and gOnce emptied before the call, because `then` may open a modal window
// whose loop would fire the same timer again. Having been moved out, the function also stays
// intact if gOnce is assigned while it runs.
void CALLBACK Once(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  std::function<void()> then = std::move(gOnce);
  gOnce = nullptr;
  if (then) then();
}

TEST_F(Win32MessageBoxTest, ABoxStaysInFrontOfAShownSecondaryWindow) {
  StartUp();
  fe().ShowWindow(WindowId::Main);
  HWND main = fe().FormHandle(WindowId::Main);
  // The checks for one shown window. mainEnabled is what is expected of the main window: true
  // beside the analysis window, which is not modal, false under Help and Options, which are.
  const auto inFront = [&](WindowId window, bool mainEnabled) {
    HWND form = fe().FormHandle(window);
    return WithBox("COFE", [&](HWND box) {
      EXPECT_EQ(::GetWindow(box, GW_OWNER), form);
      EXPECT_TRUE(InFrontOf(box, form));
      EXPECT_EQ(::IsWindowEnabled(main) != 0, mainEnabled);
      EXPECT_TRUE(::IsWindowEnabled(form));
      // Brought forward, the window still stays behind the box.
      ::SetWindowPos(form, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      ::SetActiveWindow(form);
      EXPECT_TRUE(InFrontOf(box, form));
      // Over the middle of that window.
      RECT b, f;
      ::GetWindowRect(box, &b);
      ::GetWindowRect(form, &f);
      // Two rectangles overlap when each begins before the other ends, on both axes.
      EXPECT_TRUE(b.left < f.right && b.right > f.left && b.top < f.bottom && b.bottom > f.top);
      return true;
    });
  };
  {
    SCOPED_TRACE("the analysis window");
    p->program.Analysis().Open();
    ASSERT_TRUE(PumpUntil([&] { return fe().WindowVisible(WindowId::Analysis); }));
    EXPECT_TRUE(inFront(WindowId::Analysis, true));
    ::SendMessageW(fe().FormHandle(WindowId::Analysis), WM_CLOSE, 0, 0);
  }
  for (WindowId window : {WindowId::Help, WindowId::Options}) {
    SCOPED_TRACE(NameOf(FormOf(window)));
    bool shown = false;
    // ShowSecondaryWindow does not return while the window is open, so the checks are handed to
    // its loop through gOnce. The close request posted at their end lets the call below return.
    gOnce = [&] {
      shown = inFront(window, false);
      ::PostMessageW(fe().FormHandle(window), WM_CLOSE, 0, 0);
    };
    ::SetTimer(nullptr, 0, 10, &Once);
    p->program.ShowSecondaryWindow(window);
    gOnce = nullptr;
    // Still false if the timer never got to run the checks.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(PumpUntil([&] { return !fe().WindowVisible(window); }));
  }
  // With none of them shown, the box stays in front of the main window.
  EXPECT_TRUE(WithBox("COFE", [&](HWND box) {
    EXPECT_EQ(::GetWindow(box, GW_OWNER), main);
    EXPECT_TRUE(InFrontOf(box, main));
    return true;
  }));
}

TEST_F(Win32MessageBoxTest, AnAnsweredBoxLetsTheBatchGoOnWhileAWindowShownAboveItIsOpen) {
  StartUp();
  fe().ShowWindow(WindowId::Main);
  HWND help = fe().FormHandle(WindowId::Help);
  std::stop_source stop;
  std::atomic<bool> returned{false};
  // Stands for the batch: it waits inside ShowMessage until the box is answered.
  std::thread worker([&] {
    p->store.ShowMessage("Error in simulation", stop.get_token());
    returned = true;
  });
  HWND box = nullptr;
  bool helpShown = false, returnedWhileHelpShown = false;
  int polls = 0;
  // Help is shown modally from inside the box's loop, as a click on its
  // button comes; the box is answered while Help's loop runs above it.
  gPoll = [&] {
    const std::vector<HWND> boxes = fe().OpenMessageBoxes();
    if (boxes.size() != 1) return false;
    box = boxes.front();
    // The rest is left to Once for two reasons. It replaces gPoll, and a function object must not
    // be overwritten while it is being called. It also stays in the modal loop, which would keep
    // this poll from returning and its timer from being stopped.
    gOnce = [&] {
      gPoll = [&] {
        if (!::IsWindowVisible(help)) return false;
        helpShown = true;
        // The answer is posted on the first poll alone; from then on the count limits how long the
        // worker is waited for.
        if (polls++ == 0) ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        if (!returned && polls < 300) return false;
        // Both at one moment: the worker has come back although Help is still open. Help is closed
        // afterwards, which ends its modal loop.
        returnedWhileHelpShown = returned && ::IsWindowVisible(help);
        ::PostMessageW(help, WM_CLOSE, 0, 0);
        return true;
      };
      ::SetTimer(nullptr, 0, 10, &Poll);
      p->program.ShowSecondaryWindow(WindowId::Help);
    };
    ::SetTimer(nullptr, 0, 10, &Once);
    return true;
  };
  ::SetTimer(nullptr, 0, 10, &Poll);
  const bool closed =
      PumpUntil([&] { return box != nullptr && returned && fe().OpenMessageBoxes().empty(); });
  gPoll = nullptr;
  gOnce = nullptr;
  // Asks a worker that is still waiting to give up before it is joined; after an answered box it
  // changes nothing.
  stop.request_stop();
  worker.join();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(helpShown);
  EXPECT_TRUE(returnedWhileHelpShown);
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(help); }));
}

TEST_F(Win32FrontEndTest, TheCountFieldShowsNineDigitsWholeInANarrowerFontOfTheSameFace) {
  StartUp();
  fe().ShowWindow(WindowId::Main);
  HWND count = H(edSimulationCount);
  // Gives the description of the font a control uses and not its handle, so that the face and the
  // height of two controls can be compared.
  const auto face = [](HWND control) {
    LOGFONTW lf{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), sizeof lf,
                 &lf);
    return lf;
  };
  HWND main = fe().FormHandle(WindowId::Main);
  // At the screen's dots per inch, and at others the window is moved to.
  for (const int dpi : {96, 144, 120}) {
    SCOPED_TRACE(dpi);
    // A move to another monitor is played by the message Windows sends for it, with the new value
    // in both words and a suggested place, here the present one. Going from 144 to 120 also tries
    // a smaller scale after a larger one.
    if (dpi != 96) {
      RECT place;
      ::GetWindowRect(main, &place);
      ::SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&place));
    }
    RECT frame;
    ::GetWindowRect(count, &frame);
    // The layout's widths are meant for 96 dots per inch: one of 60 would be 90 at 144 and 75 at
    // 120.
    ASSERT_EQ(frame.right - frame.left,
              ::MulDiv(ClientRectOf(edSimulationCount).width, dpi, USER_DEFAULT_SCREEN_DPI));
    const LOGFONTW narrow = face(count), regular = face(H(edOurSkill));
    EXPECT_STREQ(narrow.lfFaceName, regular.lfFaceName);
    // With the same face and the same height, what is left to differ is the width of the
    // characters.
    EXPECT_EQ(narrow.lfHeight, regular.lfHeight);
    for (const wchar_t* digits : {L"100000000", L"999999999", L"888888888", L"1000"}) {
      SCOPED_TRACE(::testing::PrintToString(Cp1251FromWide(digits)));
      ::SetWindowTextW(count, digits);
      const int n = static_cast<int>(std::wcslen(digits));
      // The caret after the last digit, as after typing it.
      ::SendMessageW(count, EM_SETSEL, n, n);
      // The formatting rectangle is the part of the field in which the edit control draws its
      // text; it can be narrower than the client area.
      RECT shown;
      ::SendMessageW(count, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&shown));
      RECT client;
      ::GetClientRect(count, &client);
      HDC dc = ::GetDC(count);
      HGDIOBJ old =
          ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(count, WM_GETFONT, 0, 0)));
      SIZE extent{};
      ::GetTextExtentPoint32W(dc, digits, n, &extent);
      ::SelectObject(dc, old);
      ::ReleaseDC(count, dc);
      EXPECT_LE(extent.cx, shown.right - shown.left);
      EXPECT_LE(extent.cx, client.right);
      // Not scrolled: the first digit begins inside the field.
      const auto first = static_cast<DWORD>(::SendMessageW(count, EM_POSFROMCHAR, 0, 0));
      // The x is signed: a first digit scrolled out to the left at -3 would read as 65533 without
      // the cast and pass the check against the left edge.
      const int left = static_cast<short>(LOWORD(first));
      EXPECT_GE(left, shown.left);
      EXPECT_LE(left + extent.cx, shown.right);
    }
  }
}

TEST_F(Win32FrontEndTest, AModalWindowKeepsTheOthersFromInputUntilItsCloseRequest) {
  StartUp();
  HWND main = fe().FormHandle(WindowId::Main);
  HWND help = fe().FormHandle(WindowId::Help);
  fe().ShowWindow(WindowId::Main);
  // Set to the opposite of what is expected, so that a poll which never ran makes the checks fail.
  bool mainEnabledDuring = true, helpShownDuring = false;
  gPoll = [&] {
    mainEnabledDuring = ::IsWindowEnabled(main) != 0;
    helpShownDuring = ::IsWindowVisible(help) != 0;
    ::PostMessageW(help, WM_CLOSE, 0, 0);  // the close box
    return true;
  };
  ::SetTimer(nullptr, 0, 10, &Poll);
  // Stays in a loop of its own until the close request posted by the poll arrives.
  p->program.ShowSecondaryWindow(WindowId::Help);
  gPoll = nullptr;
  EXPECT_FALSE(mainEnabledDuring);
  EXPECT_TRUE(helpShownDuring);
  EXPECT_TRUE(::IsWindowEnabled(main));
  // The second close request, posted by the showing, hides the window.
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(help); }));
  EXPECT_FALSE(p->program.Showing(WindowId::Help));
}

TEST_F(Win32FrontEndTest, TheClipboardsUnicodeTextArrivesInCodePage1251WithCrLf) {
  StartUp();
  const std::wstring put = L"Сила\n45\r\nУрон 12 - 19\0after the NUL";
  const std::wstring all(put.data(), put.size() + 14);
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  // Clipboard data has to be movable global memory, and CF_UNICODETEXT has to end in a NUL, hence
  // one character more than the text.
  HGLOBAL data = ::GlobalAlloc(GMEM_MOVEABLE, (all.size() + 1) * sizeof(wchar_t));
  ASSERT_NE(data, nullptr);
  std::copy_n(all.c_str(), all.size() + 1, static_cast<wchar_t*>(::GlobalLock(data)));
  ::GlobalUnlock(data);
  // Once this succeeds the memory belongs to the system, so it is not freed here.
  ASSERT_NE(::SetClipboardData(CF_UNICODETEXT, data), nullptr);
  ::CloseClipboard();
  // The bare line feed after the first word gains a carriage return, while the CR LF after 45
  // stays a single pair.
  EXPECT_EQ(fe().ClipboardText(), Utf8ToCp1251("Сила\r\n45\r\nУрон 12 - 19"));
}

// BN_CLICKED with Shift held reads the page into the own fields; the
// button's tip says so.
TEST_F(Win32FrontEndTest, AShiftClickOnTheReadInButtonFillsTheOwnFields) {
  StartUp();
  CurrentLanguageFile = "Russian.lng";
  LoadLanguageFile(p->store, CurrentLanguageFile);
  const std::string page = testing::ReadBytes(ARBALON_TEST_DATA "/page_firefox_enemy.txt");
  const std::wstring text = WideFromCp1251(page);
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  HGLOBAL data = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  ASSERT_NE(data, nullptr);
  std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(::GlobalLock(data)));
  ::GlobalUnlock(data);
  ASSERT_NE(::SetClipboardData(CF_UNICODETEXT, data), nullptr);
  ::CloseClipboard();

  BYTE keys[256];
  ASSERT_TRUE(::GetKeyboardState(keys));
  // The high bit marks a key as held. The state belongs to this thread, so a click handled on it
  // sees Shift down without a real key press. It is taken back right after the click, so that the
  // second one counts as plain.
  keys[VK_SHIFT] = 0x80;
  ASSERT_TRUE(::SetKeyboardState(keys));
  ::SendMessageW(H(btnRead), BM_CLICK, 0, 0);
  keys[VK_SHIFT] = 0;
  ::SetKeyboardState(keys);
  fe().ProcessPendingMessages();
  // The own field is filled and the enemy's is still empty: the page went to one side and not to
  // both.
  EXPECT_EQ(p->store.Text(edOurStrength), "52");
  EXPECT_EQ(p->store.Text(edEnemyStrength), "");
  ::SendMessageW(H(btnRead), BM_CLICK, 0, 0);
  fe().ProcessPendingMessages();
  EXPECT_EQ(p->store.Text(edEnemyStrength), "52") << "without Shift: the enemy's page";
  const std::optional<std::wstring> tip = TipOf(H(btnRead));
  ASSERT_TRUE(tip);
  EXPECT_NE(tip->find(L"Shift"), std::wstring::npos);
  CurrentLanguageFile = "English.lng";
}

TEST_F(Win32FrontEndTest, TimersTickThroughTheProgram) {
  StartUp();
  ASSERT_FALSE(p->program.AuthorLinkHighlighted());
  // Shortened to 20 ms so that the blink can be waited for. To see the highlight come and go again
  // takes more than one tick, so the timer must repeat.
  fe().SetTimerInterval(tmrBlink, 20);
  EXPECT_EQ(fe().TimerInterval(tmrBlink), 20);
  EXPECT_TRUE(PumpUntil([&] { return p->program.AuthorLinkHighlighted(); }));
  EXPECT_TRUE(PumpUntil([&] { return !p->program.AuthorLinkHighlighted(); }));
}

TEST_F(Win32FrontEndTest, TheAvatarPlaysItsFramesAtItsOwnSize) {
  // Installed before StartUp, because the views take the picture from the program's folder during
  // start-up.
  Install(std::filesystem::path(ARBALON_ASSET_SOURCE) / "AVATAR.gif", "AVATAR.gif");
  StartUp();
  for (ControlId view : {gifAvatar, gifHelpAvatar}) {
    SCOPED_TRACE(NameOf(view));
    EXPECT_EQ(picture_view::FrameCount(H(view)), 5);
    const RECT r = ClientPlace(H(view));
    EXPECT_EQ(r.right - r.left, 100);
    EXPECT_EQ(r.bottom - r.top, 100);
  }
  // Not a picture: the view stays as it was.
  const std::string broken = folder / "broken.gif";
  ASSERT_TRUE(platform::ReplaceFileAtomically(broken, "GIF89a not really"));
  EXPECT_FALSE(picture_view::Load(H(gifAvatar), std::filesystem::path(broken).wstring()));
  EXPECT_EQ(picture_view::FrameCount(H(gifAvatar)), 5);
}

TEST_F(Win32FrontEndTest, TheTimePickerHoldsTheTimeOfDay) {
  StartUp();
  const auto style = ::GetWindowLongPtrW(H(dtCountdown), GWL_STYLE);
  // DTS_TIMEFORMAT consists of more than one bit, so the whole mask is compared.
  EXPECT_EQ(style & DTS_TIMEFORMAT, DTS_TIMEFORMAT);
  EXPECT_EQ(fe().PickerSeconds(dtCountdown), 0);
  // 3661 is 1:01:01 and 86399 is 23:59:59, the last second of a day. Values outside the day are
  // brought to its nearer end: -5 gives 0, and 90000, which would be 25 hours, gives 86399.
  const std::pair<int, int> cases[] = {{3661, 3661}, {86399, 86399}, {-5, 0}, {90000, 86399}};
  for (auto [set, want] : cases) {
    fe().SetPickerSeconds(dtCountdown, set);
    EXPECT_EQ(fe().PickerSeconds(dtCountdown), want) << set;
  }
}

TEST_F(Win32FrontEndTest, F2AndADoubleClickOnTheWinChanceOpenTheAnalysisBesideTheMainWindow) {
  StartUp();
  fe().ShowWindow(WindowId::Main);
  HWND main = fe().FormHandle(WindowId::Main);
  const std::pair<const char*, std::function<void()>> ways[] = {
      // Through the message loop, as a key press comes, with the focus in a
      // field.
      {"F2", [&] { ::PostMessageW(H(edOurSkill), WM_KEYDOWN, VK_F2, 1); }},
      {"double-click",
       [&] { ::SendMessageW(H(edWinChance), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4)); }},
  };
  for (const auto& [how, open] : ways) {
    SCOPED_TRACE(how);
    // Hidden first, so that the second way cannot pass on the window that the first one opened.
    fe().HideWindow(WindowId::Analysis);
    open();
    ASSERT_TRUE(PumpUntil([&] { return fe().WindowVisible(WindowId::Analysis); }));
    HWND analysis = fe().FormHandle(WindowId::Analysis);
    EXPECT_EQ(TextOf(analysis), L"Arbalon: analysis");
    // A window of its own, which the main window may come in front of.
    EXPECT_EQ(::GetWindow(analysis, GW_OWNER), nullptr);
    // Not modal: the main window still takes input.
    EXPECT_TRUE(::IsWindowEnabled(main));
    EXPECT_FALSE(p->program.Showing(WindowId::Analysis));
    const std::string before = p->store.Text(edOurStrength);
    const int end = ::GetWindowTextLengthW(H(edOurStrength));
    ::SendMessageW(H(edOurStrength), EM_SETSEL, end, end);
    ::SendMessageW(H(edOurStrength), WM_CHAR, L'7', 0);
    EXPECT_EQ(p->store.Text(edOurStrength), before + "7");
  }

  // Its layout's client area, all of it the canvas, at a fixed size; its
  // place beside the main window is moved inside the free area of a screen
  // too small for it.
  HWND analysis = fe().FormHandle(WindowId::Analysis);
  RECT client, canvas, frame;
  ASSERT_TRUE(::GetClientRect(analysis, &client));
  EXPECT_EQ(client.right, kAnalysisWidth);
  EXPECT_EQ(client.bottom, kAnalysisHeight);
  ::GetClientRect(H(cvAnalysis), &canvas);
  EXPECT_EQ(canvas.right, kAnalysisWidth);
  EXPECT_EQ(canvas.bottom, kAnalysisHeight);
  EXPECT_EQ(::GetWindowLongPtrW(analysis, GWL_STYLE) & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(::GetMonitorInfoW(::MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST), &monitor));
  ::GetWindowRect(analysis, &frame);
  const RECT& free = monitor.rcWork;
  // On a screen narrower than the window no place could satisfy both sides, so they are checked
  // just when it fits; the top has to be on the screen in either case.
  if (free.right - free.left >= frame.right - frame.left) {
    EXPECT_GE(frame.left, free.left);
    EXPECT_LE(frame.right, free.right);
  }
  EXPECT_GE(frame.top, free.top);

  // F2 in the analysis window keeps it; its close request hides it.
  ::PostMessageW(H(cvAnalysis), WM_KEYDOWN, VK_F2, 1);
  fe().ProcessPendingMessages();
  EXPECT_TRUE(fe().WindowVisible(WindowId::Analysis));
  ::SendMessageW(analysis, WM_CLOSE, 0, 0);
  EXPECT_FALSE(fe().WindowVisible(WindowId::Analysis));
  // Closing hides the window and keeps its handle.
  EXPECT_TRUE(::IsWindow(analysis));
  // The repeats of a key held down open nothing.
  ::PostMessageW(H(edOurSkill), WM_KEYDOWN, VK_F2, 1 | (1 << 30));
  // Bit 30 of the message's lParam says that the key was already down, which marks a repeat; the
  // presses that are meant to count are posted with 1.
  fe().ProcessPendingMessages();
  EXPECT_FALSE(fe().WindowVisible(WindowId::Analysis));
}

TEST_F(Win32FrontEndTest, TheCanvasPaintsTheProgramsFiguresThatComeFromTheWorker) {
  StartUp();
  p->program.Analysis().Open();
  HWND canvas = H(cvAnalysis);
  ASSERT_NE(canvas, nullptr);
  // The exact figures come back from the worker through WakeProgram.
  auto texts = [&] {
    // A canvas without a list counts as one with no texts.
    const DisplayList* list = canvas_view::List(canvas);
    std::size_t n = 0;
    for (const DrawItem& item : list ? list->items : std::vector<DrawItem>{})
      n += item.kind == DrawItem::Kind::Text;
    return n;
  };
  // Waits until the figures are current and the canvas holds just the list that DrawAnalysis makes
  // of them now, so a drawing of an earlier state does not end the wait.
  ASSERT_TRUE(PumpUntil([&] {
    return p->program.Analysis().State().current && texts() > 5 &&
           *canvas_view::List(canvas) == DrawAnalysis(p->program.Analysis().State(), AnalysisText,
                                                      kAnalysisWidth, kAnalysisHeight);
  }));
  const Picture shown = PaintedBy(canvas);
  ASSERT_EQ(shown.width, kAnalysisWidth);
  const uint32_t background = Packed(canvas_view::List(canvas)->background);
  EXPECT_EQ(shown.At(0, 0), background);
  // Counts the pixels that differ from the background; a list that was held but not painted would
  // leave this at zero.
  const auto painted = std::count_if(shown.pixels.begin(), shown.pixels.end(),
                                     [&](uint32_t px) { return px != background; });
  EXPECT_GT(painted, 1000) << "the figures are drawn";
}

TEST_F(Win32FrontEndTest, TheCanvasPaintsEachKindOfItemToThePixel) {
  StartUp();
  p->program.Analysis().Open();

  HWND canvas = H(cvAnalysis);
  constexpr Rgb kBack{10, 20, 30}, kRed{200, 0, 0}, kGreen{0, 180, 0}, kWhite{255, 255, 255};
  DisplayList list;
  list.background = kBack;
  // Position and size: the square covers 5 to 14 in both directions, so (14, 14) is red and (15,
  // 15) is background.
  list.Fill({5, 5, 10, 10}, kRed);
  // Both end points belong to a line: x = 20 and x = 30 are painted, 19 and 31 are not.
  list.Line(20, 40, 30, 40, kGreen);
  list.Line(60, 50, 60, 45, kGreen);   // upwards
  list.Line(70, 70, 700, 70, kGreen);  // past the edge
  list.Text({100, 100, 40, 20}, "WWWWWWWWWWWWWWWWWWWWWWWWW", kWhite);
  list.Text({100, 200, 200, 20}, "W", kWhite, TextAlign::Right, true);
  // Puts the list straight on the canvas. No message loop runs between this and PaintedBy, so
  // figures arriving from the worker cannot take its place.
  fe().PaintCanvas(cvAnalysis, list);
  const Picture shown = PaintedBy(canvas);
  ASSERT_EQ(shown.width, kAnalysisWidth);
  struct Pixel {
    int x, y;
    Rgb colour;
  };
  const Pixel pixels[] = {
      {0, 0, kBack},    {5, 5, kRed},     {14, 14, kRed},    {15, 15, kBack},   {4, 5, kBack},
      {20, 40, kGreen}, {30, 40, kGreen}, {31, 40, kBack},   {19, 40, kBack},   {60, 50, kGreen},
      {60, 45, kGreen}, {60, 44, kBack},  {559, 70, kGreen}, {559, 559, kBack},
  };
  for (const Pixel& px : pixels)
    EXPECT_EQ(shown.At(px.x, px.y), Packed(px.colour)) << px.x << "," << px.y;
  // Text only inside its box: the long one is cut at the right edge; the
  // right-aligned one ends near it.
  int textLeft = kAnalysisWidth, textRight = -1, alignedLeft = kAnalysisWidth;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      // Pure white alone counts, so the blended pixels that smoothed letters have at their edges
      // are left out.
      if (shown.At(x, y) != Packed(kWhite)) continue;
      if (y >= 100 && y < 120) {
        textLeft = std::min(textLeft, x);
        textRight = std::max(textRight, x);
      } else if (y >= 200 && y < 220) {
        alignedLeft = std::min(alignedLeft, x);
      } else {
        ADD_FAILURE() << "text outside its box at " << x << "," << y;
        // Ends the outer loop as well, so a text out of place gives one failure and not one for
        // each pixel.
        y = shown.height;
        break;
      }
    }
  }
  // The first box spans x from 100 to 139, the second from 100 to 299. The long text must reach
  // past 120 and stop before 140; the single W has to begin beyond 270, which it would not do if
  // it were aligned left.
  EXPECT_GE(textLeft, 100);
  EXPECT_LT(textRight, 140);
  EXPECT_GT(textRight, 120) << "the box is filled to near its end";
  EXPECT_GT(alignedLeft, 270);
  EXPECT_LT(alignedLeft, 300);
  // A window that is no canvas shows no list.
  EXPECT_EQ(canvas_view::List(H(edWinChance)), nullptr);
}

TEST_F(Win32FrontEndTest, TheWinChanceCarriesTheExactOddsAsItsTip) {
  StartUp();
  HWND field = H(edWinChance);
  // The program's tip once the exact figures are in, its lines apart.
  auto programTip = [&] {
    std::wstring tip = WideFromCp1251(WinChanceTip(p->program.Analysis().State(), AnalysisText));
    // Each line feed gets a carriage return in front. In a text with a line feed at 1 the
    // insertion moves it to 2, and the step of 2 goes on at 3, so the same one is not found again.
    for (std::size_t at = 0; (at = tip.find(L'\n', at)) != std::wstring::npos; at += 2)
      tip.insert(at, 1, L'\r');
    return tip;
  };
  // The expected tip is computed anew in each round, so an older text still in the tooltip does
  // not end the wait.
  ASSERT_TRUE(PumpUntil(
      [&] { return p->program.Analysis().State().current && TipOf(field) == programTip(); }));
  EXPECT_NE(TipOf(field)->find(L"Exact: "), std::wstring::npos);
  EXPECT_NE(TipOf(field)->find(L"\r\n"), std::wstring::npos);

  struct Case {
    std::string text;  // UTF-8 here, code page 1251 to the front end
    std::optional<std::wstring> tip;
  };
  // The cases run in order on one field. A pair of CR LF is not doubled, an empty line is kept,
  // and the ampersand is not taken for a shortcut mark. The empty text removes the tip, and the
  // last case shows that one can be set again afterwards.
  const Case cases[] = {
      {"Точно: 24.21 %.\nПартия: 21.9–27.2", L"Точно: 24.21 %.\r\nПартия: 21.9–27.2"},
      {"one\r\ntwo\n\nfour & more", L"one\r\ntwo\r\n\r\nfour & more"},
      {"", std::nullopt},  // removed
      {"back", L"back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fe().SetToolTip(edWinChance, Utf8ToCp1251(c.text));
    EXPECT_EQ(TipOf(field), c.tip);
  }
}

// An English FireFox enemy page of that name and skill.
std::string EnemyPage(const std::string& name, int skill) {
  // The name and the skill alone vary, so the opponents made from these pages differ in strength
  // by their skill.
  return "Pugnarium\r\n" + Utf8ToCp1251("Статистика") + "\r\n" + name + " [12]\r\n" +
         Utf8ToCp1251("Уровень") + ": 12\r\nStrength\r\n10\r\nSkill\r\n" + std::to_string(skill) +
         "\r\nAgility\r\n20\r\nConstitution\r\n30\r\nCharisma\r\n5\r\nArmour 40\r\nDamage 3 - "
         "9\r\n";
}

bool PutOnClipboard(const std::string& cp1251) {
  const std::wstring text = WideFromCp1251(cp1251);
  if (!::OpenClipboard(nullptr)) return false;
  ::EmptyClipboard();
  HGLOBAL data = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  // The clipboard is closed on this way out too, since no other window can open it while it stays
  // open.
  if (data == nullptr) return ::CloseClipboard(), false;
  std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(::GlobalLock(data)));
  ::GlobalUnlock(data);
  const bool put = ::SetClipboardData(CF_UNICODETEXT, data) != nullptr;
  ::CloseClipboard();
  return put;
}

class Win32OpponentsTest : public Win32FrontEndTest {
 protected:
  // Brings the program to the state the opponents tests share, with own figures in the fields for
  // the odds to be worked out from. The delay is set to zero before the fields change.
  void Start() {
    StartUp();
    p->program.Opponents().SetDelay(std::chrono::milliseconds(0));
    p->store.SetChecked(chkInstantSimulate, false);
    fe().ShowWindow(WindowId::Main);
    // Setting the text of a single-line edit box notifies its parent of the change, as typing
    // does, so the figures reach the program's store.
    for (const auto& [id, text] : {std::pair{edOurSkill, "30"},
                                   {edOurAgility, "25"},
                                   {edOurCharisma, "8"},
                                   {edOurArmour, "30"},
                                   {edOurDamageMin, "3"},
                                   {edOurDamageMax, "10"}})
      ::SetWindowTextW(H(id), WideFromCp1251(text).c_str());
    fe().ProcessPendingMessages();
  }
  // Weak, Strong and Middle through the clipboard and the button.
  void ReadThree() {
    // The reading order differs from the ranking, so a list drawn as it was read would fail the
    // later checks. Middle comes last and therefore stays in the enemy fields.
    for (const auto& [name, skill] : {std::pair{"Weak", 10}, {"Strong", 80}, {"Middle", 30}}) {
      ASSERT_TRUE(PutOnClipboard(EnemyPage(name, skill)));
      ::SendMessageW(H(btnRead), BM_CLICK, 0, 0);
      fe().ProcessPendingMessages();
    }
    ASSERT_EQ(p->program.Opponents().List().Count(), 3u);
  }
  bool ShowsTheRankedList() {
    // A null entry is an opponent whose odds are not there yet. Once all are there, the canvas has
    // to hold the very list that Draw gives for the present state.
    for (const OpponentOdds* o : p->program.Opponents().State().odds)
      if (o == nullptr) return false;
    const DisplayList* list = canvas_view::List(H(cvOpponents));
    return list != nullptr && *list == p->program.Opponents().Draw().list;
  }
};

TEST_F(Win32OpponentsTest, F3AndADoubleClickOnTheEnemyGroupsCaptionOpenItBesideTheMainWindow) {
  Start();
  HWND main = fe().FormHandle(WindowId::Main);
  HWND group = H(gbEnemy);
  // WM_NCHITTEST takes screen coordinates, hence the window rectangle: 4 pixels below the group's
  // top lies in the caption, 100 below it among the fields.
  RECT at;
  ::GetWindowRect(group, &at);
  // The caption's band takes the mouse, and the tip names F3; the rest of
  // the group lets it through to the fields.
  EXPECT_EQ(::SendMessageW(group, WM_NCHITTEST, 0, MAKELPARAM(at.left + 20, at.top + 4)), HTCLIENT);
  EXPECT_EQ(::SendMessageW(group, WM_NCHITTEST, 0, MAKELPARAM(at.left + 20, at.top + 100)),
            HTTRANSPARENT);
  const std::optional<std::wstring> tip = TipOf(group);
  ASSERT_TRUE(tip);
  EXPECT_NE(tip->find(L"F3"), std::wstring::npos);

  const std::pair<const char*, std::function<void()>> ways[] = {
      {"F3", [&] { ::PostMessageW(H(edOurSkill), WM_KEYDOWN, VK_F3, 1); }},
      {"double-click",
       [&] { ::SendMessageW(group, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 4)); }},
  };
  for (const auto& [how, open] : ways) {
    SCOPED_TRACE(how);
    // The window may have no handle before it is first opened, and then there is nothing to hide.
    if (fe().FormHandle(WindowId::Opponents)) fe().HideWindow(WindowId::Opponents);
    open();
    ASSERT_TRUE(PumpUntil([&] { return fe().WindowVisible(WindowId::Opponents); }));
    HWND window = fe().FormHandle(WindowId::Opponents);
    EXPECT_EQ(TextOf(window), L"Arbalon: opponents");
    EXPECT_EQ(::GetWindow(window, GW_OWNER), nullptr);
    EXPECT_TRUE(::IsWindowEnabled(main)) << "not modal";
  }
  HWND window = fe().FormHandle(WindowId::Opponents);
  RECT client, canvas;
  ASSERT_TRUE(::GetClientRect(window, &client));
  EXPECT_EQ(client.right, kOpponentsWidth);
  EXPECT_EQ(client.bottom, kOpponentsClientHeight);
  ::GetClientRect(H(cvOpponents), &canvas);
  // The canvas is as wide as the client area but has a height of its own, unlike the analysis
  // canvas, which fills its window.
  EXPECT_EQ(canvas.right, kOpponentsWidth);
  EXPECT_EQ(canvas.bottom, kOpponentsHeight);
  for (ControlId id : {edOpponentName, edOpponentLifePoints, btnOpponentRemove, btnOpponentsClear,
                       lblPlanPoints, edPlanPoints}) {
    const RECT r = ClientPlace(H(id));
    const Rect want = ClientRectOf(id);
    EXPECT_EQ(r.left, want.x) << NameOf(id);
    EXPECT_EQ(r.top, want.y) << NameOf(id);
  }
  EXPECT_EQ(TextOf(H(btnOpponentsClear)), L"Clear the list...");
  ::SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(fe().WindowVisible(WindowId::Opponents));
}

TEST_F(Win32OpponentsTest, TheCanvasPaintsTheRankedListAndAClickOnARowSelectsIt) {
  Start();
  ReadThree();
  ::PostMessageW(H(edOurSkill), WM_KEYDOWN, VK_F3, 1);
  ASSERT_TRUE(PumpUntil([&] { return ShowsTheRankedList(); }));
  // Besides the list, Draw gives the box of each row, from which the test takes the points to look
  // at and to click. index leads from a row to its entry in the opponents' list, whose order can
  // be another one.
  const OpponentsDrawing d = p->program.Opponents().Draw();
  ASSERT_EQ(d.rows.size(), 3u);
  EXPECT_EQ(p->store.Text(edOurSkill), "30");
  // The ranking begins with the easiest opponent: a skill of 10 comes first and one of 80 last.
  EXPECT_EQ(p->program.Opponents().List().At(d.rows[0].index).name, "Weak");
  EXPECT_EQ(p->program.Opponents().List().At(d.rows[2].index).name, "Strong");
  // Middle, read last, is shaded as the one in the enemy fields.
  const Picture shown = PaintedBy(H(cvOpponents));
  ASSERT_EQ(shown.width, kOpponentsWidth);
  // Ranked as Weak, Middle, Strong, the one read last is in row 1; row 2 is looked at to show that
  // the shading is not on every row. The pixel lies 30 from the right end of the row and 2 below
  // its top.
  const OpponentRowBox middle = d.rows[1], strong = d.rows[2];
  EXPECT_EQ(shown.At(middle.row.x + middle.row.width - 30, middle.row.y + 2), 0xCDE1FAu);
  EXPECT_NE(shown.At(strong.row.x + strong.row.width - 30, strong.row.y + 2), 0xCDE1FAu);

  ::SendMessageW(H(cvOpponents), WM_LBUTTONDOWN, MK_LBUTTON,
                 MAKELPARAM(strong.row.x + 8, strong.row.y + strong.row.height / 2));
  fe().ProcessPendingMessages();
  // The click takes the row's figures into the enemy fields and its name into the name field, and
  // gives the remove button an entry to act on.
  EXPECT_EQ(p->store.Text(edEnemySkill), "80");
  EXPECT_EQ(TextOf(H(edOpponentName)), L"Strong");
  EXPECT_TRUE(::IsWindowEnabled(H(btnOpponentRemove)));

  // Points typed for the planner are worked out on the worker.
  ::SendMessageW(H(edPlanPoints), WM_CHAR, L'2', 0);
  ::SendMessageW(H(edPlanPoints), WM_CHAR, L'5', 0);
  // The two key messages make one number, which is there at once; the plan for it comes later, so
  // the next check waits for the status Done.
  EXPECT_EQ(p->program.Opponents().PlanPointsText(), "25");
  ASSERT_TRUE(
      PumpUntil([&] { return p->program.Opponents().Plan().status == PlanView::Status::Done; }));

  // The remove button takes the selected row.
  ::SendMessageW(H(btnOpponentRemove), BM_CLICK, 0, 0);
  fe().ProcessPendingMessages();
  EXPECT_EQ(p->program.Opponents().List().Count(), 2u);
  // Nothing is selected after the removal, so the button that acts on the selection is disabled
  // again.
  EXPECT_FALSE(::IsWindowEnabled(H(btnOpponentRemove)));
}

}  // namespace
}  // namespace arbalon::win32
