#pragma once
// "Reenvio dos Cadastros Contábeis das Entidades (Exceto Prefeitura)": the
// entity and month of another entity's re-send file, the writer's log rows
// and bars, and the doors to the loader (registers only) and to the marking
// window.

#include <QApplication>
#include <QDialog>
#include <functional>
#include <string>

#include "platform/ui/widgetprogress.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TDM;

class TFrmReenvioEntidade : public QDialog {
    Q_OBJECT
public:
    explicit TFrmReenvioEntidade(QWidget* owner = nullptr, TDM* dm = nullptr);
    ~TFrmReenvioEntidade() override;

    std::string Entidade;

    QLabel* Label1;  // the heading line
    QComboBox* RzMes;
    QLineEdit* editempresa;
    QToolButton* btnconsultaPre;
    QLabel* labelempresa;
    QPushButton* RzBitBtn2;  // "Carrega XML Entidades"
    QPushButton* RzBitBtn3;  // "Relaciona Cadastros"
    QPushButton* btngerar;   // "Gerar arquivos"
    QLabel* lblarqatu;
    QProgressBar* progresso;
    QProgressBar* progtotal;
    QTabWidget* pagina;
    QTreeWidget* lstArqs;  // each row's state image index in Qt::UserRole of column 0

    void FormShow();
    void editempresaExit();
    void btnconsultaPreClick();
    void RzBitBtn2Click();
    void RzBitBtn3Click();
    void btngerarClick();

    int ShowModal() { return exec(); }

    // Shows a window this one opens (the entity lookup, the marking window)
    // modally; a test answers in its place.
    std::function<int(QDialog&)> mostraModal;
    // Opens the loader for the registers file; the loader's own opener by default.
    std::function<void()> abreCarga;

    static const char* const TITULO;
    static const char* const LEGENDA[4];

protected:
    void showEvent(QShowEvent* e) override;

private:
    int modal(QDialog& d);
    void aceita(const std::string& empresa, const std::string& nome);
    void limpaEscolha();
    TDM* dm_;
    plat::RepaintClock clock_;
};

extern TFrmReenvioEntidade* FrmReenvioEntidade;

// The window as a caller's modal-window interface `Base` (one with a
// virtual int ShowModal()), so that a caller's registry can open it without
// this folder knowing the caller.
template <class Base>
class TJanelaReenvioEntidade : public Base {
public:
    int ShowModal() override {
        TFrmReenvioEntidade janela(QApplication::activeWindow());
        FrmReenvioEntidade = &janela;
        return janela.ShowModal();
    }
};
