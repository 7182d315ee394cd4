#pragma once
// "Parâmetros": the REZERE parameters of the municipality row, read-only
// until "&Alterar", stored by "&Confirmar". The states and the save are
// TParametrosRezere's; the window shows them.

#include <QDialog>
#include <QLabel>
#include <memory>
#include <vector>

#include "app/parametros_rezere.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;

// A picture that answers a click (the help picture).
class TImagem : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class TFrmParametrosRezere : public QDialog {
    Q_OBJECT
public:
    explicit TFrmParametrosRezere(QWidget* owner = nullptr);
    ~TFrmParametrosRezere() override;

    TParametrosRezere& Parametros() { return *param_; }

    QLabel* Cabecalho;
    QLineEdit* DbPref;
    // One per column of TParametrosRezere::GRUPOS(), in that order:
    // RBVinc, RBCRODES, rbprev, RzBalanc, rbindicador.
    std::vector<QGroupBox*> Grupos;
    std::vector<QButtonGroup*> Escolhas;
    QPushButton* BtnAlterar;
    QPushButton* BtnConfirmar;
    QPushButton* BtnCancelar;
    TImagem* Image1;

    void FormCreate();
    void FormShow();
    void FormClose();
    void BtnAlterarClick();
    void BtnCancelarClick();
    void BtnConfirmarClick();
    void Image1Click();

    // The control of a column ("RBVinc", ...); nullptr when none.
    QGroupBox* grupo(const std::string& controle) const;

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void montaTela();
    void mostraValores();
    void mostraEstado();
    std::unique_ptr<TParametrosRezere> param_;
    bool fechado_ = false;
};

// "Ajuda": what each parameter means and the advice for it.
class TFrmAjudaParametros : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAjudaParametros(QWidget* owner = nullptr);
    ~TFrmAjudaParametros() override;
    QPushButton* RzBitBtn1;
    void RzBitBtn1Click();

    struct Topico {
        const char* titulo;
        const char* explicacao;
        const char* conselho;
    };
    static const std::vector<Topico>& TOPICOS();
};

extern TFrmParametrosRezere* FrmParametrosRezere;
extern TFrmAjudaParametros* FrmAjudaParametros;
