/*
 * Builds the panel for what the wizard says of itself: four groups of widgets, each bound to one
 * manifest object ("/about", "/settings", "/trailer", "/advert") through its own FormBinding. Each
 * widget is attached to one key of its object, together with a caption for the change it makes.
 * refresh updates all four bindings together, and focusItem maps an object name to its binding to
 * focus the widget bound to a key.
 */
#include "studio/shell/about_panel.h"
#include "studio/shell/scrolling_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace studio {

namespace {

// Multi-line edit for an HTML fragment, capped at 100 pixels so the three such edits do not crowd
// the panel; the placeholder shows only while it is empty.
QPlainTextEdit* htmlEdit(const QString& placeholder) {
  auto* edit = new QPlainTextEdit;
  edit->setPlaceholderText(placeholder);
  edit->setMaximumHeight(100);
  return edit;
}

}  // namespace

// Each binding's object is fixed, so its pointer function always returns the same constant
// pointer.
AboutPanel::AboutPanel(ProjectDocument& document, QWidget* parent)
    : QWidget(parent),
      m_about(document, [] { return std::string("/about"); }),
      m_settings(document, [] { return std::string("/settings"); }),
      m_trailer(document, [] { return std::string("/trailer"); }),
      m_advert(document, [] { return std::string("/advert"); }) {
  auto* inner = new QWidget;
  auto* layout = new QVBoxLayout(inner);

  auto* about = new QGroupBox(tr("About dialog"));
  auto* aboutForm = new QFormLayout(about);
  auto* author = new QLineEdit;
  author->setObjectName("aboutAuthor");
  m_about.text(author, "authorName", tr("Change author"));
  aboutForm->addRow(tr("&Author:"), author);
  auto* description = htmlEdit(tr("What the wizard does"));
  m_about.text(description, "description", tr("Change description"));
  aboutForm->addRow(tr("&Description:"), description);
  auto* linkText = new QLineEdit;
  m_about.text(linkText, "linkText", tr("Change link text"));
  aboutForm->addRow(tr("Link &text:"), linkText);
  auto* linkUrl = new QLineEdit;
  m_about.text(linkUrl, "linkUrl", tr("Change link address"));
  aboutForm->addRow(tr("Link a&ddress:"), linkUrl);
  layout->addWidget(about);

  auto* page = new QGroupBox(tr("Header and footer"));
  auto* pageForm = new QFormLayout(page);
  auto* header = htmlEdit(tr("HTML above the questions"));
  m_settings.text(header, "headerHtml", tr("Change header"));
  pageForm->addRow(tr("&Header:"), header);
  auto* footer = htmlEdit(tr("HTML below the questions"));
  m_settings.text(footer, "footerHtml", tr("Change footer"));
  pageForm->addRow(tr("&Footer:"), footer);
  auto* custom = new QCheckBox(tr("Show a custom text after the footer"));
  // The checkbox and the custom text both edit "/trailer" and share one change caption.
  m_trailer.flag(custom, "customTextEnabled", tr("Change custom text"));
  pageForm->addRow(QString(), custom);
  auto* customText = new QLineEdit;
  m_trailer.text(customText, "customText", tr("Change custom text"));
  pageForm->addRow(tr("&Custom text:"), customText);
  layout->addWidget(page);

  auto* advert = new QGroupBox(tr("Advert window"));
  auto* advertForm = new QFormLayout(advert);
  auto* width = new QSpinBox;
  auto* height = new QSpinBox;
  // Both advert sizes share the range 0 to 4000.
  for (QSpinBox* box : {width, height})
    box->setRange(0, 4000);
  m_advert.number(width, "panelWidth", tr("Change advert width"), 468);
  m_advert.number(height, "panelHeight", tr("Change advert height"), 60);
  advertForm->addRow(tr("Panel &width:"), width);
  advertForm->addRow(tr("Panel hei&ght:"), height);
  auto* start = new QSpinBox;
  start->setRange(0, 1000);
  m_advert.number(start, "startIndex", tr("Change first advert"), 0);
  advertForm->addRow(tr("&First advert:"), start);
  auto* online = new QCheckBox(tr("Update the adverts online"));
  m_advert.flag(online, "onlineUpdate", tr("Change online update"));
  advertForm->addRow(QString(), online);
  auto* url = new QLineEdit;
  m_advert.text(url, "onlineUrl", tr("Change update address"));
  advertForm->addRow(tr("&Update address:"), url);
  layout->addWidget(advert);
  layout->addStretch();

  // The groups and the final stretch are laid out on inner, not on the panel itself;
  // placeScrolling receives both.
  placeScrolling(this, inner);
}

// The panel keeps no values of its own; refreshing the four bindings is the whole update.
void AboutPanel::refresh() {
  m_about.refresh();
  m_settings.refresh();
  m_trailer.refresh();
  m_advert.refresh();
}

void AboutPanel::focusItem(const std::string& object, const std::string& key) {
  // Any object name other than "about", "trailer" or "advert" falls to the settings binding; for
  // example, a finding on "settings" with key "footerHtml" focuses the footer edit.
  FormBinding* binding = object == "about"     ? &m_about
                         : object == "trailer" ? &m_trailer
                         : object == "advert"  ? &m_advert
                                               : &m_settings;
  // A key the binding has no widget for focuses nothing.
  if (QWidget* w = binding->widgetFor(key)) w->setFocus(Qt::OtherFocusReason);
}

}  // namespace studio
