#include "ui/DialogRoutines.h"
#include "ui/frMessageDialog.h"

#include "ui/ScreenDPI.h"
#include "ui/ScreenGeometry.h"
#include "ui/DMXUtilsForms.h"
#include "ui/sBitBtn.h"
#include "ui/sLabel.h"
#include "ui/language.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QScrollArea>
#include <QThread>
#include <QWindow>
#include <algorithm>

namespace {

// The design: the window's inside, the message's place in it, and the buttons' row under it.
constexpr QSize kDesignSize(401, 163);
constexpr QRect kPromptPlace(8, 24, 385, 88);
constexpr int kPromptToButtons = 8;
// What the window manager's frame is taken to need before it is known (a title bar and borders).
constexpr QMargins kFrameAllowance(8, 40, 8, 8);
// How much wider a message too tall for the screen is tried each time.
constexpr int kWidenStep = 64;

} // namespace

TfrmMessageDialog::TfrmMessageDialog(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kDesignSize);
  // The message lies in a frameless area that scrolls only when the screen cannot show it whole.
  sbPrompt = new QScrollArea(this);
  sbPrompt->setObjectName(QStringLiteral("sbPrompt"));
  sbPrompt->setFrameShape(QFrame::NoFrame);
  sbPrompt->setWidgetResizable(true);
  sbPrompt->setGeometry(kPromptPlace);
  sbPrompt->viewport()->setAutoFillBackground(false);
  lbPromptText = new TsLabel(sbPrompt);
  lbPromptText->setObjectName(QStringLiteral("lbPromptText"));
  lbPromptText->setAlignment(Qt::AlignCenter);
  lbPromptText->setWordWrap(true);
  lbPromptText->setAutoFillBackground(false);
  sbPrompt->setWidget(lbPromptText);
  btOk = new TsBitBtn(this);
  b2 = new TsBitBtn(this);
  b3 = new TsBitBtn(this);
  // The navigation by controller confirms the window by its "btOk".
  btOk->setObjectName(QStringLiteral("btOk"));
  b2->setObjectName(QStringLiteral("b2"));
  b3->setObjectName(QStringLiteral("b3"));
  int left = 24;
  for (TsBitBtn *b : {btOk, b2, b3}) {
    b->setGeometry(left, kPromptPlace.bottom() + 1 + kPromptToButtons, 104, 30);
    b->setAutoDefault(false);
    left += 124;
  }
  connect(btOk, &QPushButton::clicked, this, [this] { pressed(Button1ModalResult); });
  connect(b2, &QPushButton::clicked, this, [this] { pressed(Button2ModalResult); });
  connect(b3, &QPushButton::clicked, this, [this] { pressed(Button3ModalResult); });
  HDPIResizeButtons(this);
}

void TfrmMessageDialog::pressed(int modalResult) {
  if (modalResult != mrNone)
    done(modalResult);
}

void TfrmMessageDialog::reject() { done(mrCancel); }

void TfrmMessageDialog::FormActivate() {
  btOk->setText(Button1Caption);
  b2->setText(Button2Caption);
  b3->setText(Button3Caption);
  // The captions are the caller's, set after the window routines marked the old ones: a caption
  // without a letter gets one ("&OK" keeps its "O").
  PutAccelInForm(this);
  // Texts break lines with a carriage return.
  QString prompt = PromptText;
  prompt.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
  lbPromptText->setText(prompt);
  fitToPrompt();
  // The whole window's width, borders included; 20 pixels between buttons.
  const int W = frameGeometry().width();
  const int w1 = btOk->width(), w2 = b2->width(), w3 = b3->width();
  if (ButtonCount == 1) {
    btOk->show();
    b2->hide();
    b3->hide();
    btOk->move((W - w1) / 2, btOk->y());
  } else if (ButtonCount == 2) {
    btOk->show();
    b2->show();
    b3->hide();
    const int L = (W - w1 - w2 - 20) / 2;
    btOk->move(L, btOk->y());
    b2->move(L + w1 + 20, b2->y());
  } else {
    btOk->show();
    b2->show();
    b3->show();
    const int L = (W - w1 - w2 - w3 - 40) / 2;
    btOk->move(L, btOk->y());
    b2->move(L + w1 + 20, b2->y());
    b3->move(L + w1 + w2 + 40, b3->y());
  }
}

void TfrmMessageDialog::fitToPrompt() {
  ensurePolished();
  lbPromptText->ensurePolished();
  // The room the screen gives the message: the work area of the screen the desk shows on, less
  // the window's frame and what the window holds above, beside and below the message.
  const QRect area = WorkAreaOf(ProgramMainWindow());
  const QMargins frame = windowHandle() && !windowHandle()->frameMargins().isNull() ? windowHandle()->frameMargins()
                                                                                     : kFrameAllowance;
  const int besides = kDesignSize.width() - kPromptPlace.width();
  const int around = kDesignSize.height() - kPromptPlace.height();
  const int maxWidth = area.isEmpty() ? QWIDGETSIZE_MAX
                                      : std::max(kPromptPlace.width(), area.width() - frame.left() - frame.right() - besides);
  const int maxHeight = area.isEmpty()
                            ? QWIDGETSIZE_MAX
                            : std::max(kPromptPlace.height(), area.height() - frame.top() - frame.bottom() - around);
  // A word is never broken: the lines are at least as wide as the longest one.
  const QFontMetrics metrics = lbPromptText->fontMetrics();
  int widestWord = 0;
  for (const QString &line : lbPromptText->text().split(u'\n'))
    for (const QString &word : line.split(u' ', Qt::SkipEmptyParts))
      widestWord = std::max(widestWord, metrics.horizontalAdvance(word));
  int width = std::clamp(widestWord, kPromptPlace.width(), maxWidth);
  int height = lbPromptText->heightForWidth(width);
  // Taller than the screen: longer lines, until it fits or the window is as wide as the screen.
  while (height > maxHeight && width < maxWidth) {
    width = std::min(maxWidth, width + kWidenStep);
    height = lbPromptText->heightForWidth(width);
  }
  // A word wider than the screen scrolls sideways rather than being cut.
  lbPromptText->setMinimumWidth(widestWord > width ? widestWord : 0);
  const int shown = std::clamp(height, kPromptPlace.height(), maxHeight);
  sbPrompt->setGeometry(kPromptPlace.left(), kPromptPlace.top(), width, shown);
  const int buttonsTop = kPromptPlace.top() + shown + kPromptToButtons;
  for (TsBitBtn *b : {btOk, b2, b3})
    b->move(b->x(), buttonsTop);
  setFixedSize(width + besides, shown + around);
}

void TfrmMessageDialog::setVisible(bool visible) {
  // Sized to its message before it is shown, so that it opens centred at its final size.
  if (visible && !isVisible())
    FormActivate();
  QDialog::setVisible(visible);
}

void TfrmMessageDialog::showEvent(QShowEvent *event) {
  FormActivate();
  QDialog::showEvent(event);
  btOk->setFocus();
}

void TfrmMessageDialog::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Esc presses the cancel button, and nothing while it is hidden.
    if (!b3->isHidden())
      b3->click();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

int ExecuteMessageDialog(const TMessageDialogRequest &request) {
  TfrmMessageDialog dialog;
  dialog.setWindowTitle(request.Title);
  dialog.PromptText = request.PromptText;
  dialog.ButtonCount = request.ButtonCount;
  dialog.Button1Caption = request.Button1Caption;
  dialog.Button1ModalResult = request.Button1ModalResult;
  dialog.Button2Caption = request.Button2Caption;
  dialog.Button2ModalResult = request.Button2ModalResult;
  dialog.Button3Caption = request.Button3Caption;
  dialog.Button3ModalResult = request.Button3ModalResult;
  return dialog.exec();
}

Q_LOGGING_CATEGORY(lcMessageDialog, "veltrano.ui.messages")

namespace {
bool onGuiThread() { return qApp && QThread::currentThread() == qApp->thread(); }

QString applicationMainTitle() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow *>(w))
      return w->windowTitle();
  return QString();
}
} // namespace

void InstallMessageDialogs(std::function<QString()> mainTitle) {
  if (!mainTitle)
    mainTitle = applicationMainTitle;
  auto oneButton = [](const QString &text, const QString &title) {
    TMessageDialogRequest r;
    r.PromptText = text;
    r.Title = title;
    r.ButtonCount = 1;
    r.Button1Caption = lOk;
    r.Button1ModalResult = mrOk;
    ExecuteMessageDialog(r);
  };
  // Windows live on the user-interface thread: a message from another thread is shown there
  // later, and a question from another thread takes Cancel (waiting for the operator could stall
  // that thread, or deadlock with a user-interface thread that waits for it).
  // There it goes through pErr and pMsg again, so that it waits like any other while the output
  // is held.
  TMessageHooks hooks;
  hooks.err = [oneButton](const QString &text) {
    if (onGuiThread())
      oneButton(text, QString());
    else
      QMetaObject::invokeMethod(qApp, [text] { pErr(text); }, Qt::QueuedConnection);
  };
  hooks.msg = [oneButton, mainTitle](const QString &text) {
    if (onGuiThread())
      oneButton(text, mainTitle());
    else
      QMetaObject::invokeMethod(qApp, [text] { pMsg(text); }, Qt::QueuedConnection);
  };
  hooks.question = [mainTitle](const QString &text) {
    if (!onGuiThread()) {
      qCWarning(lcMessageDialog).noquote() << "question outside the user-interface thread answered Cancel:" << text;
      return false;
    }
    TMessageDialogRequest r;
    r.PromptText = text;
    r.Title = mainTitle();
    r.ButtonCount = 2;
    r.Button1Caption = lOk;
    r.Button1ModalResult = mrOk;
    r.Button2Caption = lCancel;
    r.Button2ModalResult = mrCancel;
    return ExecuteMessageDialog(r) == mrOk;
  };
  InstallMessageHooks(hooks);
  InstallMessageDialogHook([](const TMessageDialogRequest &request) {
    if (!onGuiThread()) {
      qCWarning(lcMessageDialog).noquote()
          << "message window outside the user-interface thread took its default:" << request.PromptText;
      return request.DefaultResult;
    }
    return ExecuteMessageDialog(request);
  });
}

namespace {
class TModalGuard final : public QObject {
public:
  TModalGuard() { setObjectName(QStringLiteral("modalGuard")); }
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType() && TOutputHeld::Active()) {
      const auto *window = static_cast<QWidget *>(watched);
      if (window->isWindow() && window->isModal())
        ReportModalWhileOutputHeld(QStringLiteral("modal window %1 \"%2\"")
                                       .arg(QLatin1String(window->metaObject()->className()), window->windowTitle()));
    }
    return false;
  }
};
} // namespace

std::unique_ptr<QObject> InstallModalGuard() {
  auto guard = std::make_unique<TModalGuard>();
  if (qApp)
    qApp->installEventFilter(guard.get());
  return guard;
}
