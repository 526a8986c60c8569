/*
 * Binds widgets to manifest values through the document. Each widget's change signal becomes one
 * undoable edit, and each binding also registers a refresher that refresh() runs to copy the
 * project's value back into the widget with its signals blocked. After every edit the stored value
 * is read back and compared with what the widget asked for; a mismatch calls refuse(). Text passes
 * through shownText and storedText, and guard makes a text widget read-only where that round trip
 * would not give back the same bytes.
 */
#include "studio/shell/form_binding.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include "platform/qt/code_page.h"
#include "studio/project/project_edits.h"
#include "studio/shell/messages.h"

namespace studio {

// For example, the file bytes "a\r\nb" show as "a\nb".
QString shownText(const std::string& bytes, bool inFile) {
  QString text = inFile ? platform::fromAnsi(bytes) : QString::fromStdString(bytes);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return text;
}

std::string storedText(const QString& text, bool inFile, const std::string& replaced) {
  QString lines = text;
  // Line ends follow the text being replaced: if it held any "\r\n", every "\n" becomes "\r\n", so
  // "a\nb" replacing "x\r\ny" is stored as "a\r\nb"; otherwise "\n" is kept.
  if (replaced.find("\r\n") != std::string::npos)
    lines.replace(QLatin1String("\n"), QLatin1String("\r\n"));
  return inFile ? platform::toAnsi(lines) : lines.toStdString();
}

bool editableText(const std::string& bytes, bool inFile, bool oneLine) {
  const QString shown = shownText(bytes, inFile);
  // The round trip catches mixed line ends: "a\r\nb\nc" shows as "a\nb\nc" and comes back as
  // "a\r\nb\r\nc", which differs from the bytes it started from.
  if (storedText(shown, inFile, bytes) != bytes) return false;
  // What the text widgets give back differs from what they were given:
  // a no-break space comes back as a space, Unicode line and paragraph
  // separators and a lone carriage return as a line break; a one-line field
  // holds no line break at all.
  for (const QChar c : shown)
    if (c == QChar(0x00A0) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
        c == QLatin1Char('\r') || (oneLine && c == QLatin1Char('\n')))
      return false;
  return true;
}

FormBinding::FormBinding(ProjectDocument& document, Place place)
    : m_document(document), m_place(std::move(place)) {}

QString FormBinding::textOf(const std::string& key) const {
  const WizardProject& project = m_document.project();
  return shownText(textValue(project, m_place(), key), textInFile(project, m_place(), key));
}

void FormBinding::setText(const std::string& key, const QString& text, const QString& label) {
  const std::string place = m_place();
  // Text and number edits pass their place and key as the second argument; flag toggles and file
  // removals pass none. The place is read once, so the edit and that name agree.
  m_document.edit(label, QString::fromStdString(place + "/" + key), [&](WizardProject& project) {
    setTextValue(project, place, key,
                 storedText(text, textInFile(project, place, key), textValue(project, place, key)));
  });
  // The stored text is read back through the same conversion; if it does not show as what was
  // typed, for example when the edit was not applied, refuse() is called.
  if (textOf(key) != text) m_document.refuse();
}

void FormBinding::guard(QWidget* widget, const std::string& key) {
  const WizardProject& project = m_document.project();
  const bool editable =
      editableText(textValue(project, m_place(), key), textInFile(project, m_place(), key),
                   qobject_cast<QLineEdit*>(widget) != nullptr);
  if (auto* line = qobject_cast<QLineEdit*>(widget)) line->setReadOnly(!editable);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) plain->setReadOnly(!editable);
  widget->setToolTip(editable ? QString() : QObject::tr(messages::kNotEditable));
}

void FormBinding::text(QLineEdit* edit, const std::string& key, const QString& label) {
  m_widgets[key] = edit;
  // textEdited fires only for the user's edits, not for setText, so a refresh that writes the
  // widget makes no edit.
  QObject::connect(edit, &QLineEdit::textEdited, edit,
                   [this, key, label](const QString& text) { setText(key, text, label); });
  m_refreshers.push_back([this, edit, key] {
    guard(edit, key);
    const QString value = textOf(key);
    if (edit->text() == value) return;
    const QSignalBlocker quiet(edit);
    edit->setText(value);
  });
}

void FormBinding::text(QPlainTextEdit* edit, const std::string& key, const QString& label) {
  m_widgets[key] = edit;
  // Unlike textEdited, textChanged also fires on setPlainText, which is why the refresher blocks
  // signals before writing.
  QObject::connect(edit, &QPlainTextEdit::textChanged, edit,
                   [this, edit, key, label] { setText(key, edit->toPlainText(), label); });
  m_refreshers.push_back([this, edit, key] {
    guard(edit, key);
    const QString value = textOf(key);
    if (edit->toPlainText() == value) return;
    const QSignalBlocker quiet(edit);
    edit->setPlainText(value);
  });
}

void FormBinding::flag(QCheckBox* box, const std::string& key, const QString& label,
                       bool fallback) {
  m_widgets[key] = box;
  QObject::connect(box, &QCheckBox::toggled, box, [this, key, label, fallback](bool on) {
    const std::string place = m_place();
    m_document.edit(label, {}, [&](WizardProject& p) { setValueAt(p, place + "/" + key, on); });
    // The value is read back with the fallback standing in for a missing key; if it is not `on`,
    // the edit is refused.
    if (valueAt(m_document.project(), place + "/" + key, fallback).get<bool>() != on)
      m_document.refuse();
  });
  m_refreshers.push_back([this, box, key, fallback] {
    const bool on = valueAt(m_document.project(), m_place() + "/" + key, fallback).get<bool>();
    const QSignalBlocker quiet(box);
    box->setChecked(on);
  });
}

void FormBinding::number(QSpinBox* box, const std::string& key, const QString& label,
                         int fallback) {
  m_widgets[key] = box;
  QObject::connect(box, &QSpinBox::valueChanged, box, [this, key, label](int value) {
    const std::string place = m_place();
    m_document.edit(label, QString::fromStdString(place + "/" + key),
                    [&](WizardProject& p) { setValueAt(p, place + "/" + key, value); });
    // The read-back compares against an empty Json as the default, so a missing value never counts
    // as the value asked for.
    if (valueAt(m_document.project(), place + "/" + key, Json()) != Json(value))
      m_document.refuse();
  });
  m_refreshers.push_back([this, box, key, fallback] {
    const Json value = valueAt(m_document.project(), m_place() + "/" + key, fallback);
    // A stored value that is not an integer, such as 2.5 or "3", shows as the fallback.
    const int shown = value.is_number_integer() ? value.get<int>() : fallback;
    if (box->value() == shown) return;
    const QSignalBlocker quiet(box);
    box->setValue(shown);
  });
}

void FormBinding::refresh() {
  for (const auto& refresher : m_refreshers)
    refresher();
}

QWidget* FormBinding::widgetFor(const std::string& key) const {
  const auto it = m_widgets.find(key);
  return it == m_widgets.end() ? nullptr : it->second;
}

}  // namespace studio
