#pragma once

#include <QMainWindow>

namespace tarnwick {

class CTarnwickView;

// The single window: the view, and a menu bar of four commands.
class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit CMainFrame(CTarnwickView* view);

  // Command ids of the menu bar's items.
  static constexpr int kHome = 32774;
  static constexpr int kBack = 32772;
  static constexpr int kForward = 32773;
  static constexpr int kPrint = 57607;

  CTarnwickView* view() const { return m_view; }
  void removeMenuBar();

 private:
  CTarnwickView* m_view;
};

}  // namespace tarnwick
