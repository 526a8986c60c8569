#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <string_view>

class QCompleter;
class QStringListModel;

namespace studio {

class ProjectDocument;

// Colours the placeholders of a template: known ones (a question's name, a
// break, a link) in one colour, unknown ones underlined as mistakes.
class PlaceholderHighlighter : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  explicit PlaceholderHighlighter(QTextDocument* document);
  void setFieldNames(const QStringList& names);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  QStringList m_fields;
};

// The template of the outputs: highlighted placeholders, field names
// completed after "[#", page and screen breaks inserted at the cursor.
class TemplateEditor : public QPlainTextEdit {
  Q_OBJECT
 public:
  TemplateEditor(ProjectDocument& document, QWidget* parent = nullptr);

  void refresh();
  void insertPageBreak();
  void insertScreenBreak();
  // Puts the cursor at the start of a line (1-based) and shows it.
  void goToLine(int line);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void completeField(const QString& name);
  void insertBreak(const QString& label, std::string_view marker);
  void store();

  ProjectDocument& m_document;
  // What the next change of the text is: typing, or a break put in.
  QString m_changeLabel;
  QString m_changeKey;
  PlaceholderHighlighter* m_highlighter;
  QCompleter* m_completer;
  QStringListModel* m_names;
};

}  // namespace studio
