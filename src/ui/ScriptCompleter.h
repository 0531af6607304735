#pragma once
// The completion list and the reference text of both script editors (the LED effects' and the
// extra functions'). The list offers the host's routines (their declarations without the leading
// "function " or "procedure ") and its constants; Ctrl+Space opens it for the word at the
// cursor, and a chosen entry replaces that word with the entry's name.
//
// Beside it, two routines both editors share: showing a line of a compile message, and the grey,
// read-only editor shown while no script is chosen.

#include <QCompleter>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

class QPlainTextEdit;

class TScriptCompleter : public QCompleter {
public:
  // Completes in editor (the completer is the editor's child).
  explicit TScriptCompleter(QPlainTextEdit *editor);

  // The entries, and the reference text into reference (when given): each declaration as a line,
  // two empty lines, a line of 74 "-", two empty lines, then NAME=value per constant.
  void SetReference(const QStringList &declarations, const std::vector<std::pair<QString, int64_t>> &constants,
                    QPlainTextEdit *reference);
  // Opens the list for the word left of the cursor.
  void Complete();
  // The word a chosen entry puts into the code: its leading name.
  static QString EntryName(const QString &entry);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void insertEntry(const QString &entry);
  QPlainTextEdit *FEditor;
};

// Moves the cursor to line (from 1; below 1 counts as 1), centres it and focuses the editor;
// nothing for a line the text does not have.
void ScriptEditorShowLine(QPlainTextEdit *editor, int line);
// Shows source, white and editable, or (without a script) an empty, grey, read-only editor.
void ScriptEditorShowSource(QPlainTextEdit *editor, bool hasScript, const QString &source);
