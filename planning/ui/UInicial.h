#pragma once
// "Peças do Planejamento": the planning documents of the budget cycle. The
// window holds the controls and shows what the work tells it; the checks,
// the writers and the logs are TGeracaoPlanejamento's.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "planning/GeracaoPlanejamento.h"
#include "app/ui/relatorio_erros.h"
#include "platform/clientdataset.h"

namespace plat {
class BandedReport;
class WidgetProgress;
}  // namespace plat

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TProgressoExecucao;

class Tfrminicial : public QWidget, public TTelaAnual {
    Q_OBJECT
public:
    explicit Tfrminicial(QWidget* parent = nullptr);
    ~Tfrminicial() override;

    QComboBox* COMBOTIPO;
    QWidget* panel_mes;
    QComboBox* RzMes;
    QListWidget* RzCheckList1;
    QWidget* PREENVIO;
    QPushButton* RzBitBtn3;  // "Envio de Cadastros"
    QPushButton* btngerar;
    QPushButton* BtnCancelar;
    QTabWidget* RzPageControl1;
    QTreeWidget* lstArqs;
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;  // "Imprimir Erros"
    QProgressBar* progresso;
    QLabel* lblarqatu;

    TGeracaoPlanejamento& Geracao() { return *geracao_; }
    plat::WidgetProgress& Andamento();

    void COMBOTIPOChange();
    void RzCheckList1Change(QListWidgetItem* item);
    void btngerarClick();
    void BtnCancelarClick();
    void RzBitBtn3Click();
    void BitBtn1Click();

    // The printout of the error log under the parameter row's name, CNPJ and
    // address.
    plat::BandedReport relatorio_erros();

    // The correction window of the planning register ("Envio de Cadastros"),
    // shown modally; registered by the program. None registered: nothing opens.
    static void REGISTRA_CADASTRO_PLANEJAMENTO(std::function<void(QWidget* dono)> abre);

    // State image (0..3) of a row of lstArqs; -1 when it has none.
    int imagemDaLinha(int linha) const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void montaTela();
    void passaEscolhas();

    // What the work shows.
    void limpaLog() override;
    int insereLinha(const std::string& nome, const std::string& regs, const std::string& descricao) override;
    void imagemLinha(int linha, int imagem) override;
    void mostraGerar(bool visivel) override;
    void acrescentaErro(const std::string& linha) override;

    std::unique_ptr<TProgressoExecucao> progresso_;
    std::unique_ptr<TGeracaoPlanejamento> geracao_;
    TRelatorioErros relatorioErros_{"Arial"};
    bool executando_ = false;
};
