/*
 * Shows the wizard's questions as a list beside a form for the selected one, and turns each user
 * action into a ProjectDocument::edit. m_current is the selected index, -1 when there is none. The
 * handlers change the document first, then set m_current and call refresh, which rebuilds list and
 * form from the project. While refresh writes into the widgets it raises m_refreshing and blocks
 * their signals, so filling them in never comes back as an edit or a new selection.
 */
#include "studio/shell/questions_panel.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include "studio/project/project_edits.h"

namespace studio {

// The field binding's path follows m_current and never holds a negative index: with no question it
// names /fields/0, while refresh disables the form.
QuestionsPanel::QuestionsPanel(ProjectDocument& document, QWidget* parent)
    : QWidget(parent),
      m_document(document),
      m_list(new QListWidget),
      m_form(new QWidget),
      m_field(document, [this] { return "/fields/" + std::to_string(std::max(m_current, 0)); }),
      m_image(new QComboBox),
      m_remove(new QPushButton(tr("&Remove"))) {
  m_list->setObjectName("questionList");
  m_list->setDragDropMode(QAbstractItemView::InternalMove);
  m_list->setDefaultDropAction(Qt::MoveAction);
  connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
    // refresh moves the list's row itself, so a row it sets is not a user's choice; a row that is
    // already current needs no second refresh.
    if (m_refreshing || row == m_current) return;
    m_current = row;
    refresh();
    emit questionSelected(row);
  });
  connect(m_list->model(), &QAbstractItemModel::rowsMoved, this,
          [this](const QModelIndex&, int start, int, const QModelIndex&, int row) {
            // Qt gives the destination as the row the item is put before, counted before it leaves
            // its place, so a move down lands one higher: dragging row 1 to before row 4 gives 4,
            // and the question ends at index 3.
            if (!m_refreshing) rowsDragged(start, row > start ? row - 1 : row);
          });

  auto* add = new QPushButton(tr("&Add"));
  add->setObjectName("addQuestion");
  m_remove->setObjectName("removeQuestion");
  auto* up = new QPushButton(tr("&Up"));
  auto* down = new QPushButton(tr("Do&wn"));
  connect(add, &QPushButton::clicked, this, &QuestionsPanel::addQuestion);
  connect(m_remove, &QPushButton::clicked, this, &QuestionsPanel::removeQuestion);
  connect(up, &QPushButton::clicked, this, [this] { moveQuestion(-1); });
  connect(down, &QPushButton::clicked, this, [this] { moveQuestion(1); });
  auto* moveUp = new QAction(tr("Move question up"), m_list);
  moveUp->setShortcut(Qt::CTRL | Qt::Key_Up);
  // These keys act only while the list has focus, so Ctrl+Up or Delete typed in the name or the
  // prompt stays with the text.
  moveUp->setShortcutContext(Qt::WidgetShortcut);
  connect(moveUp, &QAction::triggered, this, [this] { moveQuestion(-1); });
  auto* moveDown = new QAction(tr("Move question down"), m_list);
  moveDown->setShortcut(Qt::CTRL | Qt::Key_Down);
  moveDown->setShortcutContext(Qt::WidgetShortcut);
  connect(moveDown, &QAction::triggered, this, [this] { moveQuestion(1); });
  auto* remove = new QAction(tr("Remove question"), m_list);
  remove->setShortcut(QKeySequence::Delete);
  remove->setShortcutContext(Qt::WidgetShortcut);
  connect(remove, &QAction::triggered, this, &QuestionsPanel::removeQuestion);
  m_list->addActions({moveUp, moveDown, remove});

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {add, m_remove, up, down})
    buttons->addWidget(b);
  auto* left = new QWidget;
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(m_list);
  leftLayout->addLayout(buttons);

  auto* form = new QFormLayout(m_form);
  auto* name = new QLineEdit;
  name->setObjectName("questionName");
  m_field.text(name, "name", tr("Rename question"));
  form->addRow(tr("&Name:"), name);
  auto* prompt = new QPlainTextEdit;
  prompt->setObjectName("questionPrompt");
  m_field.text(prompt, "prompt", tr("Change prompt"));
  form->addRow(tr("&Prompt (HTML):"), prompt);
  auto* flagBox = new QWidget;
  auto* flagLayout = new QVBoxLayout(flagBox);
  flagLayout->setContentsMargins(0, 0, 0, 0);
  for (const std::string& flag : fieldFlagNames()) {
    auto* box = new QCheckBox(QString::fromStdString(flag));
    box->setObjectName(QString::fromStdString("flag_" + flag));
    m_flags[flag] = box;
    connect(box, &QCheckBox::toggled, this, [this, flag](bool on) {
      // With no question selected there is no flag to change; refresh sets the boxes with their
      // signals blocked, so it brings no edit here.
      if (m_current < 0) return;
      const auto index = static_cast<std::size_t>(m_current);
      // An empty merge key makes each toggle its own undo step, and a toggle that leaves the flag
      // as it was leaves no step.
      m_document.edit(tr("Change flag %1").arg(QString::fromStdString(flag)), {},
                      [&](WizardProject& p) { setFieldFlag(p, index, flag, on); });
    });
    flagLayout->addWidget(box);
  }
  form->addRow(tr("Flags:"), flagBox);
  m_image->setObjectName("questionImage");
  connect(m_image, &QComboBox::currentIndexChanged, this, &QuestionsPanel::imageChosen);
  form->addRow(tr("&Image:"), m_image);
  auto* link = new QLineEdit;
  link->setPlaceholderText(tr("address the image opens (flag imageLinked)"));
  m_field.text(link, "imageLink", tr("Change image link"));
  form->addRow(tr("Image &link:"), link);
  auto* breaks = new QSpinBox;
  breaks->setRange(0, 100);
  m_field.number(breaks, "extraBreaks", tr("Change extra breaks"), 0);
  form->addRow(tr("&Extra breaks:"), breaks);

  auto* split = new QSplitter(Qt::Vertical);
  split->setObjectName("questionsSplitter");
  split->addWidget(left);
  split->addWidget(m_form);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(split);
}

void QuestionsPanel::refresh() {
  m_refreshing = true;
  const WizardProject& project = m_document.project();
  const std::vector<std::string> names = fieldNames(project);
  // The list is cleared and rebuilt only when the number of questions changed; otherwise the items
  // are renamed in place, so a list just reordered by dragging keeps its rows and selection.
  if (m_list->count() != static_cast<int>(names.size())) {
    m_list->clear();
    for (const std::string& name : names)
      m_list->addItem(QString::fromStdString(name));
  } else {
    for (int i = 0; i < m_list->count(); ++i) {
      const QString name = QString::fromStdString(names[static_cast<std::size_t>(i)]);
      if (m_list->item(i)->text() != name) m_list->item(i)->setText(name);
    }
  }
  // Keeps the selection on a real row: after the last of three questions is removed, m_current 2
  // becomes 1; with none left it becomes -1, and a list that gains its first question selects 0.
  if (m_current >= static_cast<int>(names.size())) m_current = static_cast<int>(names.size()) - 1;
  if (m_current < 0 && !names.empty()) m_current = 0;
  m_list->setCurrentRow(m_current);
  m_form->setEnabled(m_current >= 0);
  m_remove->setEnabled(m_current >= 0);
  // Each widget is emptied under a signal blocker, so clearing a field sends nothing that could
  // come back as an edit.
  if (m_current < 0) {
    // No question: the form shows nothing rather than the last one's.
    for (QLineEdit* edit : m_form->findChildren<QLineEdit*>()) {
      const QSignalBlocker quiet(edit);
      edit->clear();
    }
    for (QPlainTextEdit* edit : m_form->findChildren<QPlainTextEdit*>()) {
      const QSignalBlocker quiet(edit);
      edit->clear();
    }
    for (QCheckBox* box : m_form->findChildren<QCheckBox*>()) {
      const QSignalBlocker quiet(box);
      box->setChecked(false);
    }
    const QSignalBlocker quiet(m_image);
    m_image->clear();
  }
  if (m_current >= 0) {
    m_field.refresh();
    const auto index = static_cast<std::size_t>(m_current);
    for (const auto& [flag, box] : m_flags) {
      const QSignalBlocker quiet(box);
      box->setChecked(fieldFlag(project, index, flag));
    }
    const QSignalBlocker quiet(m_image);
    m_image->clear();
    // Item 0 always stands for no image; imageChosen turns it into the empty string.
    m_image->addItem(tr("(none)"));
    for (const std::string& image : fileEntryNames(project, "images"))
      m_image->addItem(QString::fromStdString(image));
    const std::string chosen =
        valueAt(project, "/fields/" + std::to_string(index) + "/image", Json(std::string()))
            .get<std::string>();
    // An image the question names but the wizard does not list is added at the end so the value
    // still shows: with a.png and b.png listed and c.png chosen, the items are (none), a.png,
    // b.png, c.png and index 3 is selected.
    const int at = chosen.empty() ? 0 : m_image->findText(QString::fromStdString(chosen));
    if (at < 0) m_image->addItem(QString::fromStdString(chosen));
    m_image->setCurrentIndex(at < 0 ? m_image->count() - 1 : at);
  }
  m_refreshing = false;
}

void QuestionsPanel::selectQuestion(int index) {
  // Rows out of range do nothing. When the row differs from m_current, setCurrentRow goes through
  // the currentRowChanged handler, which sets m_current, refreshes and emits questionSelected;
  // focus lets the list's own keys work at once.
  if (index < 0 || index >= m_list->count()) return;
  m_list->setCurrentRow(index);
  m_list->setFocus(Qt::OtherFocusReason);
}

void QuestionsPanel::addQuestion() {
  // A new question goes right after the selected one, or at the end when none is selected.
  const std::size_t at =
      m_current < 0 ? fieldCount(m_document.project()) : static_cast<std::size_t>(m_current) + 1;
  std::size_t added = at;
  m_document.edit(tr("Add question"), {}, [&](WizardProject& p) { added = addField(p, at); });
  // The edit's changed signal already refreshed the panels while m_current named the old question;
  // only now is the new one selected and shown again.
  m_current = static_cast<int>(added);
  refresh();
  emit questionSelected(m_current);
}

void QuestionsPanel::removeQuestion() {
  // m_current is left alone; the refresh that follows the change pulls it back into range when the
  // last question went.
  if (m_current < 0) return;
  const auto index = static_cast<std::size_t>(m_current);
  m_document.edit(tr("Remove question"), {}, [&](WizardProject& p) { removeField(p, index); });
}

void QuestionsPanel::moveQuestion(int by) {
  const int to = m_current + by;
  if (m_current < 0 || to < 0 || to >= m_list->count()) return;
  rowsDragged(m_current, to);
}

void QuestionsPanel::rowsDragged(int from, int to) {
  if (from == to) return;
  m_document.edit(tr("Move question"), {}, [&](WizardProject& p) {
    moveField(p, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
  });
  // The selection follows the moved question: moving question 2 up makes it, and m_current, 1.
  m_current = to;
  refresh();
}

void QuestionsPanel::imageChosen(int comboIndex) {
  // Changes refresh makes to the combo box are ignored, and so is a choice with no question
  // selected.
  if (m_refreshing || m_current < 0) return;
  // Index 0, the "(none)" item, and -1, an emptied box, both clear the question's image.
  const auto index = static_cast<std::size_t>(m_current);
  const std::string image =
      comboIndex <= 0 ? std::string() : m_image->itemText(comboIndex).toStdString();
  m_document.edit(tr("Change image"), {},
                  [&](WizardProject& p) { setFieldImage(p, index, image); });
}

}  // namespace studio
