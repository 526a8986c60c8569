/*
 * Two lists of the manifest's image and companion file entries, each with add and remove buttons
 * that go through the document's undoable edit. refresh() rebuilds a list only when its names or
 * indices changed. Each row stores its entry's manifest index in Qt::UserRole, so removing and
 * selecting work on the manifest's numbering rather than on the row. Adding asks for a file
 * through a native dialog and shows any failure that addFileEntry reports.
 */
#include "studio/shell/files_panel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/native_path.h"
#include "platform/qt/prompts.h"
#include "studio/project/project_edits.h"

namespace studio {

namespace {

// Each row keeps the place of its entry in the manifest's list.
void fill(QListWidget* list, const std::vector<FileEntry>& entries) {
  // The comparison comes first so that a refresh with unchanged entries keeps the current row and
  // scroll position instead of clearing the list.
  bool same = list->count() == static_cast<int>(entries.size());
  for (int i = 0; same && i < list->count(); ++i) {
    const FileEntry& entry = entries[static_cast<std::size_t>(i)];
    same = list->item(i)->text() == QString::fromStdString(entry.name) &&
           list->item(i)->data(Qt::UserRole).toULongLong() == entry.index;
  }
  if (same) return;
  list->clear();
  for (const FileEntry& entry : entries) {
    auto* item = new QListWidgetItem(QString::fromStdString(entry.name), list);
    item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(entry.index));
  }
}

}  // namespace

FilesPanel::FilesPanel(ProjectDocument& document, QWidget* parent)
    : QWidget(parent),
      m_document(document),
      m_images(new QListWidget),
      m_companions(new QListWidget) {
  m_images->setObjectName("imageList");
  m_companions->setObjectName("companionList");
  auto* layout = new QVBoxLayout(this);
  // Builds one titled box per list; key ("images" or "companions") names the buttons and picks the
  // manifest list that they edit.
  const auto group = [&](const QString& title, QListWidget* list, const QString& button,
                         const std::string& key) {
    auto* box = new QGroupBox(title);
    auto* inner = new QVBoxLayout(box);
    inner->addWidget(list);
    auto* add = new QPushButton(button);
    add->setObjectName(QString::fromStdString("add_" + key));
    connect(add, &QPushButton::clicked, this, [this, key] { addFile(key); });
    // Taking an entry out of the list leaves its file in the folder.
    auto* remove = new QPushButton(tr("Remove from the Wizard"));
    remove->setObjectName(QString::fromStdString("remove_" + key));
    connect(remove, &QPushButton::clicked, this, [this, key, list] {
      const QListWidgetItem* item = list->currentItem();
      if (!item) return;
      // removeFileEntry gets the stored manifest index, not the row.
      const auto index = static_cast<std::size_t>(item->data(Qt::UserRole).toULongLong());
      m_document.edit(tr("Remove file"), {},
                      [&](WizardProject& p) { removeFileEntry(p, key, index); });
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    inner->addLayout(buttons);
    layout->addWidget(box);
  };
  group(tr("Images the questions can show"), m_images, tr("Add &Image..."), "images");
  group(tr("Companion files of the outputs (stylesheets, pictures)"), m_companions,
        tr("Add &Companion File..."), "companions");
}

void FilesPanel::refresh() {
  fill(m_images, fileEntries(m_document.project(), "images"));
  fill(m_companions, fileEntries(m_document.project(), "companions"));
}

void FilesPanel::selectEntry(const std::string& list, int index) {
  QListWidget* widget = list == "images" ? m_images : m_companions;
  // Rows are matched by stored index; with no match the current row stays as it was, and the list
  // still takes focus.
  for (int row = 0; row < widget->count(); ++row)
    if (widget->item(row)->data(Qt::UserRole).toLongLong() == index) widget->setCurrentRow(row);
  widget->setFocus(Qt::OtherFocusReason);
}

void FilesPanel::addFile(const std::string& list) {
  platform::FileRequest request;
  request.kind = platform::FileRequest::Kind::Open;
  request.owner = window();
  if (list == "images") {
    request.title = tr("Add Image");
    request.filters = {{tr("Images (*.png *.jpg *.jpeg *.gif *.bmp)"),
                        QStringLiteral("*.png *.jpg *.jpeg *.gif *.bmp")},
                       {tr("All Files (*)"), QStringLiteral("*")}};
  } else {
    request.title = tr("Add Companion File");
    request.filters = {{tr("All Files (*)"), QStringLiteral("*")}};
  }
  // A cancelled dialog gives no value, and nothing is edited.
  const std::optional<QString> chosen = platform::askForFile(request);
  if (!chosen) return;
  // `added` stays empty if the edit never ran the lambda, so the message appears only when an add
  // was tried and reported a failure.
  std::optional<platform::Reported<std::string>> added;
  m_document.edit(
      list == "images" ? tr("Add image") : tr("Add companion file"), {},
      [&](WizardProject& p) { added = addFileEntry(p, list, platform::pathFromQString(*chosen)); });
  if (added && !*added)
    platform::showMessage(QString::fromStdString(added->failure().detail), tr("Quillstep Studio"),
                          platform::PromptIcon::Exclamation, window());
}

}  // namespace studio
