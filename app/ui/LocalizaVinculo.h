#pragma once
// "Pesquisa de Vínculos": a modal, always open tree of the application-code
// groups and their codes; the caller takes VINGRUPO and VINCODIGO of the
// current row of `cdsLocVinculo`, which follows the chosen code.

#include <QDialog>
#include <optional>

#include "app/pesquisas.h"
#include "platform/clientdataset.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDM;

class TFrmPesquisaVinculo : public QDialog {
    Q_OBJECT
public:
    // Works on the data module's connection (the global DM by default).
    explicit TFrmPesquisaVinculo(QWidget* owner = nullptr, TDM* dm = nullptr);
    ~TFrmPesquisaVinculo() override;

    plat::ClientDataSet cdsLocVinculo{"cdsLocVinculo"};
    QTreeWidget* TreeView1;
    QPushButton* btnOk;
    QPushButton* BitBtn1;

    // Every activation: the tree rebuilt, the focus on it.
    void FormActivate();
    // Rebuilds the tree from the database. A code chosen before stays
    // chosen (selected and current in the dataset) while it still exists.
    void CARREGA();
    // The selection changed: a chosen code becomes the dataset's current row.
    void PEGA();
    // A click on a group chooses its first code.
    void TreeView1Click(QTreeWidgetItem* item);
    void TreeView1DblClick();
    void FormDestroy();

    // The code chosen last, if any.
    const std::optional<TVinculo>& escolha() const { return escolha_; }

    static const char* const MSG_ESCOLHA;

protected:
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void conecta();
    std::optional<TVinculo> escolha_;
};

// The lookup being used now; cleared when it goes.
extern TFrmPesquisaVinculo* FrmPesquisaVinculo;
