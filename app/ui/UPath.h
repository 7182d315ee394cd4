#pragma once
// "Configurações Iniciais": output folder, collector folder and SIAFI code
// in REZERE.INI, and the REZERE codes of entities, organs and units. What it
// loads and stores, and every database write, is TConfiguracoesIniciais's.

#include <QWidget>
#include <memory>

#include "app/configuracoes_iniciais.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class TModeloGrade;

class Tfrmpath : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmpath(QWidget* parent = nullptr);
    ~Tfrmpath() override;

    QLabel* Cabecalho;
    QLineEdit* rzcaminho;
    QPushButton* RzBitBtn1;
    QLineEdit* Rzcaminhofile2;
    QPushButton* RzBitBtn3;
    QLineEdit* Rzcaminhofile;
    QComboBox* SIAFI;
    QPushButton* RzBitBtn4;
    QLabel* BarraGrades;
    QTabWidget* RzPageControl1;
    QWidget *TabEntidade, *TabUo, *TabUe;
    QTableView *DBGrid2, *DBGrid1, *DBGrid3;
    TModeloGrade *DsEntidade, *DS_UO, *DS_UE;
    QMenu* PopupMenu1;
    QAction* POPACAO;

    TConfiguracoesIniciais& Configuracoes() { return *config_; }

    void FormShow();
    void FormClose();
    void RzBitBtn1Click();
    void RzBitBtn3Click();
    void RzBitBtn4Click();
    void RzPageControl1Change(int aba);
    // Title clicks of the three grids (DBGrid2TitleClick, DBGrid1TitleClick,
    // DBGrid3TitleClick): the tab's grid sorted by the column.
    void TitleClick(int aba, int coluna);
    // Opening the entity grid's menu: false (no menu) for the principal
    // entity, otherwise the item's caption is set.
    bool PopupMenu1Popup();
    void POPACAOClick();
    // The SIAFI box: an item chosen, or a text typed (no item chosen).
    void SIAFIEscolhido(int posicao);
    void SIAFIDigitado(const QString& texto);

    // The grid and model of a tab (TConfiguracoesIniciais::Aba).
    QTableView* grade(int aba) const;
    TModeloGrade* modelo(int aba) const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void montaTela();
    QTableView* montaGrade(int aba, const char* nome, const char* campoCodigo);
    void recarrega(int aba);
    void seleciona(int aba);
    std::unique_ptr<TConfiguracoesIniciais> config_;
};
