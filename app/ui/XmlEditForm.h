#pragma once
// "Editor de Xml": looks at any REZERE XML file, read-only. The recent files,
// the file's text with the first well-formedness error in the status bar, a
// search, validation against the court's schema of its kind, the file as a
// collapsible tree ("Ver XML") and the family's two comparison tools. The
// main window creates one for each opening, shows it modally and frees it.
//
// The work lives in TEditorXml (app/xml_edit.h); this class adds the
// controls, the memo and the tree.

#include <QDialog>
#include <QPointer>
#include <memory>
#include <string>

#include "app/xml_edit.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QAction;

namespace plat {
class XmlTextView;
}

class TFormXmlEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFormXmlEdit(QWidget* owner = nullptr);
    ~TFormXmlEdit() override;

    // --- handlers ------------------------------------------------------------
    void FormShow();
    void btnLoadClick();
    void BitBtn1Click();
    void EditXmlFileClick(const QString& item);
    void MemoXmlChange(const std::string& arquivoLocal);
    void MemoXmlCaret(qint64 linha, qint64 coluna);
    void BTNCONSULTAClick();
    void BitBtn2Click();
    void BitBtn3Click();
    // True when the tab may change to `indice`.
    bool PageControl1Changing(int indice);
    void TabVerEnter();
    void BitBtn5Click();
    void BtnComparaClick();
    void RzBitBtn1Click();

    // Focuses the memo and selects one character (line and column from 0);
    // nothing when the line is not in the memo.
    void Find(int linha, int coluna);

    // --- components ----------------------------------------------------------
    QLabel* PanelTitulo;
    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    QComboBox* EditXmlFile;
    QToolButton* BitBtn1;
    QPushButton *BitBtn2, *BitBtn3, *BtnCompara, *RzBitBtn1, *BitBtn4, *BitBtn5;
    QLineEdit* Edit1;
    QToolButton* BTNCONSULTA;
    plat::XmlTextView* MemoXml;
    QStatusBar* xmlBar;
    QLabel* xmlBarPanels[3];
    QLabel* lblArquivo;
    QTreeWidget* XmlBrowser;
    QToolBar* ToolBar1;
    QAction *btnLoad, *btnSave, *ToolButton1, *btndestrava;

    // The file dialog's filter: "XML (*.xml)" until the dialog has served for
    // the collector or a schema, empty (all files) from then on.
    const std::string& filtroDialogo() const { return filtro_; }
    // The tree shown by "Ver XML" (null before the first showing).
    const TArvoreXml* arvore() const { return arvore_.get(); }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montaTela();
    void mostraArvore();
    void criaFilhos(QTreeWidgetItem* item);
    QTreeWidgetItem* itemDe(uint32_t no);

    std::string filtro_ = "XML (*.xml)";
    std::unique_ptr<TArvoreXml> arvore_;
    int abaAnterior_ = 0;
    bool mostrado_ = false;
};

// The viewer being shown; empty otherwise.
extern QPointer<TFormXmlEdit> FormXmlEdit;
