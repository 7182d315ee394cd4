#pragma once
// The pieces the generation windows (annual, monthly, planning) build alike:
// the title band, the entity panels and their lookup, the file log with its
// state images, the progress bars, and a run under the window's progress.

#include <QStringList>
#include <functional>
#include <string>

class QBoxLayout;
class QComboBox;
class QIcon;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace plat {
class WidgetProgress;
}

namespace janela_geracao {

// `w` keeps its room in its layout while hidden, so that showing or hiding
// it moves nothing else.
void fixaLugar(QWidget* w);

// The bold band over the window's controls.
QLabel* faixaTitulo(const char* texto);

// A combo of `itens` under its caption, in a column of its own added to
// `onde`; nothing chosen.
QComboBox* caixaComRotulo(QBoxLayout* onde, const QString& rotulo, const char* nome, const QStringList& itens);

// PnEntidade: the entity-number field, its lookup button and the entity's
// name; pnlNENTIDADE: the chosen entity in bold. Both start hidden.
struct PaineisEntidade {
    QWidget* PnEntidade;
    QLineEdit* editempresa;
    QToolButton* btnconsultaPre;
    QLabel* labelempresa;
    QWidget* pnlNENTIDADE;
    QLabel* NENTIDADE;
};
// `executando` and `aoSair` as TCampoEntidade takes them.
PaineisEntidade montaPaineisEntidade(std::function<bool()> executando, std::function<void()> aoSair);
// The same into the window's members of those names.
template <class Janela>
void montaPaineisEntidade(Janela& j, std::function<bool()> executando, std::function<void()> aoSair) {
    const PaineisEntidade p = montaPaineisEntidade(std::move(executando), std::move(aoSair));
    j.PnEntidade = p.PnEntidade;
    j.editempresa = p.editempresa;
    j.btnconsultaPre = p.btnconsultaPre;
    j.labelempresa = p.labelempresa;
    j.pnlNENTIDADE = p.pnlNENTIDADE;
    j.NENTIDADE = p.NENTIDADE;
}

// "Pesquisa de Entidades" over the entities a package may name. A
// confirmed choice calls `escolhida` with its EMPRESA and NOME (empty when
// the list was empty) while the lookup still stands; the field then takes
// the focus back, unless a run disabled it.
void pesquisaEntidade(QWidget* pai, QLineEdit* editempresa,
                      const std::function<void(const std::string& empresa, const std::string& nome)>& escolhida);

// "Log Arquivos": one row a file (name, records, description), its state
// image in the first column.
QTreeWidget* novoLogArquivos();
// The new row's index; the log scrolls to it.
int insereLinhaLog(QTreeWidget* log, const std::string& nome, const std::string& regs, const std::string& descricao);
void imagemLinhaLog(QTreeWidget* log, int linha, int indice, const QIcon& imagem);
// The state image index of a row; -1 when it has none.
int imagemDaLinhaLog(const QTreeWidget* log, int linha);

// RzPageControl1, the two logs' tabs: "Log Arquivos" showing `log`, and
// "Log Erros" with `cabecalho` (when given) over the error lines, read only
// (Memo1), and "Imprimir Erros" under them, named `nomeImprime` when given.
struct AbasLog {
    QTabWidget* abas;
    QPlainTextEdit* Memo1;
    QPushButton* imprime;
};
AbasLog montaAbasLog(QTreeWidget* log, QWidget* cabecalho, const char* nomeImprime);

// The annual and monthly logs' state images, by index: incorrect data,
// generated, being filled, problems reading the data; an empty icon for any
// other index.
const QIcon& imagemEstado(int indice);
// Their legend, image and text, in the order the windows show it.
void legendasEstado(QBoxLayout* l);

// An empty bar, as a run starts from.
QProgressBar* barraProgresso(const char* nome);

// Runs `trabalho` with `*executando` set meanwhile (when given). The
// progress shows what it was told on its clock, so its last positions are
// shown after the run however it ends; a failure to show them never hides
// the run's own.
void executa(plat::WidgetProgress& progresso, bool* executando, const std::function<void()>& trabalho);

}  // namespace janela_geracao
