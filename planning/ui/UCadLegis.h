#pragma once
// "Acerto de Legislação": the legislation register in an editable grid with
// a navigator. The checks and the saving are TCadLegis's; the window posts
// the row being edited when the grid leaves it, when a navigator button
// needs it and when it closes (a refusal keeps it open).

#include <QAbstractTableModel>
#include <QDialog>

#include "app/ui/grade_rezere.h"
#include "planning/CadLegis.h"

class QPushButton;
class QTableView;
class QToolButton;
class TDM;

// The register's rows, the row being inserted or edited shown as typed.
class TModeloLegis : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TModeloLegis(TCadLegis& ed, QObject* parent = nullptr);
    static const char* const CAMPOS[6];
    static const char* const TITULOS[6];
    // Grid row of the row in editing; -1 when none.
    int linhaEdicao() const;
    void atualiza();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    TCadLegis& ed_;
};

// The type picked from the two rows, the dates typed in their mask.
class TEditorLegis : public TPintaGrade {
    Q_OBJECT
public:
    TEditorLegis(TCadLegis& ed, QObject* parent) : TPintaGrade(parent), ed_(ed) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    TCadLegis& ed_;
};

class TFrmCadLegis : public QDialog {
    Q_OBJECT
public:
    // Works on the data module's connection (the global DM by default).
    explicit TFrmCadLegis(QWidget* owner = nullptr, TDM* dm = nullptr);
    ~TFrmCadLegis() override;

    TCadLegis legis;
    plat::ClientDataSet& cdslegis;
    QTableView* dBGrid1;
    TModeloLegis* dslegis;
    // The navigator: first, prior, next, last, insert, delete, post.
    QToolButton* Primeiro;
    QToolButton* Anterior;
    QToolButton* Proximo;
    QToolButton* Ultimo;
    QToolButton* Inserir;
    QToolButton* Excluir;
    QToolButton* Gravar;
    QPushButton* BtnOk;        // "&Confirmar"
    QPushButton* BtnCancelar;  // "Cancela&r"

    void FormShow();
    // Closing with either result: false when the row in editing was refused.
    bool FormClose();
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void conecta();
    void vaiPara(int linha);
    bool gravaEdicao();
    void linhaAtual(const QModelIndex& atual, const QModelIndex& anterior);
    bool movendo_ = false;
};
