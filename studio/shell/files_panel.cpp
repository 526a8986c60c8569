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

void fill(QListWidget* list, const std::vector<std::string>& names) {
  QStringList shown;
  for (const std::string& name : names)
    shown << QString::fromStdString(name);
  QStringList current;
  for (int i = 0; i < list->count(); ++i)
    current << list->item(i)->text();
  if (current == shown) return;
  list->clear();
  list->addItems(shown);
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
      const int row = list->currentRow();
      if (row < 0) return;
      m_document.edit(tr("Remove file"), {}, [&](WizardProject& p) {
        removeFileEntry(p, key, static_cast<std::size_t>(row));
      });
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
  fill(m_images, fileEntryNames(m_document.project(), "images"));
  fill(m_companions, fileEntryNames(m_document.project(), "companions"));
}

void FilesPanel::selectEntry(const std::string& list, int index) {
  QListWidget* widget = list == "images" ? m_images : m_companions;
  widget->setCurrentRow(index);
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
  const std::optional<QString> chosen = platform::askForFile(request);
  if (!chosen) return;
  std::optional<platform::Reported<std::string>> added;
  m_document.edit(
      list == "images" ? tr("Add image") : tr("Add companion file"), {},
      [&](WizardProject& p) { added = addFileEntry(p, list, platform::pathFromQString(*chosen)); });
  if (added && !*added)
    platform::showMessage(QString::fromStdString(added->failure().detail), tr("Quillstep Studio"),
                          platform::PromptIcon::Exclamation, window());
}

}  // namespace studio
