/*
 * Builds the single window around the view. The view fills the centre, and the menu bar gets four
 * actions, each carrying its command id as data and triggering the matching view slot.
 */
#include "tarnwick/shell/main_frame.h"

#include <QMenuBar>

#include "tarnwick/shell/tarnwick_view.h"

namespace tarnwick {

CMainFrame::CMainFrame(CTarnwickView* view) : m_view(view) {
  setCentralWidget(view);
  struct Command {
    const char* text;
    int id;
    void (CTarnwickView::*slot)();
  };
  for (const Command& c : {Command{"&Home", kHome, &CTarnwickView::onHome},
                           Command{"&Back", kBack, &CTarnwickView::onBack},
                           Command{"&Forward", kForward, &CTarnwickView::onForward},
                           Command{"&Print", kPrint, &CTarnwickView::onPrint}}) {
    QAction* action = menuBar()->addAction(QString::fromUtf8(c.text));
    action->setData(c.id);
    connect(action, &QAction::triggered, view, c.slot);
  }
}

// Leaves the window without the four menu commands.
void CMainFrame::removeMenuBar() {
  setMenuBar(nullptr);
}

}  // namespace tarnwick
