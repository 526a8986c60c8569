#pragma once

#include <QListWidget>
#include <vector>

#include "tools/common/diagnostics.h"

namespace studio {

// The findings of the packer's checks, one a row; choosing one asks for the
// part of the wizard it is about.
class DiagnosticsList : public QListWidget {
  Q_OBJECT
 public:
  explicit DiagnosticsList(QWidget* parent = nullptr);

  void show(const std::vector<packtool::Diagnostic>& findings);
  const std::vector<packtool::Diagnostic>& findings() const { return m_findings; }

 signals:
  // subject: a JSON pointer into the manifest ("/fields/2"); line: 1-based
  // in the template, 0 when none.
  void findingChosen(const QString& subject, int line);

 private:
  std::vector<packtool::Diagnostic> m_findings;
};

}  // namespace studio
