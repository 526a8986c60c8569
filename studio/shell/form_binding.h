#pragma once

#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "studio/shell/project_document.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QWidget;

namespace studio {

// Ties form widgets to places in the manifest: an edit in a widget becomes
// an undoable edit of the wizard, and refresh() shows the wizard's values
// (after an undo, say) without announcing them as edits. A widget is only
// written when its value differs, so the cursor of the one being typed in
// stays where it is.
class FormBinding {
 public:
  // Where the bound object is now ("/settings", "/fields/3"); a form for
  // the selected question follows the selection.
  using Place = std::function<std::string()>;

  FormBinding(ProjectDocument& document, Place place);

  // A text given inline as "key" or in the file "keyFile".
  void text(QLineEdit* edit, const std::string& key, const QString& label);
  void text(QPlainTextEdit* edit, const std::string& key, const QString& label);
  void flag(QCheckBox* box, const std::string& key, const QString& label, bool fallback = false);
  void number(QSpinBox* box, const std::string& key, const QString& label, int fallback);

  void refresh();
  // The widget bound to `key`, for a finding about it; nullptr when none.
  QWidget* widgetFor(const std::string& key) const;

 private:
  QString textOf(const std::string& key) const;
  // Makes a text widget read-only where an edit would change bytes of its
  // text that the edit did not touch.
  void guard(QWidget* widget, const std::string& key);
  void setText(const std::string& key, const QString& text, const QString& label);

  ProjectDocument& m_document;
  Place m_place;
  std::vector<std::function<void()>> m_refreshers;
  std::map<std::string, QWidget*> m_widgets;
};

// Text as the editors show it: from the manifest's UTF-8 or, for a file,
// the program's code page, with lines ending in "\n".
QString shownText(const std::string& bytes, bool inFile);
// The bytes of an edited text, its lines ending in "\r\n" again where the
// text it replaces ended them so.
std::string storedText(const QString& text, bool inFile, const std::string& replaced);
// Whether a text comes back byte for byte from the editors (`oneLine`: a
// one-line field): one with characters outside the code page, mixed line
// ends or characters the widgets change does not, and is shown read-only so
// that an edit elsewhere in it cannot change them.
bool editableText(const std::string& bytes, bool inFile, bool oneLine);

}  // namespace studio
