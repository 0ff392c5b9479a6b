/*
 * Builds the program's main window in code and turns its signals into calls on the import,
 * simulation, language and countdown functions. Build makes each widget, files it in objects_
 * under its ControlId and at the end binds the filed objects to controls_, through which those
 * functions reach the fields. The time picker is made separately, on demand. Browser layout,
 * instant simulation, clipboard, address opener and message display are replaceable; the
 * constructor sets working defaults for the first four, and PresentMessage falls back to the
 * standard message.
 */
#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleFactory>
#include <QTimer>
#include <QValidator>

#include "config/language.h"
#include "engine/batch.h"
#include "import/page_import.h"
#include "ui/clipboard_qt.h"
#include "ui/countdown.h"
#include "ui/program_settings.h"

namespace arbalon {

// --- MainForm ---------------------------------------------------------------

MainForm::MainForm()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint) {}

// Without a handler the close goes through, since accept starts as true.
void MainForm::closeEvent(QCloseEvent* event) {
  bool accept = true;
  if (closeHandler) closeHandler(accept);
  if (accept)
    event->accept();
  else
    event->ignore();
}

// The handler is asked only when the change has left the window minimised. If it returns true,
// just the minimised bit is cleared, so a maximised window stays maximised. That clearing raises
// another state change, which finds the bit gone and does not ask the handler again.
void MainForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) &&
      minimiseHandler && minimiseHandler()) {
    setWindowState(windowState() & ~Qt::WindowMinimized);
  }
  QWidget::changeEvent(event);
}

// --- LinkLabel --------------------------------------------------------------

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
  setCursor(Qt::PointingHandCursor);
  setMouseTracking(true);
}

void LinkLabel::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  // Emitted after the base class has handled the event, so slots that restyle the label have the
  // last word.
  emit entered();
}

void LinkLabel::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  emit left();
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
  QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  // A click needs a left press that began on this label and a left release inside it. It is worked
  // out before pressed_ is reset and reported last, when the label's own state is settled.
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  // The release of whichever button ends the press, so letting go of the right button while the
  // left is held cancels the click.
  pressed_ = false;
  QLabel::mouseReleaseEvent(event);
  if (click) emit clicked();
}

// --- Fields -----------------------------------------------------------------

namespace {

// Refuses typed input that adds a character other than a digit, as a
// digits-only edit box does; deleting and typing digits are taken whatever the
// rest of the text holds (the program may have put any text there). QLineEdit
// validates after it has changed its text, so the text before the edit is
// kept here.
class DigitsOnlyValidator : public QValidator {
 public:
  // The edit becomes the parent and so owns the validator; its present text is the first one to
  // compare with.
  explicit DigitsOnlyValidator(QLineEdit* edit) : QValidator(edit), before_(edit->text()) {
    // textChanged also reports text set by the program, so that text becomes the new basis for
    // comparison. QLineEdit emits it after validation, so validate still sees the text from before
    // the edit.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
  }

  State validate(QString& input, int&) const override {
    // Compares counts, not contents. With "12a" before, "123a" still has one non-digit and is
    // accepted, while "12ab" has two and is refused. An empty text has none and always passes.
    return NonDigits(input) > NonDigits(before_) ? Invalid : Acceptable;
  }

 private:
  // Counts just the ASCII digits 0 to 9 as digits; digits of other scripts count as non-digits.
  static qsizetype NonDigits(const QString& text) {
    qsizetype n = 0;
    for (QChar c : text)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) ++n;
    return n;
  }
  QString before_;
};

// WindowText is the palette role labels draw their text with; the rest of the widget's palette is
// kept.
void SetTextColour(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, colour);
  w->setPalette(p);
}

// Copies the colour from the application's palette at the time of the call into Base, the role
// that entry fields fill their background with.
void SetFieldBackground(QWidget* w, QPalette::ColorRole systemColour) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, QApplication::palette().color(systemColour));
  w->setPalette(p);
}

void SetFontStyle(QWidget* w, bool bold, bool underline) {
  QFont f = w->font();
  f.setBold(bold);
  f.setUnderline(underline);
  w->setFont(f);
}

const QColor kMaroon(128, 0, 0);
// Also the mark of the highlighted author link: AuthorLinkHighlighted compares the background with
// this colour, so the normal background must differ from it.
const QColor kGreen(0, 128, 0);
const QColor kYellow(255, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kOlive(128, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// The platform's system colours of the layout, in Qt's palette roles.
constexpr QPalette::ColorRole kWindowColour = QPalette::Base;
constexpr QPalette::ColorRole kScrollBarColour = QPalette::Button;
constexpr QPalette::ColorRole kLight3DColour = QPalette::Light;
constexpr QPalette::ColorRole kHighlightColour = QPalette::Highlight;

QString Utf8(const char* text) {
  return QString::fromUtf8(text);
}

}  // namespace

void ApplyApplicationFont() {
  // The layout's pixel sizes are made for a narrow 8-point GUI font; this
  // font at 11 pixels keeps every caption inside its place.
  static bool applied = false;
  // Later calls return at once, so a second window does not undo a style or font set in the
  // meantime.
  if (applied) return;
  applied = true;
  // The factory returns null for a style it does not have; the current style then stays. The
  // application takes ownership of the new one.
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
    QApplication::setStyle(style);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  font.setStyleHint(QFont::SansSerif);
  QApplication::setFont(font);
}

// --- MainWindow ---------------------------------------------------------------

MainWindow::MainWindow() {
  // These defaults hold until a setter replaces them: a read-in uses the FireFox layout and asks
  // for instant simulation.
  layoutProvider_ = [] { return std::optional<BrowserLayout>(BrowserLayout::FireFox); };
  instantSimulateProvider_ = [] { return true; };
  // systemClipboard_ owns the Qt source for the window's whole life; clipboard_ only points at the
  // source in use, so a null in SetClipboardSource can bring this one back.
  systemClipboard_ = std::make_unique<QtClipboard>();
  clipboard_ = systemClipboard_.get();
  urlOpener_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  Build();
}

MainWindow::~MainWindow() {
  // The batch writes into this window's controls: it must end first.
  StopSimulation();
  // The form has no parent, so it is deleted here and takes its child widgets with it. The two
  // timers are children of this object and go after it.
  delete form_;
}

// Creates a widget, places it relative to its parent and files it under its id. The text is used
// for buttons, labels and group boxes only; for edits and the combo box it is ignored. Binding to
// controls_ is left to the end of Build.
template <typename W>
W* MainWindow::Make(ControlId id, QWidget* parent, int x, int y, int w, int h,
                    const char* utf8Text) {
  auto* widget = new W(parent);
  widget->setGeometry(x, y, w, h);
  if constexpr (std::is_base_of_v<QAbstractButton, W> || std::is_base_of_v<QLabel, W>)
    widget->setText(Utf8(utf8Text));
  if constexpr (std::is_base_of_v<QGroupBox, W>) widget->setTitle(Utf8(utf8Text));
  objects_[static_cast<std::size_t>(id)] = widget;
  return widget;
}

// Centres the text by default; a field that needs another alignment sets it afterwards, as the win
// chance does.
QLineEdit* MainWindow::MakeEdit(ControlId id, QWidget* parent, int x, int y, int w, int h) {
  auto* edit = Make<QLineEdit>(id, parent, x, y, w, h, "");
  edit->setAlignment(Qt::AlignCenter);
  edit->setContextMenuPolicy(Qt::DefaultContextMenu);
  return edit;
}

// The label starts at 0 by 0 and takes the size of its text. Text or font changes made directly on
// it later need another adjustSize.
QLabel* MainWindow::MakeFitLabel(ControlId id, QWidget* parent, int x, int y,
                                 const char* utf8Text) {
  auto* label = Make<QLabel>(id, parent, x, y, 0, 0, utf8Text);
  label->adjustSize();
  controls_.SetFitsText(id, true);
  return label;
}

// The order matters: parents come before their children, the lookups by id work once Make has
// filed a widget, and the binding loop comes last because it binds what objects_ holds by then.
void MainWindow::Build() {
  using enum ControlId;
  ApplyApplicationFont();

  // 1. The window.
  form_ = new arbalon::MainForm();
  // Both uses of MainForm are qualified: with the enumerators brought into this scope, the bare
  // name would mean the enumerator and not the class.
  objects_[static_cast<std::size_t>(ControlId::MainForm)] = form_;
  form_->setWindowTitle(QStringLiteral("Arbalon by tallowmere"));
  form_->move(192, 107);
  form_->resize(636, 423);

  // 2. The main menu: attached, without entries, and so not shown.
  menuBar_ = new QMenuBar(form_);
  menuBar_->setObjectName(QStringLiteral("mainMenu"));
  menuBar_->hide();

  // 3. Timers.
  blinkTimer_ = new QTimer(this);
  blinkTimer_->setInterval(BlinkInterval);
  objects_[static_cast<std::size_t>(tmrBlink)] = blinkTimer_;
  countdownTimer_ = new QTimer(this);
  // Set up but not started; StartCountdown enables it.
  countdownTimer_->setInterval(CountdownInterval);
  objects_[static_cast<std::size_t>(tmrCountdown)] = countdownTimer_;

  // 4. Controls, in creation order (which is the Tab order).
  auto* notice = MakeFitLabel(
      lblTranslateNotice, form_, 16, 400,
      (std::string("IF YOU WISH TO TRANSLATE THE PROGRAM ON YOURS LANGUAGE ADDRESS IN ICQ: ") +
       std::string(AuthorContactNumber))
          .c_str());
  SetTextColour(notice, kRed);
  Make<QLabel>(lblSimulationCount, form_, 472, 5, 153, 17, "Количество симуляций");
  newVersionLink_ = Make<LinkLabel>(lblNewVersion, form_, 472, 272, 137, 17, "Новые версии тут");

  auto* our = Make<QGroupBox>(gbOur, form_, 8, 8, 230, 209, "Мои характеристики");
  Make<QLabel>(lblOurDamageDash, our, 158, 152, 9, 17, "-");
  MakeFitLabel(lblOurArmour, our, 8, 132, "Доспехи");
  MakeFitLabel(lblOurCharisma, our, 8, 111, "Харизма");
  MakeFitLabel(lblOurAgility, our, 8, 67, "Ловкость");
  MakeFitLabel(lblOurStrength, our, 8, 25, "Сила");
  MakeFitLabel(lblOurSkill, our, 8, 46, "Умение");
  MakeFitLabel(lblOurDamage, our, 8, 153, "Урон");
  MakeFitLabel(lblOurConstitution, our, 8, 89, "Выносливость");
  MakeEdit(edOurStrength, our, 171, 20, 46, 20);
  MakeEdit(edOurSkill, our, 171, 42, 46, 20);
  MakeEdit(edOurAgility, our, 171, 64, 46, 20);
  MakeEdit(edOurConstitution, our, 171, 86, 46, 20);
  MakeEdit(edOurCharisma, our, 171, 108, 46, 20);
  MakeEdit(edOurArmour, our, 171, 130, 46, 20);
  MakeEdit(edOurDamageMin, our, 104, 152, 46, 20);
  MakeEdit(edOurDamageMax, our, 171, 152, 46, 20);

  auto* enemy = Make<QGroupBox>(gbEnemy, form_, 240, 8, 230, 209, "Враг");
  Make<QLabel>(lblEnemyDamageDash, enemy, 159, 152, 9, 17, "-");
  MakeFitLabel(lblEnemyArmour, enemy, 8, 132, "Доспехи");
  MakeFitLabel(lblEnemyCharisma, enemy, 8, 111, "Харизма");
  MakeFitLabel(lblEnemyAgility, enemy, 8, 67, "Ловкость");
  MakeFitLabel(lblEnemyLifePoints, enemy, 8, 184, "ХП");
  MakeFitLabel(lblEnemyStrength, enemy, 8, 25, "Сила");
  MakeFitLabel(lblEnemySkill, enemy, 8, 46, "Умение");
  MakeFitLabel(lblEnemyDamage, enemy, 8, 153, "Урон");
  MakeFitLabel(lblEnemyConstitution, enemy, 8, 89, "Выносливость");
  MakeEdit(edEnemyStrength, enemy, 171, 20, 46, 20);
  MakeEdit(edEnemySkill, enemy, 171, 42, 46, 20);
  MakeEdit(edEnemyAgility, enemy, 171, 64, 46, 20);
  MakeEdit(edEnemyLifePoints, enemy, 171, 181, 46, 20);
  MakeEdit(edEnemyConstitution, enemy, 171, 86, 46, 20);
  MakeEdit(edEnemyCharisma, enemy, 171, 108, 46, 20);
  MakeEdit(edEnemyArmour, enemy, 171, 130, 46, 20);
  MakeEdit(edEnemyDamageMin, enemy, 104, 152, 46, 20);
  MakeEdit(edEnemyDamageMax, enemy, 171, 152, 46, 20);

  // The view sizes itself to the picture that start-up loads.
  avatar_ = Make<QLabel>(gifAvatar, form_, 335, 248, 0, 0, "");

  auto* enemyResults = Make<QGroupBox>(gbEnemyResults, form_, 240, 224, 68, 169, "");
  MakeEdit(edEnemyAvgDamage, enemyResults, 11, 24, 46, 20);
  MakeEdit(edEnemyMaxDamage, enemyResults, 11, 48, 46, 20);
  MakeEdit(edEnemyMinDamage, enemyResults, 11, 72, 46, 20);
  MakeEdit(edEnemyAbsorb, enemyResults, 11, 96, 46, 20);
  MakeEdit(edEnemyHitRate, enemyResults, 11, 120, 46, 20);
  MakeEdit(edEnemyCalcChance, enemyResults, 11, 144, 46, 20);

  // Set before the validator exists, which then takes "1000" as its first text to compare with.
  MakeEdit(edSimulationCount, form_, 472, 24, 65, 22)->setText(QStringLiteral("1000"));
  Make<QPushButton>(btnClear, form_, 472, 56, 153, 22, "Очистить");
  Make<QPushButton>(btnRead, form_, 472, 88, 153, 22, "Вчитать");
  Make<QPushButton>(btnSimulate, form_, 472, 120, 153, 22, "Симулировать");
  Make<QPushButton>(btnHelp, form_, 472, 162, 153, 25, "Помощь");
  Make<QPushButton>(btnOptions, form_, 472, 192, 153, 25, "Настройки");

  // The author's name above the avatar, in the free band between the enemy
  // result column and the right-hand column.
  authorLink_ = Make<LinkLabel>(lblAuthorLink, form_, 312, 226, 156, 17, "tallowmere");
  authorLink_->setAlignment(Qt::AlignCenter);
  // A label does not paint its own background unless told to; without this the maroon and green of
  // the two looks would not show.
  authorLink_->setAutoFillBackground(true);

  auto* results = Make<QGroupBox>(gbResults, form_, 8, 224, 153, 169, "Результаты");
  MakeFitLabel(lblCalculated, results, 8, 144, "Расчётный");
  MakeFitLabel(lblChance, results, 8, 120, "Шанс на удар");
  MakeFitLabel(lblMaxDemage, results, 8, 48, "Max Урон");
  MakeFitLabel(lblMinDemage, results, 8, 72, "Min Урон");
  auto* absorb = MakeFitLabel(lblAbsorb, results, 8, 96, "Поглощение");
  SetTextColour(absorb, kBlack);
  SetFontStyle(absorb, true, false);
  // Bold text is wider than the plain text the label was first fitted to, so it is measured again.
  absorb->adjustSize();
  MakeFitLabel(lblSrDemage, results, 8, 24, "Ср. Урон");

  auto* progress = MakeEdit(edProgress, form_, 560, 24, 65, 22);

  auto* winChance = Make<QGroupBox>(gbWinChance, form_, 472, 336, 153, 57, "Вероятность победы");
  SetTextColour(MakeFitLabel(lblPercent, winChance, 131, 27, "%"),
                QApplication::palette().color(kHighlightColour));
  auto* winField = MakeEdit(edWinChance, winChance, 11, 24, 110, 20);
  // Replaces the centring from MakeEdit, which puts the number next to the percent sign.
  winField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  winField->setReadOnly(true);

  auto* ourResults = Make<QGroupBox>(gbOurResults, form_, 170, 224, 68, 169, "");
  MakeEdit(edOurAvgDamage, ourResults, 11, 24, 46, 20);
  MakeEdit(edOurAbsorb, ourResults, 11, 96, 46, 20);
  MakeEdit(edOurHitRate, ourResults, 11, 120, 46, 20);
  MakeEdit(edOurCalcChance, ourResults, 11, 144, 46, 20);
  MakeEdit(edOurMaxDamage, ourResults, 11, 48, 46, 20);
  MakeEdit(edOurMinDamage, ourResults, 11, 72, 46, 20);

  Make<QPushButton>(btnCountdownStart, form_, 576, 240, 22, 22, ">");
  Make<QPushButton>(btnCountdownPause, form_, 600, 240, 22, 22, "||");

  auto* language = Make<QComboBox>(cbLanguage, form_, 472, 304, 153, 22, "");
  // Being editable gives the box its line edit, which the calls to lineEdit() below depend on.
  language->setEditable(true);
  language->setInsertPolicy(QComboBox::NoInsert);
  language->setCompleter(nullptr);  // typed text stays as typed
  // Qt makes an entry current when an edit that names it is finished (Return
  // or the focus leaving) and reports that as a pick. The box's change event
  // comes from a pick in its list and from typing alone, and after typing no
  // entry is current.
  QObject::disconnect(language->lineEdit(), &QLineEdit::editingFinished, language, nullptr);
  language->addItem(QStringLiteral("English"));
  // Made current before the connections exist, so the starting entry is not handled as a language
  // change.
  language->setCurrentIndex(0);

  // Options and looks of the kinds.
  for (ControlId id : {btnClear, btnRead, btnSimulate, btnHelp, btnOptions})
    Widget(id)->setCursor(Qt::PointingHandCursor);
  // The fields the user types numbers into: the seventeen stat fields and the
  // number of fights.
  constexpr std::array kTypedFields = {
      edOurStrength,    edOurSkill,        edOurAgility,        edOurConstitution, edOurCharisma,
      edOurArmour,      edOurDamageMin,    edOurDamageMax,      edEnemyStrength,   edEnemySkill,
      edEnemyAgility,   edEnemyLifePoints, edEnemyConstitution, edEnemyCharisma,   edEnemyArmour,
      edEnemyDamageMin, edEnemyDamageMax,  edSimulationCount};
  // Runs after the fields are made, since Edit looks them up by id. Each field gets a validator of
  // its own because each keeps its own previous text.
  for (ControlId id : kTypedFields) Edit(id)->setValidator(new DigitsOnlyValidator(Edit(id)));
  progress->setValidator(new DigitsOnlyValidator(progress));
  constexpr std::array kResultFields = {edOurAvgDamage,   edOurMaxDamage,   edOurMinDamage,
                                        edOurAbsorb,      edOurHitRate,     edOurCalcChance,
                                        edEnemyAvgDamage, edEnemyMaxDamage, edEnemyMinDamage,
                                        edEnemyAbsorb,    edEnemyHitRate,   edEnemyCalcChance};
  // Read-only stops the user's typing while the program can still write results; unlike a disabled
  // field, the text can be selected.
  for (ControlId id : kResultFields) Edit(id)->setReadOnly(true);
  progress->setReadOnly(true);
  progress->setEnabled(false);
  SetTextColour(newVersionLink_, kOlive);
  SetFontStyle(newVersionLink_, true, false);
  // Gives the link a definite look before the first BlinkStep, which reads the state from its
  // colours and so switches to the highlight.
  ApplyAuthorLinkNormal();

  // 5. Connections, background colours, the blink timer.
  connect(blinkTimer_, &QTimer::timeout, this, &MainWindow::BlinkStep);
  connect(authorLink_, &LinkLabel::clicked, this, &MainWindow::OnAuthorLinkClicked);
  connect(authorLink_, &LinkLabel::entered, this, &MainWindow::OnAuthorLinkEntered);
  connect(authorLink_, &LinkLabel::left, this, &MainWindow::OnAuthorLinkLeft);
  connect(newVersionLink_, &LinkLabel::clicked, this, &MainWindow::OpenAuthorSite);
  connect(newVersionLink_, &LinkLabel::entered, this, &MainWindow::OnNewVersionEntered);
  connect(newVersionLink_, &LinkLabel::left, this, &MainWindow::OnNewVersionLeft);
  // Clearing needs controls_ only when the button is clicked, so the connection may be made before
  // the controls are bound.
  connect(Button(btnClear), &QPushButton::clicked, this, [this] { ClearFields(controls_); });
  connect(Button(btnRead), &QPushButton::clicked, this, &MainWindow::ReadIn);
  connect(Button(btnSimulate), &QPushButton::clicked, this, &MainWindow::Simulate);
  // activated comes from the user's picks and textEdited from the user's typing. Changes made by
  // the program raise neither, so updating the box in code cannot start a language change by
  // itself.
  connect(language, &QComboBox::activated, this, &MainWindow::OnLanguagePicked);
  connect(language->lineEdit(), &QLineEdit::textEdited, this, &MainWindow::OnLanguageTyped);
  // Looks up the two buttons and the countdown timer at once, so all three must exist by now. The
  // picker need not.
  ConnectCountdown(*this);

  for (ControlId id : kTypedFields) SetFieldBackground(Widget(id), kWindowColour);
  SetFieldBackground(language, kWindowColour);
  SetFieldBackground(winField, kLight3DColour);
  SetFieldBackground(progress, kLight3DColour);
  // The result fields take the button colour, which sets them apart from the fields the user fills
  // in.
  for (ControlId id : kResultFields) SetFieldBackground(Widget(id), kScrollBarColour);
  blinkTimer_->start();

  // 6. Fixed size: neither a border nor maximising changes it.
  form_->setFixedSize(636, 423);

  // The named controls, in member order.
  for (const ControlInfo& info : AllControls())
    if (QObject* object = objects_[static_cast<std::size_t>(info.id)])
      controls_.Bind(info.id, object);
  controls_.SetMessageOwner(form_);
}

// The cast gives null when the id holds nothing or an object of another kind: a timer's id, for
// example, gives no widget. The typed lookups below work the same way.
QWidget* MainWindow::Widget(ControlId id) const {
  return qobject_cast<QWidget*>(Object(id));
}
QLineEdit* MainWindow::Edit(ControlId id) const {
  return qobject_cast<QLineEdit*>(Object(id));
}
QPushButton* MainWindow::Button(ControlId id) const {
  return qobject_cast<QPushButton*>(Object(id));
}
QLabel* MainWindow::Label(ControlId id) const {
  return qobject_cast<QLabel*>(Object(id));
}
QGroupBox* MainWindow::Group(ControlId id) const {
  return qobject_cast<QGroupBox*>(Object(id));
}
QComboBox* MainWindow::LanguageBox() const {
  return qobject_cast<QComboBox*>(Object(ControlId::cbLanguage));
}

// Makes the picker on the first call and returns the same one afterwards. Until then Countdown()
// has no picker to give, a case the countdown functions check for.
DatePicker& MainWindow::CreateCountdownPicker() {
  if (countdown_) return *countdown_;
  countdown_ = CreateDatePicker(form_, dpoUpDown | dpoTime);
  countdown_->SetPosition(500, 240);
  countdown_->SetSize(70, 22);
  // Starts at zero, where a tick does nothing, so pressing start before a time is entered shows no
  // message.
  countdown_->SetTime(QTime(0, 0, 0));
  QDateTimeEdit* control = countdown_->Control();
  // 70 pixels hold the arrows and hh:mm:ss only in the condensed face.
  QFont font = control->font();
  font.setStretch(QFont::Condensed);
  control->setFont(font);
  // The binding loop in Build cannot cover a control made after it, so the picker is filed and
  // bound here.
  objects_[static_cast<std::size_t>(ControlId::dtCountdown)] = control;
  controls_.Bind(ControlId::dtCountdown, control);
  return *countdown_;
}

// The provider is called anew for each read-in, so a changed choice counts from the next one. An
// empty function means no layout is given.
void MainWindow::SetBrowserLayoutProvider(std::function<std::optional<BrowserLayout>()> provider) {
  layoutProvider_ = std::move(provider);
}

void MainWindow::SetInstantSimulateProvider(std::function<bool()> provider) {
  instantSimulateProvider_ = std::move(provider);
}

// The source is not owned and must outlive its use here; null goes back to the system clipboard.
void MainWindow::SetClipboardSource(ClipboardSource* source) {
  clipboard_ = source ? source : systemClipboard_.get();
}

void MainWindow::SetUrlOpener(std::function<void(const QUrl&)> opener) {
  urlOpener_ = std::move(opener);
}

void MainWindow::SetMessagePresenter(std::function<void(const QString&)> presenter) {
  messagePresenter_ = std::move(presenter);
}

// Asks both providers first and then passes their answers on with the fields and the clipboard
// source. Without providers the import gets no layout, and instant simulation is off.
void MainWindow::ReadIn() {
  const std::optional<BrowserLayout> layout =
      layoutProvider_ ? layoutProvider_() : std::optional<BrowserLayout>();
  const bool instant = instantSimulateProvider_ && instantSimulateProvider_();
  ImportFromClipboard(controls_, *clipboard_, layout, instant);
}

// Returns the work to the batch, which writes into these controls; the destructor stops it before
// they go.
void MainWindow::Simulate() {
  StartSimulation(controls_);
}

void MainWindow::OpenAuthorSite() {
  // Whether the desktop could open it is not looked at.
  if (urlOpener_)
    urlOpener_(QUrl(QString::fromUtf8(AuthorSiteAddress.data(),
                                      static_cast<qsizetype>(AuthorSiteAddress.size()))));
}

// Sets background, text colour and font together, because the background colour doubles as the
// link's state. ApplyAuthorLinkHighlight is its counterpart.
void MainWindow::ApplyAuthorLinkNormal() {
  QPalette p = authorLink_->palette();
  p.setColor(QPalette::Window, kMaroon);
  p.setColor(QPalette::WindowText, kYellow);
  authorLink_->setPalette(p);
  SetFontStyle(authorLink_, true, false);
}

void MainWindow::ApplyAuthorLinkHighlight() {
  QPalette p = authorLink_->palette();
  p.setColor(QPalette::Window, kGreen);
  p.setColor(QPalette::WindowText, kBlue);
  authorLink_->setPalette(p);
  SetFontStyle(authorLink_, true, true);
}

// There is no separate flag: the state is read from the background colour, so it cannot drift from
// what is shown.
bool MainWindow::AuthorLinkHighlighted() const {
  return authorLink_->palette().color(QPalette::Window) == kGreen;
}

// Flips between the two looks on each timeout of the blink timer.
void MainWindow::BlinkStep() {
  if (AuthorLinkHighlighted())
    ApplyAuthorLinkNormal();
  else
    ApplyAuthorLinkHighlight();
}

void MainWindow::OnAuthorLinkClicked() {
  OpenAuthorSite();
  // Setting the interval it already has must neither restart nor start it;
  // QTimer restarts a running timer on every setInterval.
  if (blinkTimer_->interval() != BlinkInterval) blinkTimer_->setInterval(BlinkInterval);
}

void MainWindow::OnAuthorLinkEntered() {
  // Stopped first, so that no timeout turns the highlight off while the mouse is on the link.
  blinkTimer_->stop();
  ApplyAuthorLinkHighlight();
}

void MainWindow::OnAuthorLinkLeft() {
  // Starts a full interval, so the normal look set next lasts that long before the first flip.
  blinkTimer_->start();
  ApplyAuthorLinkNormal();
}

// This link does not blink, so entering and leaving just switch its text colour and underline; it
// stays bold in both looks.
void MainWindow::OnNewVersionEntered() {
  SetTextColour(newVersionLink_, kBlue);
  SetFontStyle(newVersionLink_, true, true);
}

void MainWindow::OnNewVersionLeft() {
  SetTextColour(newVersionLink_, kOlive);
  SetFontStyle(newVersionLink_, true, false);
}

void MainWindow::OnLanguagePicked(int index) {
  // The pick is noted in controls_ before ChangeLanguage gets them, so the change works from the
  // new choice.
  controls_.NotePickedInCombo(ControlId::cbLanguage, index);
  ChangeLanguage(controls_);
}

// Runs for each edit of the text, not just a finished name, and follows the same order as a pick:
// note first, then change.
void MainWindow::OnLanguageTyped() {
  controls_.NoteTypedIntoCombo(ControlId::cbLanguage);
  ChangeLanguage(controls_);
}

void MainWindow::PresentMessage(const QString& text) {
  // A presenter that has been set takes the text in place of the message box owned by the form.
  if (messagePresenter_)
    messagePresenter_(text);
  else
    ShowApplicationMessage(form_, text);
}

// --- Free functions -----------------------------------------------------------

std::unique_ptr<MainWindow> BuildMainWindow() {
  return std::make_unique<MainWindow>();
}

// Empties the nine enemy stat fields, both average damages and the win chance. The player's own
// stats, the number of simulations and the other result fields keep their text.
void ClearFields(Controls& window) {
  using enum ControlId;
  for (ControlId id : {edEnemyLifePoints, edEnemyStrength, edEnemySkill, edEnemyAgility,
                       edEnemyConstitution, edEnemyCharisma, edEnemyArmour, edEnemyDamageMin,
                       edEnemyDamageMax, edEnemyAvgDamage, edOurAvgDamage, edWinChance}) {
    window.SetText(id, "");
  }
}

}  // namespace arbalon
