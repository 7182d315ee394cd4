#pragma once
// What the re-send window and its lookups share: a read-only grid over a
// client dataset whose rows alternate two light colours by record number,
// with black text and the selected or focused cell on a third; a row may
// override the font (colour, bold) or the brush; the current row follows
// the dataset's; a title click sorts and marks the column; double click
// (and, where asked, Enter) chooses the row; four paging buttons.

#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/clientdataset.h"
#include "platform/ui/datasetmodel.h"

class QPushButton;
class QHBoxLayout;
class TDM;

// The dataset's rows with calculated columns and amounts "#,##0.00".
class TModeloLocaliza : public plat::DataSetModel {
    Q_OBJECT
public:
    TModeloLocaliza(plat::ClientDataSet* ds, QObject* parent = nullptr);
    void colunas(const std::vector<std::pair<std::string, std::string>>& camposETitulos);
    // A column that no field holds, computed from the row (0-based).
    void calculado(const std::string& campo, std::function<QString(int linha)> valor);
    QVariant data(const QModelIndex& index, int role) const override;

private:
    plat::ClientDataSet* ds_;
    std::vector<std::string> campos_;
    std::map<std::string, std::function<QString(int)>> calculados_;
};

class TPintaLocaliza : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Record number odd #EFEFE6, even #F7F7EF; selected or focused #F7DE9C.
    static QColor COR(int recNo, bool selecionada, bool focada);

    struct Estilo {
        std::optional<QColor> fonte;
        std::optional<QColor> fundo;
        bool negrito = false;
    };
    // A row's own look, applied over the shared one (0-based row).
    std::function<void(int linha, bool selecionada, Estilo& e)> estilo;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class TGradeLocaliza : public QTableView {
    Q_OBJECT
public:
    enum class Ordem {
        OrdenaGrid,   // ascending, then toggling (the re-send window)
        SoCrescente,  // the column's field as index, ascending (the lookups)
    };
    TGradeLocaliza(plat::ClientDataSet* ds, Ordem ordem, QWidget* parent = nullptr);

    plat::ClientDataSet* ds;
    TModeloLocaliza* modelo;
    TPintaLocaliza* pinta;
    bool enterEscolhe = false;
    std::function<void()> aoEscolher;  // double click, and Enter when asked
    std::function<void()> aoMover;     // the current row changed

    // After the dataset was opened, closed or sorted: rows re-read, the
    // dataset's current row selected.
    void recarrega();
    // A click on the title of column `coluna`.
    void ordena(int coluna);
    // The colour a cell of row `linha` (0-based) is drawn with, as painted.
    QColor corDaCelula(int linha, int coluna);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    Ordem ordem_;
    bool movendo_ = false;
};

// The four paging buttons (first, previous, next, last) for a grid.
QHBoxLayout* BOTOES_PAGINA(TGradeLocaliza* grade, QPushButton*& primeiro, QPushButton*& anterior, QPushButton*& proximo,
                           QPushButton*& ultimo, const char* nomes[4]);

// "#,##0.00" with the run's formats: point for decimals, comma for thousands.
QString FORMATA_VALOR(const plat::Money& v);

// ---- the entity and vínculo fields of the lookups ---------------------------------------

// True when the text names an existing entity (a number of under ten digits).
bool EMPRESA_EXISTE(TDM& dm, const std::string& texto);
// True when some vínculo group begins with `grupo`; with `codigo`, when
// one of its codes begins with `codigo` as well. The texts are bound.
bool VINCULO_EXISTE(TDM& dm, const std::string& grupo, const std::optional<std::string>& codigo = std::nullopt);

// The entity lookup, modal over `pai`: the chosen EMPRESA; none when cancelled.
std::optional<std::string> ESCOLHE_EMPRESA(QWidget* pai, TDM* dm);
struct TVinculoEscolhido {
    std::string grupo, codigo, nomeGrupo, nomeCodigo;
};
// The vínculo lookup likewise.
std::optional<TVinculoEscolhido> ESCOLHE_VINCULO(QWidget* pai, TDM* dm);
