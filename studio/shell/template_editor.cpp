/*
 * Keeps a project's template text in step with a plain-text widget, in both directions. Each
 * change of the widget's text goes through store, which makes it a labelled, keyed edit of the
 * project document and calls the document's refuse when the project does not then show exactly the
 * widget's text. refresh runs the other way: it pulls the field names, the editability and the
 * text from the project with the widget's signals blocked, so nothing it does counts as an edit.
 * The highlighter colours each [#...#] token by whether it is a field name, a marker word or
 * unknown. The completer offers field names while the cursor sits after an unclosed "[#".
 */
#include "studio/shell/template_editor.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QTextBlock>

#include "quillstep/output/expansion.h"
#include "studio/project/project_edits.h"
#include "studio/shell/form_binding.h"
#include "studio/shell/messages.h"
#include "studio/shell/project_document.h"

namespace studio {

namespace {

// The tokens that are known without being field names are the two break words, link1, and anything
// starting with __brandable. The highlighter gives them the marker colour rather than the mistake
// colour.
bool isMarkerWord(const QString& token) {
  return token == QLatin1String("pagebreak") || token == QLatin1String("screenbreak") ||
         token == QLatin1String("link1") || token.startsWith(QLatin1String("__brandable"));
}

QString shownTemplate(const WizardProject& project);

}  // namespace

PlaceholderHighlighter::PlaceholderHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document) {}

void PlaceholderHighlighter::setFieldNames(const QStringList& names) {
  if (names == m_fields) return;
  m_fields = names;
  rehighlight();
}

void PlaceholderHighlighter::highlightBlock(const QString& text) {
  // Matches "[#", then a run free of "[", "]" and "#", then "#]", and capture 1 is the token. So
  // "[#age#]" yields "age", while "[#a#b#]" matches nothing at all. The pattern is static, so it
  // is compiled once.
  static const QRegularExpression placeholder(QStringLiteral("\\[#([^\\[\\]#]*)#\\]"));
  QTextCharFormat known;
  known.setForeground(QColor(0x1a, 0x5f, 0xb4));
  known.setFontWeight(QFont::Bold);
  QTextCharFormat marker = known;
  marker.setForeground(QColor(0x61, 0x35, 0x83));
  QTextCharFormat unknown;
  unknown.setForeground(QColor(0xa5, 0x1d, 0x2d));
  unknown.setUnderlineStyle(QTextCharFormat::WaveUnderline);
  unknown.setUnderlineColor(Qt::red);
  unknown.setToolTip(tr("No question has this name"));
  // Each match is coloured on its own. The field check comes first, so a question named like a
  // marker word gets the known colour.
  for (auto it = placeholder.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const QString token = match.captured(1);
    const QTextCharFormat& format =
        m_fields.contains(token) ? known : (isMarkerWord(token) ? marker : unknown);
    setFormat(static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedLength()),
              format);
  }
}

TemplateEditor::TemplateEditor(ProjectDocument& document, QWidget* parent)
    : QPlainTextEdit(parent),
      m_document(document),
      m_highlighter(new PlaceholderHighlighter(this->document())),
      m_completer(new QCompleter(this)),
      m_names(new QStringListModel(this)) {
  setObjectName("templateEditor");
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setLineWrapMode(QPlainTextEdit::NoWrap);
  m_completer->setModel(m_names);
  // The completer is attached to this plain-text widget rather than to a line edit, so
  // keyPressEvent has to drive it by hand: it sets the prefix and opens or hides the popup.
  m_completer->setWidget(this);
  m_completer->setCompletionMode(QCompleter::PopupCompletion);
  m_completer->setCaseSensitivity(Qt::CaseInsensitive);
  connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this,
          &TemplateEditor::completeField);
  // Every text change reaches store, including ones made by code such as insertPlainText. refresh
  // blocks signals so that its own setPlainText stays out.
  connect(this, &QPlainTextEdit::textChanged, this, &TemplateEditor::store);
}

namespace {

QString shownTemplate(const WizardProject& project) {
  return shownText(recipeText(project), recipeInFile(project));
}

}  // namespace

void TemplateEditor::store() {
  const QString shown = toPlainText();
  // A label and key set by insertBreak apply to this one change only. They are cleared before the
  // edit runs, so any later change falls back to the plain template label and key.
  const QString label = m_changeLabel.isEmpty() ? tr("Edit template") : m_changeLabel;
  const QString key = m_changeKey.isEmpty() ? QStringLiteral("template") : m_changeKey;
  m_changeLabel.clear();
  m_changeKey.clear();
  m_document.edit(label, key, [&](WizardProject& p) {
    // An unchanged text keeps its bytes as they were; a text whose lines
    // ended in "\r\n" keeps ending them so.
    if (shownTemplate(p) == shown) return;
    setRecipeText(p, storedText(shown, recipeInFile(p), recipeText(p)));
  });
  // The project is read back after the edit. If it does not show exactly what the widget holds,
  // the edit did not take as typed, and the document's refuse is called.
  if (shownTemplate(m_document.project()) != shown) m_document.refuse();
}

void TemplateEditor::refresh() {
  // Colouring changes the document's formats, which it announces as a
  // change of its text: nothing of this is the author's edit.
  const QSignalBlocker quiet(this);
  const WizardProject& project = m_document.project();
  QStringList names;
  for (const std::string& name : fieldNames(project))
    names << QString::fromStdString(name);
  m_highlighter->setFieldNames(names);
  m_names->setStringList(names);
  // A read-only editor still shows and colours the template. Only typing and break insertion are
  // stopped, because insertBreak checks isReadOnly.
  const bool editable = editableText(recipeText(project), recipeInFile(project), false);
  setReadOnly(!editable);
  setToolTip(editable ? QString() : tr(messages::kNotEditable));
  const QString text = shownTemplate(project);
  // When the text is equal, the cursor, the scroll position and the widget's content are left
  // untouched. Only the names, the colouring and the editability are updated.
  if (text == toPlainText()) return;
  // An undo puts back the text; the view stays where it was.
  const int scroll = verticalScrollBar()->value();
  const int position = textCursor().position();
  setPlainText(text);
  QTextCursor cursor = textCursor();
  // The old position is clamped to the new length. A cursor at 120 in a text undone to 80
  // characters lands at 80.
  cursor.setPosition(std::min(position, static_cast<int>(text.size())));
  setTextCursor(cursor);
  verticalScrollBar()->setValue(scroll);
}

void TemplateEditor::insertPageBreak() {
  insertBreak(tr("Insert page break"), quillstep::kPageBreak);
}

void TemplateEditor::insertScreenBreak() {
  insertBreak(tr("Insert screen break"), quillstep::kScreenBreak);
}

void TemplateEditor::insertBreak(const QString& label, std::string_view marker) {
  if (isReadOnly()) return;
  // A break is a step of its own, never merged with the typing around it.
  m_changeLabel = label;
  m_changeKey = QStringLiteral("template-break");
  // insertPlainText fires textChanged, which runs store with the label and key just set.
  insertPlainText(QString::fromLatin1(marker.data(), static_cast<qsizetype>(marker.size())));
}

void TemplateEditor::goToLine(int line) {
  const QTextBlock block = document()->findBlockByNumber(std::max(line, 1) - 1);
  if (!block.isValid()) return;
  setTextCursor(QTextCursor(block));
  centerCursor();
  setFocus(Qt::OtherFocusReason);
}

void TemplateEditor::keyPressEvent(QKeyEvent* event) {
  // While the popup shows, these keys are left to the completer. Passing them on would put a
  // newline or tab into the text.
  if (m_completer->popup()->isVisible()) {
    switch (event->key()) {
      case Qt::Key_Enter:
      case Qt::Key_Return:
      case Qt::Key_Escape:
      case Qt::Key_Tab:
        event->ignore();  // the popup takes them
        return;
      default:
        break;
    }
  }
  // The key is applied first, so the text examined below already holds the character just typed.
  QPlainTextEdit::keyPressEvent(event);

  // What stands between the last "[#" before the cursor and the cursor, if
  // that is still the start of a placeholder.
  QTextCursor cursor = textCursor();
  const QString line = cursor.block().text().left(cursor.positionInBlock());
  const qsizetype open = line.lastIndexOf(QLatin1String("[#"));
  const QString typed = open < 0 ? QString() : line.mid(open + 2);
  // A "#", "]" or space after the last "[#" means that placeholder is closed or abandoned, and
  // with no field names there is nothing to offer. So "Hi [#na" gives the prefix "na" and shows
  // the popup, while "[#name#] x" hides it.
  if (open < 0 || typed.contains(QLatin1Char('#')) || typed.contains(QLatin1Char(']')) ||
      typed.contains(QLatin1Char(' ')) || m_names->rowCount() == 0) {
    m_completer->popup()->hide();
    return;
  }
  // The first row is selected again only when the prefix changes. A row chosen with the arrow keys
  // therefore survives keys that leave the prefix as it was.
  if (typed != m_completer->completionPrefix()) {
    m_completer->setCompletionPrefix(typed);
    m_completer->popup()->setCurrentIndex(m_completer->completionModel()->index(0, 0));
  }
  QRect at = cursorRect();
  // The popup is made as wide as its widest name plus its scroll bar.
  at.setWidth(m_completer->popup()->sizeHintForColumn(0) +
              m_completer->popup()->verticalScrollBar()->sizeHint().width());
  m_completer->complete(at);
}

void TemplateEditor::completeField(const QString& name) {
  QTextCursor cursor = textCursor();
  const QString line = cursor.block().text().left(cursor.positionInBlock());
  const qsizetype open = line.lastIndexOf(QLatin1String("[#"));
  if (open < 0) return;
  // This selects back from the cursor to just after "[#". For the line "Hi [#na" the opening is at
  // 3, so 7 - 3 - 2 = 2 characters ("na") are replaced by the chosen name.
  cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor,
                      static_cast<int>(line.size() - open - 2));
  // The closing "#]" comes along unless it is there already.
  const QString after = cursor.block().text().mid(textCursor().positionInBlock());
  // The text after the cursor is taken from the widget's own cursor, which has not moved. So
  // "[#na|#]" becomes "[#name#]" without a doubled closing.
  cursor.insertText(after.startsWith(QLatin1String("#]")) ? name : name + QLatin1String("#]"));
  setTextCursor(cursor);
}

}  // namespace studio
