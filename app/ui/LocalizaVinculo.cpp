/*
 * Builds the link lookup dialog: a tree whose top-level items are groups and whose children are
 * codes, rebuilt with CARREGA each time the window becomes active. Every item stores its VINGRUPO
 * and VINCODIGO under two custom item roles, so a selection can be turned back into a TVinculo.
 * Changes of the current item run PEGA, which moves `cdsLocVinculo` to the chosen code through
 * PEGA_VINCULO and records it in `escolha_`. A rebuild brings back the earlier choice when the
 * same code is still in the tree. Enter in the tree and a double click both go through btnOk,
 * which accepts.
 */
#include "app/ui/LocalizaVinculo.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/dm.h"
#include "app/ui/guarda.h"
#include "platform/prompts.h"
#include "platform/quietly.h"

TFrmPesquisaVinculo* FrmPesquisaVinculo = nullptr;

const char* const TFrmPesquisaVinculo::MSG_ESCOLHA = "Clique duas vezes sobre o grupo e escolha o vínculo!";

namespace {

// Two distinct roles above Qt::UserRole, so the group and code values stored on an item never
// overwrite each other.
constexpr int PAPEL_GRUPO = Qt::UserRole;
constexpr int PAPEL_CODIGO = Qt::UserRole + 1;

QString q(const std::string& s) { return QString::fromStdString(s); }

// Groups and codes are built alike; the key pair comes from the node's vinculo, and its text is
// the one column shown.
QTreeWidgetItem* no(const TNoVinculo& n) {
    auto* item = new QTreeWidgetItem(QStringList{q(n.texto)});
    item->setData(0, PAPEL_GRUPO, q(n.vinculo.VINGRUPO));
    item->setData(0, PAPEL_CODIGO, q(n.vinculo.VINCODIGO));
    return item;
}

}  // namespace

TFrmPesquisaVinculo::TFrmPesquisaVinculo(QWidget* owner, TDM* dm)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("FrmPesquisaVinculo");
    setWindowTitle(QString::fromUtf8("Pesquisa de Vínculos"));
    resize(560, 460);

    if (TDM* d = dm ? dm : DM) cdsLocVinculo.connection = &d->Conexao;
    cdsLocVinculo.commandText = SQL_LOC_VINCULO;

    TreeView1 = new QTreeWidget;
    TreeView1->setObjectName("TreeView1");
    TreeView1->setColumnCount(1);
    TreeView1->header()->hide();
    TreeView1->header()->setStretchLastSection(true);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeView1->setAllColumnsShowFocus(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Always fully open: nothing to collapse.
    TreeView1->setItemsExpandable(false);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setExpandsOnDoubleClick(false);
    TreeView1->setFont(QFont("Arial"));
    QPalette pal = TreeView1->palette();
    for (auto grupo : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(grupo, QPalette::Base, QColor(239, 239, 230));
        pal.setColor(grupo, QPalette::Highlight, QColor(247, 222, 156));
        pal.setColor(grupo, QPalette::HighlightedText, Qt::black);
    }
    TreeView1->setPalette(pal);
    // The dialog filters the tree's keys, so it sees Enter before the tree's own key handling
    // does.
    TreeView1->installEventFilter(this);

    btnOk = new QPushButton("Ok");
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    BitBtn1 = new QPushButton("Cancela");
    BitBtn1->setObjectName("BitBtn1");

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(BitBtn1);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(TreeView1, 1);
    raiz->addLayout(botoes);

    conecta();
}

TFrmPesquisaVinculo::~TFrmPesquisaVinculo() {
    plat::quietly([&] { FormDestroy(); });
    if (FrmPesquisaVinculo == this) FrmPesquisaVinculo = nullptr;
}

void TFrmPesquisaVinculo::conecta() {
    CONECTA(btnOk, &QPushButton::clicked, this, [this] { accept(); });
    CONECTA(BitBtn1, &QPushButton::clicked, this, [this] { reject(); });
    // This also fires for programmatic changes, such as TreeView1Click moving to a group's first
    // code, so PEGA runs for that code too.
    CONECTA(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { PEGA(); });
    CONECTA(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { TreeView1Click(item); });
    CONECTA(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1DblClick(); });
}

void TFrmPesquisaVinculo::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // ActivationChange arrives both when the window gains activation and when it loses it; only
    // gaining it rebuilds the tree.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) GUARDA([this] { FormActivate(); });
}

bool TFrmPesquisaVinculo::eventFilter(QObject* o, QEvent* e) {
    if (o == TreeView1 && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        // Both the main Return key and the keypad Enter accept; returning true stops the tree from
        // handling the key as well.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            btnOk->click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFrmPesquisaVinculo::FormActivate() {
    CARREGA();
    TreeView1->setFocus();
}

void TFrmPesquisaVinculo::CARREGA() {
    // The earlier choice is copied before `escolha_` is reset, so it can still be matched against
    // the rebuilt items.
    const std::optional<TVinculo> manter = escolha_;
    QTreeWidgetItem* alvo = nullptr;
    {
        // Emptying the tree is no choice of the user's: no PEGA, no message.
        const QSignalBlocker bloqueio(TreeView1);
        TreeView1->clear();
        // After the reset, only a code found again in the new tree brings the choice back; a code
        // that is gone leaves nothing chosen.
        escolha_.reset();
        const std::vector<TNoVinculo> grupos = CARREGA_VINCULOS(cdsLocVinculo);
        QFont negrito("Arial");
        negrito.setBold(true);
        for (const TNoVinculo& g : grupos) {
            QTreeWidgetItem* grupo = no(g);
            grupo->setForeground(0, Qt::white);
            grupo->setBackground(0, QColor(51, 98, 115));
            grupo->setFont(0, negrito);
            for (const TNoVinculo& c : g.codigos) {
                QTreeWidgetItem* codigo = no(c);
                grupo->addChild(codigo);
                // Codes are matched by TVinculo equality; if several children match, the last one
                // found becomes the target.
                if (manter && c.vinculo == *manter) alvo = codigo;
            }
            TreeView1->addTopLevelItem(grupo);
        }
        // The user cannot expand items, so everything is expanded here or the codes would stay
        // hidden under their groups.
        TreeView1->expandAll();
        if (alvo) TreeView1->setCurrentItem(alvo);
    }
    // PEGA is called by hand after the blocker ends, because the blocked setCurrentItem sent no
    // signal; this puts the dataset back on the kept code.
    if (alvo) PEGA();
}

void TFrmPesquisaVinculo::PEGA() {
    QTreeWidgetItem* atual = TreeView1->currentItem();
    // With no current item there is nothing to take: the user is told to pick a code, and focus
    // goes back to the tree.
    if (!atual) {
        plat::prompts().message("Atenção", MSG_ESCOLHA, plat::Icon::None, plat::Buttons::Ok);
        TreeView1->setFocus();
        return;
    }
    // An item with children is a group, not a code, so it changes neither the dataset nor
    // `escolha_`.
    if (atual->childCount() > 0) return;
    const TVinculo v{atual->data(0, PAPEL_GRUPO).toString().toStdString(),
                     atual->data(0, PAPEL_CODIGO).toString().toStdString()};
    // The choice is updated only when PEGA_VINCULO reports success; otherwise the previous choice
    // stays.
    if (PEGA_VINCULO(cdsLocVinculo, v)) escolha_ = v;
}

void TFrmPesquisaVinculo::TreeView1Click(QTreeWidgetItem* item) {
    // A click on a code does nothing here (its selection already ran PEGA); a click on a group
    // moves to child 0, which runs PEGA for that code.
    if (item && item->childCount() > 0) TreeView1->setCurrentItem(item->child(0));
}

void TFrmPesquisaVinculo::TreeView1DblClick() { btnOk->click(); }

void TFrmPesquisaVinculo::FormDestroy() { cdsLocVinculo.close(); }
