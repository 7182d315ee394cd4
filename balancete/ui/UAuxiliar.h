#pragma once
// "Contas Anuais": the yearly Balancos document of one entity or of the
// municipality's entities. The window holds the controls; the checks, the
// writer and the log and print rows are TContasAnuais's.

#include <QWidget>
#include <memory>
#include <string>

#include "balancete/UContasAnuais.h"
#include "platform/ui/relatorio.h"

namespace plat {
class WidgetProgress;
}

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TPainelAguarde;
class TProgressoExecucao;

class TFrmAnual : public QWidget, public TTelaAnual {
    Q_OBJECT
public:
    explicit TFrmAnual(QWidget* parent = nullptr);
    ~TFrmAnual() override;

    // Items of CkAnual: only the first is made here; the others are done on
    // the court's site and cannot stay ticked.
    static constexpr int ITEM_BALANCOS = 0;

    QComboBox* ComboTipo;
    QWidget* PnEntidade;
    QLineEdit* editempresa;
    QToolButton* btnconsultaPre;
    QLabel* labelempresa;
    QWidget* pnlNENTIDADE;
    QLabel* NENTIDADE;
    QListWidget* CkAnual;
    QTabWidget* RzPageControl1;
    QTreeWidget* lstArqs;
    QPlainTextEdit* Memo1;
    QPushButton* btnImprimeErros;
    QLabel* lblarqatu;
    QProgressBar* Progresso;
    QProgressBar* Progtotal;
    QPushButton* btngerar;
    QPushButton* RzBitbtn1;
    QPushButton* BtnImp;

    // The window's state and work (ENTIDADE, CODREZERE, CdsImp, ...).
    TContasAnuais& Contas() { return *contas_; }
    // The run's progress on lblarqatu, Progresso and Progtotal, with the wait
    // panel for its steps; "Cancela&r" requests its cancel.
    plat::WidgetProgress& Andamento();

    void FormShow();
    void ComboTipoChange();
    void editempresaExit();
    void btnconsultaPreClick();
    void CkAnualChange(QListWidgetItem* item);
    void btngerarClick();
    void RzBitBtn1Click();
    void BtnImpClick();
    void Insere(const std::string& descricao) { contas_->Insere(descricao); }
    static std::string CAMINHO(const std::string& secao, const std::string& chave) {
        return TContasAnuais::CAMINHO(secao, chave);
    }
    int RETORNA_ENTIDADE(const std::string& entidade) { return contas_->RETORNA_ENTIDADE(entidade); }
    TResultadoAnual GERA_BALANCOS() { return contas_->GERA_BALANCOS(); }
    // The report of the values of the last saved document.
    plat::GroupedReport Relatorio();

    // State image (0..3) of a row of lstArqs; -1 when it has none.
    int imagemDaLinha(int linha) const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void montaTela();
    void limpaEntidade();
    void mostraEntidade(const TContasAnuais::Entidade& e);

    // What the work shows.
    void inicioExecucao() override;
    void limpaLog() override;
    int insereLinha(const std::string& nome, const std::string& regs, const std::string& descricao) override;
    void imagemLinha(int linha, int imagem) override;
    void mostraGerar(bool visivel) override;
    void mostraImpressao(bool visivel) override;

    std::unique_ptr<TPainelAguarde> painel_;
    std::unique_ptr<TProgressoExecucao> progresso_;
    std::unique_ptr<TContasAnuais> contas_;
    bool executando_ = false;
};
