/*
 * Builds the settings form and ties most widgets to the project through two FormBindings, one on
 * /settings and one on /settings/buttonCaptions, so each change is an undoable edit. The output
 * button boxes and the colour picker edit the project directly instead, then read it back and call
 * refuse when the value did not land, which makes the document announce a change so the forms show
 * the project as it is. refresh brings the bindings and the boxes back to the project.
 */
#include "studio/shell/settings_panel.h"
#include "studio/shell/scrolling_form.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "quillstep/package/output_buttons.h"
#include "studio/project/project_edits.h"

namespace studio {

namespace {

// One checkbox of the form: key names the setting under /settings and label is its text before
// translation.
struct FlagSetting {
  const char* key;
  const char* label;
};

constexpr FlagSetting kFlags[] = {
    {"maximizable", "Window can be maximised"},
    {"fieldPerStep", "One question per step"},
    {"simpleMode", "Simple mode (the template itself is the pages)"},
    {"headerEnabled", "Show the header"},
    {"footerEnabled", "Show the footer"},
    {"adsEnabled", "Show the advert"},
    {"adAtStart", "Advert at start"},
    {"adAtClose", "Advert at close"},
    {"builderMenuItem", "Builder item in the menu"},
    {"builderLink", "Builder link in the footer"},
};

}  // namespace

SettingsPanel::SettingsPanel(ProjectDocument& document, QWidget* parent)
    : QWidget(parent),
      m_document(document),
      m_settings(document, [] { return std::string("/settings"); }),
      m_captions(document, [] { return std::string("/settings/buttonCaptions"); }) {
  auto* inner = new QWidget;
  auto* form = new QFormLayout(inner);

  auto* title = new QLineEdit;
  title->setObjectName("settingTitle");
  m_settings.text(title, "title", tr("Change title"));
  form->addRow(tr("&Title:"), title);

  auto* width = new QSpinBox;
  auto* height = new QSpinBox;
  for (QSpinBox* box : {width, height}) {
    box->setRange(100, 8000);
    box->setSuffix(tr(" px"));
  }
  m_settings.number(width, "windowWidth", tr("Change window width"), 640);
  m_settings.number(height, "windowHeight", tr("Change window height"), 480);
  auto* size = new QHBoxLayout;
  size->addWidget(width);
  size->addWidget(new QLabel(tr("by")));
  size->addWidget(height);
  size->addStretch();
  auto* sizeLabel = new QLabel(tr("Window &size:"));
  // The buddy lets the label's mnemonic move focus to the width box.
  sizeLabel->setBuddy(width);
  form->addRow(sizeLabel, size);

  for (const FlagSetting& f : kFlags) {
    auto* box = new QCheckBox(tr(f.label));
    box->setObjectName(QString("setting_") + f.key);
    m_settings.flag(box, f.key, tr("Change \"%1\"").arg(tr(f.label)));
    form->addRow(QString(), box);
  }

  addColour(form, "textColor", tr("Te&xt colour:"));
  addColour(form, "backgroundColor", tr("&Background colour:"));

  auto* next = new QLineEdit;
  next->setPlaceholderText("Next >");
  m_settings.text(next, "nextCaption", tr("Change Next caption"));
  form->addRow(tr("&Next caption:"), next);
  auto* back = new QLineEdit;
  back->setPlaceholderText("< Back");
  m_settings.text(back, "backCaption", tr("Change Back caption"));
  form->addRow(tr("B&ack caption:"), back);

  auto* outputs = new QGroupBox(tr("Output buttons"));
  auto* grid = new QGridLayout(outputs);
  for (const quillstep::OutputButton& button : quillstep::kOutputButtons) {
    // slot places the box both in m_outputButtons, which has room for nine, and on the grid's row,
    // with its caption field in the next column.
    const auto slot = static_cast<std::size_t>(button.slot);
    auto* box = new QCheckBox(QString::fromUtf8(
        button.defaultCaption.data(), static_cast<qsizetype>(button.defaultCaption.size())));
    box->setObjectName(
        QString("output_") +
        QString::fromLatin1(button.name.data(), static_cast<qsizetype>(button.name.size())));
    m_outputButtons[slot] = box;
    // The button's bit is copied into the lambda when it is made, so each box sets or clears only
    // its own bit of the mask, leaving the others as they were.
    connect(box, &QCheckBox::toggled, this, [this, bit = button.bit()](bool on) {
      m_document.edit(on ? tr("Add output button") : tr("Remove output button"), {},
                      [&](WizardProject& p) {
                        const std::uint32_t bits = outputButtonBits(p);
                        setOutputButtonBits(p, on ? bits | bit : bits & ~bit);
                      });
      // When the project's bit still differs from the box, the edit did not land; refuse announces
      // a change, so refresh sets the box back to the project, and the user is told.
      if (((outputButtonBits(m_document.project()) & bit) != 0) != on) m_document.refuse();
    });
    auto* caption = new QLineEdit;
    caption->setPlaceholderText(box->text());
    // Captions are keyed by the button's name under /settings/buttonCaptions.
    m_captions.text(caption, std::string(button.name), tr("Change button caption"));
    grid->addWidget(box, button.slot, 0);
    grid->addWidget(caption, button.slot, 1);
  }
  form->addRow(outputs);

  auto* output = new QPlainTextEdit;
  output->setPlaceholderText(tr("HTML shown above the output buttons"));
  output->setMaximumHeight(90);
  m_settings.text(output, "outputPageHtml", tr("Change output page text"));
  form->addRow(tr("&Output page:"), output);

  placeScrolling(this, inner);
}

void SettingsPanel::addColour(QFormLayout* form, const std::string& key, const QString& label) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::fromStdString("setting_" + key));
  edit->setPlaceholderText(tr("six hex digits, like ff0000"));
  // The typed text is bound like any other setting; the Choose button is only a second way to set
  // the same key.
  m_settings.text(edit, key, tr("Change colour"));
  auto* pick = new QPushButton(tr("Choose..."));
  connect(pick, &QPushButton::clicked, this, [this, key] { pickColour(key); });
  auto* row = new QHBoxLayout;
  row->addWidget(edit);
  row->addWidget(pick);
  auto* caption = new QLabel(label);
  caption->setBuddy(edit);
  form->addRow(caption, row);
}

void SettingsPanel::pickColour(const std::string& key) {
  QString current = QString::fromStdString(textValue(m_document.project(), "/settings", key));
  // QColor reads hex only after a "#": a stored "ff0000" reaches the dialog as "#ff0000".
  if (!current.isEmpty() && !current.startsWith(QLatin1Char('#')))
    current.prepend(QLatin1Char('#'));
  const QColor chosen = QColorDialog::getColor(QColor(current), this, tr("Choose a colour"));
  // A cancelled dialog gives an invalid colour and changes nothing.
  if (!chosen.isValid()) return;
  // The pages put their own "#" in front; the manifest keeps the author's
  // way of writing a colour, and a picked one goes in as HTML writes it.
  const std::string value = chosen.name().toStdString();
  // QColor::name gives "#" and six lower-case hex digits, such as "#ff0000".
  m_document.edit(tr("Change colour"), {},
                  [&](WizardProject& p) { setTextValue(p, "/settings", key, value); });
  // As with the output buttons, a value the project did not take calls refuse, so the text field
  // shows the project again and the user is told.
  if (textValue(m_document.project(), "/settings", key) != value) m_document.refuse();
}

void SettingsPanel::refresh() {
  m_settings.refresh();
  m_captions.refresh();
  const std::uint32_t bits = outputButtonBits(m_document.project());
  for (const quillstep::OutputButton& button : quillstep::kOutputButtons) {
    QCheckBox* box = m_outputButtons[static_cast<std::size_t>(button.slot)];
    // Blocked so that setting a box to the project's state starts no edit.
    const QSignalBlocker quiet(box);
    box->setChecked((bits & button.bit()) != 0);
  }
}

void SettingsPanel::focusSetting(const std::string& key) {
  // A key with no bound widget is ignored.
  if (QWidget* w = m_settings.widgetFor(key)) w->setFocus(Qt::OtherFocusReason);
}

}  // namespace studio
