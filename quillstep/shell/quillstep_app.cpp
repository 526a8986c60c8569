/*
 * Sets the organisation name for stored settings, runs the main dialog modally, and returns zero
 * whatever the dialog's result.
 */
#include "quillstep/shell/quillstep_app.h"

#include <QCoreApplication>

#include "quillstep/shell/quillstep_dlg.h"

namespace quillstep {

int QuillstepApp::initInstance() {
  QCoreApplication::setOrganizationName(QStringLiteral("Mintlark"));
  CQuillstepDlg dialog;
  dialog.exec();
  return 0;
}

}  // namespace quillstep
