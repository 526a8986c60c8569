/*
 * Shows the packer's findings, one row each with an error or warning icon, and reports the finding
 * a user picks by its subject and template line. A copy of the findings is kept in row order so a
 * row can be mapped back to its finding. A click counts the same as activation.
 */
#include "studio/shell/diagnostics_list.h"

#include <QStyle>

namespace studio {

DiagnosticsList::DiagnosticsList(QWidget* parent) : QListWidget(parent) {
  setObjectName("diagnostics");
  connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    // With no findings the only row is the "No problems found." item; its row 0 is not below the
    // size 0, so it emits nothing.
    const auto at = static_cast<std::size_t>(row(item));
    if (at >= m_findings.size()) return;
    emit findingChosen(QString::fromStdString(m_findings[at].subject),
                       static_cast<int>(m_findings[at].line));
  });
  // A single click re-emits itemActivated, so one click already jumps to the finding.
  connect(this, &QListWidget::itemClicked, this, &QListWidget::itemActivated);
}

void DiagnosticsList::show(const std::vector<packtool::Diagnostic>& findings) {
  // An unchanged set of findings keeps the list as it is, with its selection and scroll position.
  // The count() check makes the first call with no findings still add the placeholder row.
  if (count() > 0 && findings.size() == m_findings.size() &&
      std::equal(findings.begin(), findings.end(), m_findings.begin(),
                 [](const auto& a, const auto& b) {
                   return a.level == b.level && a.text == b.text && a.line == b.line &&
                          a.subject == b.subject;
                 }))
    return;
  m_findings = findings;
  clear();
  const QIcon error = style()->standardIcon(QStyle::SP_MessageBoxCritical);
  const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
  for (const auto& finding : m_findings) {
    QString text = QString::fromStdString(finding.text);
    // A line of 0 means the finding is not tied to a template line, so its text is shown without
    // the prefix.
    if (finding.line > 0) text = tr("Template line %1: %2").arg(finding.line).arg(text);
    addItem(new QListWidgetItem(
        finding.level == packtool::Diagnostic::Level::Error ? error : warning, text));
  }
  if (m_findings.empty()) addItem(tr("No problems found."));
}

}  // namespace studio
