#pragma once
// The wait panel: a small borderless panel, on top of every window and
// centred on the screen, telling which step of a long task is running. The
// work it announces keeps the main thread busy, so the panel paints itself
// the moment its text is set.
//
// As a progress it shows its line `Label1` for the length of a step and
// never cancels. It never covers a box: while one is shown the panel stands
// aside, and the work's next text brings it back. TPainelAguarde creates the panel for a task's steps and
// frees it at their end.

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/progress.h"
#include "platform/ui/floatingpanel.h"
#include "platform/ui/widgetprogress.h"

class QLabel;
class QProgressBar;

class TFrmAguarde : public QWidget, public plat::Progress, public plat::FloatingPanel {
    Q_OBJECT
public:
    explicit TFrmAguarde(QWidget* owner = nullptr);
    ~TFrmAguarde() override;

    QLabel* Img;            // background picture over the whole panel
    QLabel* Image1;         // the icon at the left
    QLabel* Label2;         // "Aguarde..."
    QLabel* Label1;         // the step text
    QLabel* label_detalhe;  // empty; nobody sets it
    QLabel* LARQ;           // empty, below the visible area
    QProgressBar* progresso;  // hidden

    // Shows the panel centred with its current text, painted before this
    // returns; user input waiting meanwhile stays queued for later.
    void MOSTRA();

    // Label1 carries the text, repainted at most once per interval.
    void setText(const std::string& text) override;
    // The outermost step shows the panel with its text; the end of a nested
    // step puts the enclosing text back, that of the outermost hides it.
    void beginStep(const std::string& text) override;
    void endStep() noexcept override;

    static const char* const TEXTO_INICIAL;  // "Calculando..."

protected:
    void stepAside() override { hide(); }
    QWidget* panelWidget() override { return this; }

public:
    // Shown again, in a step, after standing aside for a box that has gone.
    void volta();

private:
    void pinta();
    std::vector<std::string> outer_;
    std::string pendente_;
    bool temPendente_ = false;
    plat::RepaintClock clock_;
};

// The panel of the task running now; cleared when that panel goes.
extern TFrmAguarde* FrmAguarde;

// The wait panel of a task's steps: the outermost step creates a TFrmAguarde
// (owned by `owner`) into FrmAguarde and shows it, and its end frees it, so
// the panel goes on every way out of the step. Never cancels.
class TPainelAguarde : public plat::Progress {
public:
    explicit TPainelAguarde(QWidget* owner = nullptr) : owner_(owner) {}
    ~TPainelAguarde() override;
    TPainelAguarde(const TPainelAguarde&) = delete;
    TPainelAguarde& operator=(const TPainelAguarde&) = delete;

    void setText(const std::string& text) override;
    void beginStep(const std::string& text) override;
    void endStep() noexcept override;

    TFrmAguarde* painel() const { return painel_; }

private:
    QPointer<QWidget> owner_;
    QPointer<TFrmAguarde> painel_;
    int profundidade_ = 0;
};
