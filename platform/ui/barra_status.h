#pragma once
// A dialog's status bar as a main window has it: on the window's bottom
// edge, its whole width, outside the margins that frame the controls, so
// that it reads as the window's status bar even while it has nothing to say,
// never as an empty band left under the buttons.

class QStatusBar;
class QVBoxLayout;
class QWidget;

namespace plat {

// Lays `janela` out with `barra` on its bottom edge; returns the layout of
// the window's controls, with the style's margins.
QVBoxLayout* comBarraDeStatus(QWidget* janela, QStatusBar* barra);

}  // namespace plat
