// The options, skin, language, intro and new-show windows on their own, and the arrangement
// zones they share with the window organiser.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <mutex>

#include "common/LifecycleTestUtil.h"
#include "common/ModalDialogs.h"
#include "engine/ConfigFile.h"
#include "mainwindow/MainWindowLayout.h"
#include "mainwindow/frConfig.h"
#include "mainwindow/frIntro.h"
#include "mainwindow/frLanguage.h"
#include "mainwindow/frNewShowModel.h"
#include "mainwindow/frPassword.h"
#include "mainwindow/frSkin.h"
#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "remote/classRC.h"
#include "ui/UIGlobalColors.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sLabel.h"
#include "ui/sSpinEdit.h"

namespace {

// English texts while a case runs; every setting the configuration table reaches goes back to
// its default afterwards (a configuration read from an empty document).
struct TOptionWindowsScope {
  QTemporaryDir dir;
  TOptionWindowsScope() {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
  }
  ~TOptionWindowsScope() {
    TConfigFile defaults;
    defaults.ReadAll();
  }
  QString Path(const char *name) const { return dir.filePath(QLatin1String(name)); }
};

// Every log line of the program while it lives.
struct TOptionWindowsLog {
  static inline std::mutex Lock;
  static inline QStringList Lines;
  QtMessageHandler previous;
  TOptionWindowsLog() {
    QLoggingCategory::setFilterRules(QStringLiteral("veltrano.*=true"));
    previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
      std::lock_guard guard(Lock);
      Lines << text;
    });
  }
  ~TOptionWindowsLog() {
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
  }
  static QString All() {
    std::lock_guard guard(Lock);
    return Lines.join(u'\n');
  }
};

void OptionWindowsClickCheck(QAbstractButton *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
void OptionWindowsClick(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }

// Types text over what an edit holds, letter by letter as a keyboard sends them.
void OptionWindowsTypeOver(QLineEdit *edit, const QString &text) {
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  for (const QChar c : text)
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Every text a window shows to the user, in its edits, labels and buttons.
QString OptionWindowsShownTexts(const QWidget *window) {
  QStringList texts;
  for (const QLineEdit *e : window->findChildren<QLineEdit *>())
    texts << e->text();
  for (const QLabel *l : window->findChildren<QLabel *>())
    texts << l->text();
  for (const QAbstractButton *b : window->findChildren<QAbstractButton *>())
    texts << b->text();
  return texts.join(u'\n');
}

const QStringList kOptionWindowsLoopback{QStringLiteral("127.0.0.1")};

}  // namespace

// The table names every option of the dialog once; each control exists with a caption, and each
// attribute it edits is one of the configuration's.
TEST(ConfigDialog, TheTableNamesEveryControlOnceWithItsCaptionAndAttribute) {
  TOptionWindowsScope scope;
  TConfigFile config;
  TfrmConfig dialog(config, nullptr, {});
  QStringList seen;
  for (const TConfigDialogRow &row : ConfigDialogRows()) {
    SCOPED_TRACE(row.Control);
    EXPECT_FALSE(seen.contains(QLatin1String(row.Control)));
    seen << QLatin1String(row.Control);
    ASSERT_NE(dialog.findChild<QWidget *>(QLatin1String(row.Control)), nullptr);
    EXPECT_FALSE(row.Caption->isEmpty());
    EXPECT_TRUE(row.Heading >= 0 && row.Heading < 8);
    if (row.Attribute) {
      EXPECT_NE(config.Attribute(row.Attribute), nullptr);
    }
  }
  EXPECT_EQ(seen.size(), 25);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Software options"));
  EXPECT_EQ(ConfigDialogHeadings().size(), 8);
  EXPECT_EQ(ConfigDialogHeadings().last(), QStringLiteral("Cirrova access (App: Veltrano Cloud Remote)"));
  EXPECT_TRUE(dialog.edId->isReadOnly());
  EXPECT_FALSE(dialog.btNewId->isEnabled()) << "no cloud link, nothing to renew";
}

// OK without a change writes every setting back with the value it had: the file saved before
// and after the dialog is the same, whatever the settings held (defaults and others alike).
TEST(ConfigDialog, OkWithoutChangesRewritesEverySettingWithTheSameValue) {
  TOptionWindowsScope scope;
  const char *const configs[] = {
      "<config reloadshow=\"false\"/>",
      "<config reloadshow=\"true\" showmodelwindowonnewshow=\"false\" showPADs=\"true\" tcpudpserveractive=\"true\" "
      "tcpudpserverlocalIP=\"127.0.0.1\" webremoteserveractive=\"false\" tonwellserveractive=\"false\" "
      "os2lserveractive=\"true\" os2lserverlocalIP=\"127.0.0.1\" cirrovaclientactive=\"true\" startMinimized=\"true\" "
      "showpercent=\"true\" showfixturename=\"false\" advancedIcons=\"false\" blinkselected=\"true\" "
      "extrafunctionsonlyonmainform=\"true\" stagepanel=\"true\" rightclickformenu=\"false\" "
      "touchLevel1Active=\"true\" touchListFontSize=\"17\" usecontrollerakaiapcmini=\"true\" "
      "usecontrollerbehringercmdlc1=\"true\"/>",
  };
  for (const char *text : configs) {
    SCOPED_TRACE(text);
    const QString file = scope.Path("config_show.xml");
    ASSERT_TRUE(WriteTextFile(file, QString::fromLatin1(text)));
    TConfigFile config;
    config.Load(file);
    config.ReadAll();
    ASSERT_TRUE(config.Save());
    const QString before = ReadTextFile(file);
    bool activateLast = false;
    TConfigDialogOptions options;
    options.ActivateLastScheduledSceneWhenLoad = &activateLast;
    options.Adapters = [] { return kOptionWindowsLoopback; };
    TfrmConfig dialog(config, nullptr, options);
    whenShown<TfrmConfig>([](TfrmConfig *d) { OptionWindowsClick(d->btOk); });
    EXPECT_TRUE(dialog.Config());
    EXPECT_FALSE(activateLast);
    ASSERT_TRUE(config.Save());
    EXPECT_EQ(ReadTextFile(file).toStdString(), before.toStdString());
  }
}

// Cancel changes no setting, but a new cloud ID made with its button meanwhile stays (and is
// written into the configuration at once).
TEST(ConfigDialog, CancelKeepsTheSettingsButANewIdMadeMeanwhileStays) {
  TOptionWindowsScope scope;
  TScopedMessageCapture messages(true);
  TConfigFile config;
  config.Load(scope.Path("config_show.xml"));
  config.ReadAll();
  TRC rc;
  rc.GenerateNewID();
  const QString oldId = rc.GetIdAsString();
  TfrmConfig dialog(config, &rc, {});
  QString shownId;
  whenShown<TfrmConfig>([&](TfrmConfig *d) {
    OptionWindowsClickCheck(d->Check("ckOS2LActive"));
    OptionWindowsClickCheck(d->Check("ckShowPercent"));
    OptionWindowsClick(d->btNewId);
    shownId = d->edId->text();
    OptionWindowsClick(d->btCancel);
  });
  EXPECT_FALSE(dialog.Config());
  EXPECT_FALSE(wpOS2LServerActive);
  EXPECT_FALSE(wpShowDMXasPercent);
  ASSERT_EQ(messages.questions.size(), 1);
  EXPECT_EQ(messages.questions.first(), lOptionsCreateCirrovaNewIDConfirm);
  EXPECT_NE(rc.GetIdAsString(), oldId);
  EXPECT_EQ(shownId, rc.GetIdAsStringUI()) << "the ID in pairs, as the remote app asks for it";
  EXPECT_EQ(config.Settings.CloudID, rc.GetIdAsString());
  EXPECT_EQ(getAttributeString(config.Root(), "cloud1", QString()), rc.GetIdAsString());

  // Answered no, the ID stays.
  messages.answer = false;
  const QString kept = rc.GetIdAsString();
  whenShown<TfrmConfig>([&](TfrmConfig *d) {
    OptionWindowsClick(d->btNewId);
    OptionWindowsClick(d->btCancel);
  });
  dialog.Config();
  EXPECT_EQ(rc.GetIdAsString(), kept);
}

// The cloud password is trimmed before it is judged: two letters inside blanks are refused with
// the error and the window asks again, three are taken as the MD5 of their UTF-8 bytes in lower
// case. The digest is never shown nor logged.
TEST(ConfigDialog, ACloudPasswordIsTrimmedAndNeedsThreeLetters) {
  TOptionWindowsScope scope;
  TOptionWindowsLog log;
  TScopedMessageCapture messages(true);
  TConfigFile config;
  config.Load(scope.Path("config_show.xml"));
  config.ReadAll();
  TRC rc;
  const QString before = rc.GetPasswordMD5();
  TfrmConfig dialog(config, &rc, {});
  struct TTry {
    const char *first, *second;
  };
  const TTry tries[] = {{"  ab  ", "  ab  "}, {"abc", "abd"}, {" \u00e1bc ", "\u00e1bc"}};
  int shown = 0;
  QStringList visibleParts;
  std::function<void(TfrmPassword *)> answer = [&](TfrmPassword *w) {
    if (shown == 0)
      for (QWidget *part : std::initializer_list<QWidget *>{w->lbInfo, w->edPassword, w->edPassword1, w->edPassword2})
        visibleParts << (part->isVisible() ? part->objectName() : QString());
    const TTry &t = tries[shown++];
    OptionWindowsTypeOver(w->edPassword1, QString::fromUtf8(t.first));
    OptionWindowsTypeOver(w->edPassword2, QString::fromUtf8(t.second));
    if (shown < 3)
      whenShown<TfrmPassword>(answer);
    OptionWindowsClick(w->btOk);
  };
  QString dialogTexts;
  whenShown<TfrmConfig>([&](TfrmConfig *d) {
    whenShown<TfrmPassword>(answer);
    OptionWindowsClick(d->btNewPassword);
    dialogTexts = OptionWindowsShownTexts(d);
    OptionWindowsClick(d->btCancel);
  });
  dialog.Config();
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(visibleParts, (QStringList{QString(), QString(), "edPassword1", "edPassword2"}));
  EXPECT_EQ(messages.errors, (QStringList{lPasswordError, lPasswordError}));
  const QString digest = CloudPasswordDigest(QString::fromUtf8("\u00e1bc"));
  EXPECT_EQ(digest, QString::fromLatin1(QCryptographicHash::hash("\xc3\xa1" "bc", QCryptographicHash::Md5).toHex()));
  EXPECT_EQ(rc.GetPasswordMD5(), digest);
  EXPECT_NE(rc.GetPasswordMD5(), before);
  EXPECT_EQ(config.Settings.CloudPasswordMD5, digest);
  EXPECT_FALSE(dialogTexts.contains(digest));
  EXPECT_FALSE(TOptionWindowsLog::All().contains(digest));
  EXPECT_EQ(CloudPasswordDigest(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
}

// Stored values the dialog cannot show are shown as what they stand for and stored so on OK: an
// adapter address that is gone becomes every adapter, a list size outside 10..20 is limited.
TEST(ConfigDialog, AGoneAdapterBecomesEveryAdapterAndTheListSizeIsLimited) {
  TOptionWindowsScope scope;
  const QString file = scope.Path("config_show.xml");
  ASSERT_TRUE(WriteTextFile(file, QStringLiteral("<config os2lserverlocalIP=\"10.99.0.7\" touchListFontSize=\"40\" "
                                                 "webremoteserverlocalIP=\"127.0.0.1\"/>")));
  TConfigFile config;
  config.Load(file);
  config.ReadAll();
  TConfigDialogOptions options;
  options.Adapters = [] { return kOptionWindowsLoopback; };
  TfrmConfig dialog(config, nullptr, options);
  QStringList offered;
  whenShown<TfrmConfig>([&](TfrmConfig *d) {
    for (int i = 0; i < d->Adapters("cbIPsOS2L")->count(); ++i)
      offered << d->Adapters("cbIPsOS2L")->itemText(i);
    OptionWindowsClick(d->btOk);
  });
  ASSERT_TRUE(dialog.Config());
  EXPECT_EQ(offered, (QStringList{"0.0.0.0", "127.0.0.1"}));
  EXPECT_EQ(wpOS2LServerLocalIP, QStringLiteral("0.0.0.0"));
  EXPECT_EQ(wpWebRemoteServerLocalIP, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(config.Settings.touchListFontSize, 20);
}

// The skin chooser: the last button clicked wins, also when the window is closed by its title
// bar; a stored name outside the four is no skin.
TEST(SkinChooser, TheLastButtonClickedWinsHoweverTheWindowCloses) {
  TOptionWindowsScope scope;
  const QString skin = wpSkinName;
  wpSkinName = QStringLiteral("dark");
  TfrmSkin chooser;
  bool darkShownSelected = false;
  whenShown<TfrmSkin>([&](TfrmSkin *w) {
    darkShownSelected = w->btWindowsDark->isChecked() && !w->btOff->isChecked();
    OptionWindowsClick(w->btWindowsSuperDark);
    OptionWindowsClick(w->btWindowsLight);
    w->close();  // the title bar's close box
  });
  chooser.ChangeSkin();
  EXPECT_TRUE(darkShownSelected);
  EXPECT_EQ(wpSkinName, QStringLiteral("light"));
  EXPECT_TRUE(chooser.btWindowsLight->isChecked());
  EXPECT_FALSE(chooser.btWindowsSuperDark->isChecked());
  whenShown<TfrmSkin>([](TfrmSkin *w) {
    OptionWindowsClick(w->btOff);
    OptionWindowsClick(w->btOk);
  });
  chooser.ChangeSkin();
  EXPECT_TRUE(wpSkinName.isEmpty());
  for (const char *name : {"light", "dark", "xdark"})
    EXPECT_EQ(TfrmSkin::KnownSkin(QLatin1String(name)), QLatin1String(name));
  for (const char *name : {"Dark", "purple", " light"})
    EXPECT_TRUE(TfrmSkin::KnownSkin(QLatin1String(name)).isEmpty()) << name;
  wpSkinName = skin;
}

// The language window opened with automatic close picks "br" at the seventh tick of its timer;
// without it the timer never runs; closed without a choice it chooses nothing.
TEST(LanguageChooser, AutoClosePicksBrAtTheSeventhTickAndOnlyThen) {
  TOptionWindowsScope scope;
  TfrmLanguage chooser;
  EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Language / Idioma"));
  EXPECT_TRUE(chooser.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(chooser.windowFlags() & Qt::WindowCloseButtonHint);
  int openAfterSix = -1;
  whenShown<TfrmLanguage>([&](TfrmLanguage *w) {
    w->tmrClose.stop();  // the ticks are the case's own
    for (int i = 0; i < 6; ++i)
      QMetaObject::invokeMethod(&w->tmrClose, "timeout");
    openAfterSix = w->isVisible();
    QMetaObject::invokeMethod(&w->tmrClose, "timeout");
  });
  EXPECT_EQ(chooser.SetUp(true), QStringLiteral("br"));
  EXPECT_EQ(openAfterSix, 1);

  bool timerRan = true;
  whenShown<TfrmLanguage>([&](TfrmLanguage *w) {
    timerRan = w->tmrClose.isActive();
    w->reject();
  });
  EXPECT_EQ(chooser.SetUp(false), QString());
  EXPECT_FALSE(timerRan);
}

// The intro names the channels the program drives and its build; a click closes the About
// window, on a label as well.
TEST(IntroWindow, ShowsTheChannelCountsAndClosesOnAClick) {
  TOptionWindowsScope scope;
  TfrmIntro intro;
  EXPECT_EQ(intro.lbChannel->text(), QStringLiteral("DMX channels: 24576 (48 universes)"));
  EXPECT_EQ(intro.lbChannelLED->text(), QStringLiteral("DMX channels for LED: 262144 (512 universes)"));
  EXPECT_EQ(intro.lbChannelInput->text(), QStringLiteral("Input DMX channels: 8192 (16 universes)"));
  EXPECT_EQ(intro.lbProgram->text(), wpVersion);
  EXPECT_FALSE(TfrmIntro::BuildText().isEmpty());
  EXPECT_EQ(intro.lbDate->text(), QStringLiteral("Date: ") + wpVersionDate + QStringLiteral(" Build: ") +
                                      TfrmIntro::BuildText());
  bool closed = false;
  whenShown<TfrmIntro>([&](TfrmIntro *w) {
    EXPECT_EQ(w->lbChannel->palette().color(QPalette::WindowText), QColor(Qt::white));
    QTest::mouseClick(w->lbChannelLED, Qt::LeftButton, {}, w->lbChannelLED->rect().center());
    closed = !w->isVisible();
    if (!closed)
      w->reject();
  });
  intro.About();
  EXPECT_TRUE(closed);
}

// Escape in the new-show window chooses neither a template nor a file, even with a template
// selected; a template's missing picture shows none, its description lines trimmed.
TEST(NewShowWindow, EscapeReturnsNothingAndAMissingPictureShowsNone) {
  TOptionWindowsScope scope;
  const bool showNext = wpShowModelWindowOnNewShow;
  wpShowModelWindowOnNewShow = true;
  const std::vector<TNewShowTemplate> templates{
      {QStringLiteral("Club"), QStringLiteral("  Four movers \n  two bars  "), scope.Path("missing.png"),
       scope.Path("club.show")},
      {QStringLiteral("Stage"), QString(), QString(), scope.Path("stage.show")}};
  TfrmNewShowModel window;
  EXPECT_TRUE(window.rbEmpty->isChecked());
  QString description;
  bool picture = true, listEnabled = false, openEnabled = true;
  whenShown<TfrmNewShowModel>([&](TfrmNewShowModel *w) {
    QTest::mouseClick(w->rbModel, Qt::LeftButton, {}, QPoint(6, w->rbModel->height() / 2));
    listEnabled = w->lstModels->isEnabled();
    openEnabled = w->btOpenExitingShowFile->isEnabled();
    description = w->lstDescription->toPlainText();
    picture = w->imgModel->pixmap().isNull() == false;
    QTest::keyClick(w, Qt::Key_Escape);
  });
  QString existing;
  EXPECT_EQ(window.ChooseModel(templates, existing), nullptr);
  EXPECT_TRUE(existing.isEmpty());
  EXPECT_TRUE(listEnabled);
  EXPECT_FALSE(openEnabled);
  EXPECT_FALSE(picture);
  EXPECT_EQ(description, QStringLiteral("Four movers\ntwo bars"));
  EXPECT_TRUE(window.rbEmpty->isChecked());

  // OK with the template chosen returns it; the box "show me next time" is stored on closing.
  whenShown<TfrmNewShowModel>([](TfrmNewShowModel *w) {
    QTest::mouseClick(w->rbModel, Qt::LeftButton, {}, QPoint(6, w->rbModel->height() / 2));
    w->lstModels->setCurrentRow(1);
    OptionWindowsClickCheck(w->ckShowMeOnNextTime);
    OptionWindowsClick(w->btOk);
  });
  const TNewShowTemplate *chosen = window.ChooseModel(templates, existing);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->Name, QStringLiteral("Stage"));
  EXPECT_FALSE(wpShowModelWindowOnNewShow);
  wpShowModelWindowOnNewShow = showNext;
}

// A file that is no show is refused with its reason before anything of it is read.
TEST(NewShowWindow, AFileThatIsNoShowIsRefused) {
  TOptionWindowsScope scope;
  struct TCase {
    const char *text;
    bool readable;
  } cases[] = {{"<vandrel version=\"X6.1\"><states/></vandrel>", true},
               {"<vandrel><states>", false},
               {"<config/>", false},
               {"", false}};
  for (const TCase &c : cases) {
    const QString file = scope.Path("t.show");
    ASSERT_TRUE(WriteTextFile(file, QString::fromLatin1(c.text)));
    QString error;
    EXPECT_EQ(NewShowFileReadable(file, error), c.readable) << c.text;
    EXPECT_EQ(error.isEmpty(), c.readable) << c.text;
  }
  QString error;
  EXPECT_FALSE(NewShowFileReadable(scope.Path("none.show"), error));
}

// The zones of the window organiser on fake screens: code 6 is the lower right quarter of the
// second screen; with one screen the second-screen codes use the first; the codes 9 and 10, the
// lower third's halves, and 11, the middle third, lie inside the work area apart from each other.
TEST(WindowZones, CodesFollowTheTableAndStayInsideTheWorkArea) {
  const QList<QRect> one{QRect(0, 0, 1200, 900)};
  const QList<QRect> two{QRect(0, 0, 1200, 900), QRect(1200, 30, 1000, 800)};
  struct TZoneCase {
    const QList<QRect> *areas;
    int zone;
    QRect expected;
  } cases[] = {
      {&two, 1, {0, 0, 1200, 900}},
      {&two, 2, {1200, 30, 1000, 800}},
      {&two, 3, {1200, 30, 1000, 399}},
      {&two, 4, {1200, 430, 1000, 400}},
      {&two, 5, {1200, 430, 499, 400}},
      {&two, 6, {1700, 430, 499, 400}},
      {&two, 7, {1200, 30, 1000, 265}},
      {&two, 8, {1200, 296, 1000, 531}},
      {&two, 9, {1200, 562, 499, 268}},
      {&two, 10, {1700, 562, 499, 268}},
      {&two, 20, {0, 0, 1200, 600}},
      {&two, 21, {0, 600, 1200, 299}},
      {&two, 24, {600, 600, 599, 299}},
      {&two, 25, {0, 0, 1200, 449}},
      {&two, 26, {0, 600, 599, 299}},
      {&one, 6, {600, 450, 599, 450}},
      {&two, 11, {1200, 296, 1000, 265}},
      {&two, 12, {}},
      {&two, 0, {}},
  };
  for (const TZoneCase &c : cases)
    EXPECT_EQ(FormZoneRect(*c.areas, c.zone), c.expected) << c.areas->size() << " screens, code " << c.zone;
  for (int zone = 2; zone <= 11; ++zone) {
    const QRect first = FormZoneRect(one, zone);
    EXPECT_TRUE(one.first().contains(first)) << zone;
    EXPECT_EQ(FormZoneRect(QList<QRect>{one.first(), one.first()}, zone), first) << zone;
    EXPECT_TRUE(two.at(1).contains(FormZoneRect(two, zone))) << zone;
  }
  EXPECT_FALSE(FormZoneRect(two, 9).intersects(FormZoneRect(two, 10)));
  for (int zone : {7, 9, 10})
    EXPECT_FALSE(FormZoneRect(two, 11).intersects(FormZoneRect(two, zone))) << zone;
}
