#pragma once
// "Movimentos Contábeis": the monthly package of one entity or of the
// municipality's entities. The window holds the controls and shows what the
// work tells it; the selection rules are TSelecaoMensal's, the checks, the
// documents and the logs TGeracaoMensal's.

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "monthly/SelecaoMensal.h"
#include "monthly/UGeracaoMensal.h"
#include "app/ui/relatorio_erros.h"
#include "platform/clientdataset.h"

namespace plat {
class BandedReport;
class WidgetProgress;
}  // namespace plat

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class TPainelAguarde;
class TProgressoExecucao;
class TTravaPrincipal;

class Tfrmmensais : public QWidget, public TTelaMensal {
    Q_OBJECT
public:
    explicit Tfrmmensais(QWidget* parent = nullptr);
    ~Tfrmmensais() override;

    QComboBox* RzMes;
    QComboBox* COMBOTIPO;
    QWidget* pnlNENTIDADE;
    QLabel* NENTIDADE;
    QWidget* PnEntidade;
    QLineEdit* editempresa;
    QToolButton* btnconsultaPre;
    QLabel* labelempresa;
    QWidget* pbtnConcilia;
    QPushButton* RzBitBtn1;  // "Conciliação Bancária"
    QWidget* pbtnreenvio;
    QPushButton* RzBitBtn3;  // "Reenvio de Cadastros"
    QWidget* pbtnxml;
    QPushButton* RzBitBtn2;  // "Carrega XML Entidades"
    QListWidget* RzCheckList1;
    QTabWidget* RzPageControl1;
    QTreeWidget* lstArqs;
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;  // "Imprimir Erros"
    QStatusBar* DIR;
    QPushButton* btngerar;
    QPushButton* BtnCancelar;
    QLineEdit* evfim;
    QAction* Criarxmlparcialmente1;
    QLabel* lblarqatu;
    QProgressBar* Progresso;
    QProgressBar* Progtotal;
    QWidget* panelParte;
    std::array<QCheckBox*, 7> Partes;  // check1, Check2 ... Check7
    QLineEdit* evinicio;
    QLineEdit* evtime;
    QTimer* Timer1;

    // The window's fields and the run (Mes, Documentos, Memo1, ...).
    TGeracaoMensal& Geracao() { return *geracao_; }
    TSelecaoMensal& Selecao() { return *selecao_; }
    // The run's progress on lblarqatu, Progresso and Progtotal, with the wait
    // panel for its steps; "Cancela&r" requests its cancel.
    plat::WidgetProgress& Andamento();

    void FormShow();
    void FormActivate();
    void COMBOTIPOChange();
    void RzMesChange();
    void RzCheckList1Change(QListWidgetItem* item);
    void editempresaExit();
    void btnconsultaPreClick();
    void RzBitBtn1Click();
    void RzBitBtn2Click();
    void RzBitBtn3Click();
    void Timer1Timer();
    void Criarxmlparcialmente1Click();
    void BitBtn1Click();
    void btngerarClick();
    void BtnCancelarClick();

    // The report "Imprimir Erros" shows: the error log's lines under the
    // parameter row's name, CNPJ and address.
    plat::BandedReport relatorio_erros();

    // State image (0..3) of a row of lstArqs; -1 when it has none.
    int imagemDaLinha(int linha) const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void montaTela();
    // The controls take the selection's states, without running handlers.
    void mostraSelecao();
    // "Conciliação Bancária": the reconciliation account window of the
    // selected entity and month. Until that window exists nothing opens.
    void ABRE_CONTA_CONCILIACAO();

    // What the work shows.
    void insereLinha(int linha, const std::string& nome, const std::string& regs,
                     const std::string& descricao) override;
    void estadoLinha(int linha, int estado) override;
    void limpaLog() override;
    void acrescentaErro(const std::string& linha) override;
    void limpaErros() override;
    void mostraLogArquivos() override;
    void mostraLogErros() override;
    void mostraGerar(bool visivel) override;
    void relogio(bool ligado) override;
    void abreTipoPacote() override;

    std::unique_ptr<TPainelAguarde> painel_;
    std::unique_ptr<TProgressoExecucao> progresso_;
    std::unique_ptr<TGeracaoMensal> geracao_;
    std::unique_ptr<TSelecaoMensal> selecao_;
    std::unique_ptr<TTravaPrincipal> trava_;
    TRelatorioErros relatorioErros_{"Courier New"};
    QDateTime inicio_;
    bool executando_ = false;
    bool ativacaoLigada_ = false;
};
