#pragma once
// The main window: an MDI frame with the button bar that opens one module
// window at a time, the status bar, the collector and the court's pages.

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <string>

class QLabel;
class QMdiArea;
class QMenu;
class QAction;
class QToolButton;
class QTimer;

#include "app/inicio.h"

class TFrmPrincipalRezere : public QMainWindow {
    Q_OBJECT
public:
    // How a module window class is created; windows of the upper layers are
    // registered by the program's main.
    using Fabrica = std::function<QWidget*()>;
    static void REGISTRA_JANELA(const std::string& classe, Fabrica fabrica);

    explicit TFrmPrincipalRezere(QWidget* parent = nullptr);
    ~TFrmPrincipalRezere() override;

    // Creation handler: user name, event-table version, caption, status
    // bar, chart-of-accounts loading. `args` as the command line gives it.
    void FormCreate(const QStringList& args);
    // Show handler: structure gate, CNPJ, PPA-cycle reset. When the gate
    // refuses, plat::ProgramTerminated leaves it after the message.
    bool FormShow();

    // Closes the open module window and opens `classe` as a maximized MDI child.
    void ABRE_FILHO_MDI(const std::string& classe, QPointer<QWidget>& variavel);
    QWidget* janelaAtiva() const;

    void BTNSAIRClick();
    void SpeedButton1Click();
    void MenuItem3Click();
    void AmbienteOficial1Click();
    void SpeedButton5Click();
    // Opens a page of the court's site; says so when nothing can.
    void ABRE_PAGINA(const std::string& endereco);
    void NAO_ABRIU(const std::string& alvo);

    QToolButton *BTNSAIR, *BTNCONFIG, *BTNPLANEJAMENTO, *BTNMOVIMENTOS, *SpeedButton4, *SpeedButton1,
        *SpeedButton2, *SpeedButton3, *SpeedButton5;
    QLabel *StatusAno, *StatusCliente, *StatusVersao, *RzClockStatus1;
    QMenu *POP_COLETOR, *pop_site;
    QAction *MenuItem1, *MenuItem3, *AmbientedeTeste1, *AmbienteOficial1;
    QMdiArea* mdi;

    static const char* const CAPTION_PROJETO;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void montaTela();
    void fechaFilho();
    QToolButton* botao(const char* nome, const char* texto);
    bool mostrado_ = false;
    QTimer* relogio_;
};

extern TFrmPrincipalRezere* FrmPrincipalRezere;
// The program-wide variables of the module windows.
extern QPointer<QWidget> frmpath, frminicial, frmmensais, FrmAnual;
