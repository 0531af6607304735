/*
 * Completes words in a plain-text editor from a list of routine declarations and constant names.
 * SetReference fills the model; the event filter then turns Ctrl+Space into Complete, which
 * filters by the text left of the cursor, and the popup's activated signal leads to insertEntry.
 * Two free functions move an editor to a line and load or blank its text.
 */
#include "ui/ScriptCompleter.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

TScriptCompleter::TScriptCompleter(QPlainTextEdit *editor) : QCompleter(editor), FEditor(editor) {
  setCaseSensitivity(Qt::CaseInsensitive);
  setCompletionMode(QCompleter::PopupCompletion);
  setWidget(editor);
  editor->installEventFilter(this);
  connect(this, qOverload<const QString &>(&QCompleter::activated), this,
          [this](const QString &entry) { insertEntry(entry); });
}

void TScriptCompleter::SetReference(const QStringList &declarations,
                                    const std::vector<std::pair<QString, int64_t>> &constants,
                                    QPlainTextEdit *reference) {
  QStringList words, lines;
  for (const QString &declaration : declarations) {
    QString word = declaration;
    word.remove(QStringLiteral("function "));
    word.remove(QStringLiteral("procedure "));
    words << word;
    lines << declaration;
  }
  lines << QString() << QString() << QString(74, u'-') << QString() << QString();
  for (const auto &[name, value] : constants) {
    words << name;
    lines << name + QLatin1Char('=') + QString::number(value);
  }
  // QCompleter deletes a previous model whose parent it is, so repeated calls do not pile up
  // models.
  setModel(new QStringListModel(words, this));
  if (reference)
    reference->setPlainText(lines.join(QLatin1Char('\n')));
}

QString TScriptCompleter::EntryName(const QString &entry) {
  qsizetype end = 0;
  // For "Add(a, b: Integer)" the scan stops at the bracket with end = 3 and gives "Add"; an entry
  // starting with another sign comes back whole.
  while (end < entry.size() && (entry[end].isLetterOrNumber() || entry[end] == u'_'))
    ++end;
  return end > 0 ? entry.left(end) : entry;
}

void TScriptCompleter::Complete() {
  if (FEditor->isReadOnly())
    return;
  QTextCursor cursor = FEditor->textCursor();
  cursor.movePosition(QTextCursor::StartOfWord, QTextCursor::KeepAnchor);
  setCompletionPrefix(cursor.selectedText());
  // The prefix has to be set first, as it refilters the rows; the first match is then preselected
  // for Enter.
  popup()->setCurrentIndex(completionModel()->index(0, 0));
  QRect at = FEditor->cursorRect();
  at.setWidth(popup()->sizeHintForColumn(0) + popup()->verticalScrollBar()->sizeHint().width());
  complete(at);
}

void TScriptCompleter::insertEntry(const QString &entry) {
  QTextCursor cursor = FEditor->textCursor();
  // Only the part left of the cursor is replaced: with the cursor after "ab" in "abcd", choosing
  // "abs" leaves "abscd".
  cursor.movePosition(QTextCursor::StartOfWord, QTextCursor::KeepAnchor);
  cursor.insertText(EntryName(entry));
  FEditor->setTextCursor(cursor);
}

bool TScriptCompleter::eventFilter(QObject *watched, QEvent *event) {
  if (watched == FEditor && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::ControlModifier)) {
      Complete();
      return true;
    }
  }
  return QCompleter::eventFilter(watched, event);
}

void ScriptEditorShowLine(QPlainTextEdit *editor, int line) {
  const QTextBlock block = editor->document()->findBlockByNumber(std::max(line, 1) - 1);
  if (!block.isValid())
    return;
  editor->setTextCursor(QTextCursor(block));
  editor->centerCursor();
  editor->setFocus();
}

void ScriptEditorShowSource(QPlainTextEdit *editor, bool hasScript, const QString &source) {
  editor->setPlainText(hasScript ? source : QString());
  editor->setReadOnly(!hasScript);
  // The parent's palette is the source because an earlier call may have left the grey colours in
  // the editor's own.
  const QPalette own = editor->parentWidget() ? editor->parentWidget()->palette() : editor->palette();
  QPalette pal = editor->palette();
  pal.setColor(QPalette::Base, hasScript ? own.color(QPalette::Base) : own.color(QPalette::Window));
  pal.setColor(QPalette::Text, hasScript ? own.color(QPalette::Text) : own.color(QPalette::Disabled, QPalette::Text));
  editor->setPalette(pal);
}
