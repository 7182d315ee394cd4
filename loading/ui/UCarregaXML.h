#pragma once
// "Carregar XML das Entidades": loads one monthly file of another entity
// into the program's own tables, or removes a loaded month. The checks, the
// walk and the writing are the screenless engine's; the window keeps the
// modes, the inputs, the months-loaded glyphs, the memo and the wait panel
// with its "Cancelar".
//
// Every creator assigns the global FrmCarregaXML before showing the window,
// sets Tag (2: the previous exercise's conta-corrente files) and the fields
// below, shows it modally and frees it.

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/Aguarde.h"
#include "platform/progress.h"
#include "platform/ui/widgetprogress.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TDM;

// The wait panel of one load: its line tells the step and the count of
// records, and its "Cancelar" asks the load to stop. Pending events are let
// in on the repaint clock so the click is heard while the load runs.
class TProgressoCarga : public plat::Progress {
public:
    explicit TProgressoCarga(QWidget* owner) : owner_(owner) {}
    ~TProgressoCarga() override;
    TProgressoCarga(const TProgressoCarga&) = delete;
    TProgressoCarga& operator=(const TProgressoCarga&) = delete;

    // The panel's line in font size 8 (the registers file's long captions).
    bool fontePequena = false;

    void setText(const std::string& text) override;
    void setStep(int total, int position) override;
    bool cancelRequested() override;
    void clearCancel() override { cancel_ = false; }
    void beginStep(const std::string& text) override;
    void endStep() noexcept override;

    // "Cancelar" pressed (the button, or a test).
    void requestCancel() { cancel_ = true; }

    TFrmAguarde* painel() const { return painel_; }
    QPushButton* BtnCancelar() const { return cancelar_; }
    QLabel* contagem() const { return contagem_; }

private:
    void cria();
    void bombeia(bool agora);

    QPointer<QWidget> owner_;
    QPointer<TFrmAguarde> painel_;
    QPointer<QPushButton> cancelar_;
    QPointer<QLabel> contagem_;
    int profundidade_ = 0;
    bool cancel_ = false;
    plat::RepaintClock clock_;
};

class TFrmCarregaXML : public QDialog {
    Q_OBJECT
public:
    // Works on the data module's connection (the global DM by default).
    explicit TFrmCarregaXML(QWidget* owner = nullptr, TDM* dm = nullptr);
    ~TFrmCarregaXML() override;

    // --- mode and fields (zero, empty or false at creation) -------------------
    int Tag = 0;                 // 2: the previous exercise
    std::string OPERACAO;        // "I" or "E"
    bool XMLANTERIOR = false;    // the type fixed to "CONTAS CORRENTES"
    std::string CADASTRO;        // "S": the type fixed to the registers file
    bool CONVERSAO_DIARIO_CONJUNTO = false;

    // --- controls ---------------------------------------------------------------
    QLabel* Label3;  // the heading line
    QPushButton* BtnInserir;
    QPushButton* BtnExcluir;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;
    QComboBox* ArqRef;
    QComboBox* MesRef;
    QLineEdit* EdtEntidade;
    QToolButton* LocEmpresa;
    QLabel* LblEntidade;
    QLineEdit* EdtLocal;
    QToolButton* BtnXml;
    QPlainTextEdit* MemoXml;
    QWidget* PMeses;
    QLabel* LBL;
    std::array<QLabel*, 14> Mes{};  // Mes01 .. Mes14; property "imagem": 1 or 2

    // The wait panel of the running load.
    TProgressoCarga progresso{this};

    // --- handlers ----------------------------------------------------------------
    void FormCreate();
    void FormShow();
    void BtnInserirClick();
    void BtnExcluirClick();
    void BtnXmlClick();
    void LocEmpresaClick();
    void EdtEntidadeExit();
    void ArqRefChange();
    void MesRefChange();
    void BtnOkClick();
    void BtnCancelClick();

    // The months of `Entidade` loaded for the chosen type and exercise.
    void StatusXML(const std::string& Entidade);

    int ShowModal() { return exec(); }

    // Creates the window over the active one, assigns FrmCarregaXML, sets
    // the mode and fields, shows it modally and frees it.
    static int ABRE(int Tag, bool XMLANTERIOR = false, const std::string& CADASTRO = "", TDM* dm = nullptr);

    // True while a load or a deletion runs (the buttons are locked).
    bool carregando() const { return carregando_; }

    // The most of the chosen file that the memo shows.
    static constexpr qint64 LIMITE_MEMO = 8 * 1024 * 1024;
    static const char* const AVISO_MEMO_CORTADO;

    // Captions and texts of the window.
    static const char* const CAPTION;
    static const char* const TITULO;
    static const char* const TITULO_ANTERIOR;
    static const char* const MESES[14];
    static const char* const TIPOS[3];

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montaTela();
    void idle();
    void travaBotoes(bool travar);
    void mostraGlifo(int mes, bool carregado);
    void carregaMemo(const std::string& caminho);
    std::string exercicio();
    std::string mexer();
    std::string nomeEntidade() const;
    void desfazTransacao() noexcept;

    TDM* dm_;
    bool carregando_ = false;
    bool mostrado_ = false;
    bool saindo_ = false;
    QWidget* travados_[12] = {};
    std::vector<bool> antes_;
};

// The window being shown; every creator assigns it before showing.
extern TFrmCarregaXML* FrmCarregaXML;

// The loader as a caller's modal-window interface `Base` (one with a virtual
// int ShowModal()), so that a caller's registry can open it without this
// folder knowing the caller.
template <class Base>
class TJanelaCarregaXML : public Base {
public:
    TJanelaCarregaXML(int tag, bool xmlAnterior) : tag_(tag), xmlAnterior_(xmlAnterior) {}
    int ShowModal() override { return TFrmCarregaXML::ABRE(tag_, xmlAnterior_); }

private:
    int tag_;
    bool xmlAnterior_;
};
