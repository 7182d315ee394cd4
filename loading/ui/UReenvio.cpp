/*
 * The re-send window keeps its state in three combos: month, register type and status. Choosing a
 * month or a type runs COMBOTIPOChange. It closes the list and, once both are set and a TReenvio
 * exists, has LISTA reopen cdsQuery with that type's marked rows; afterOpen then writes the count
 * text. Adicionar checks month, type and status in that order. It then marks either every row of
 * the type, after a yes/no question, or the one key returned by `escolhe`. Remover asks between
 * all marks and the selected row. Both end in COMBOTIPOChange, so the list is read again from the
 * database.
 */
#include "loading/ui/UReenvio.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dm.h"
#include "app/ui/LocalizaVinculo.h"
#include "app/ui/guarda.h"
#include "loading/ui/ULocalizaConta.h"
#include "loading/ui/ULocalizaConvenio.h"
#include "loading/ui/ULocalizaEmpenho.h"
#include "loading/ui/ULocalizaGrade.h"
#include "loading/ui/UPesqContratos.h"
#include "loading/ui/UPesqFornecedor.h"
#include "monthly/UGeracaoMensal.h"
#include "platform/prompts.h"
#include "platform/quietly.h"

TfrmReenvio* frmReenvio = nullptr;

const char* const TfrmReenvio::MSG_SEM_MES = "Selecione um Mês de Referência antes de adicionar um registro!";
const char* const TfrmReenvio::MSG_SEM_TIPO = "Selecione um Tipo de Cadastro antes de adicionar um registro!";
const char* const TfrmReenvio::MSG_SEM_STATUS = "Selecione o Status do Reenvio antes de adicionar um registro!";
const char* const TfrmReenvio::MSG_REMOVER_SEM_TIPO = "Selecione um Tipo de Cadastro Antes de Adicionar um Registro!";

// dm_ is null when neither the argument nor the global DM is set.
TfrmReenvio::TfrmReenvio(QWidget* owner, TDM* dm) : QDialog(owner), dm_(dm ? dm : DM) {
    setObjectName("frmReenvio");
    setWindowTitle("..:: Acerta Cadastros para Reenvio ::..");
    resize(820, 560);
    // Without a data module no TReenvio is made, and the list, add and remove all do nothing.
    if (dm_) motor_ = std::make_unique<TReenvio>(dm_->Conexao);
    // The default chooser opens the type's lookup window; it can be replaced after construction.
    escolhe = [this](int tipo) { return ESCOLHE_NA_PESQUISA(tipo); };

    auto* titulo = new QLabel("Relacionar Cadastros para Reenvio");
    titulo->setObjectName("Label1");
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    titulo->setFont(f);
    auto* subtitulo = new QLabel("Inserir abaixo os Registros que deseja Reenviar");
    subtitulo->setObjectName("Label2");

    RzMes = new QComboBox;
    RzMes->setObjectName("RzMes");
    for (const char* m : {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho", "Julho", "Agosto", "Setembro",
                          "Outubro", "Novembro", "Dezembro"})
        RzMes->addItem(QString::fromUtf8(m));
    COMBOTIPO = new QComboBox;
    COMBOTIPO->setObjectName("COMBOTIPO");
    // A type's combo index equals its TIPOS_REENVIO index, and that index is the `tipo` passed to
    // TReenvio and to the lookups.
    for (const TTipoReenvio& t : TIPOS_REENVIO) COMBOTIPO->addItem(QString::fromUtf8(t.item));
    cbTipo = new QComboBox;
    cbTipo->setObjectName("cbTipo");
    // The status index later picks from STATUS_REENVIO, so the items keep ITENS_STATUS' order.
    for (const char* s : ITENS_STATUS) cbTipo->addItem(QString::fromUtf8(s));
    // Each combo starts with no choice (-1), which the add and remove checks test for.
    for (QComboBox* c : {RzMes, COMBOTIPO, cbTipo}) c->setCurrentIndex(-1);
    CkAdiciona = new QCheckBox("Adicionar todos os Registros do Tipo de Cadastro");
    CkAdiciona->setObjectName("CkAdiciona");

    RzBitBtn3 = new QPushButton("Adicionar");
    RzBitBtn3->setObjectName("RzBitBtn3");
    RzBitBtn1 = new QPushButton("Remover");
    RzBitBtn1->setObjectName("RzBitBtn1");
    BitBtn2 = new QPushButton("Fechar");
    BitBtn2->setObjectName("BitBtn2");
    // No button is auto-default, so Enter does not add, remove or close.
    for (QPushButton* b : {RzBitBtn3, RzBitBtn1, BitBtn2}) b->setAutoDefault(false);

    // OrdenaGrid: a title click sorts ascending, and further clicks toggle the order.
    wwDBGrid1 = new TGradeLocaliza(&cdsQuery, TGradeLocaliza::Ordem::OrdenaGrid);
    wwDBGrid1->setObjectName("wwDBGrid1");
    StatusBar1 = new QLabel;
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setFrameShape(QFrame::StyledPanel);

    auto* escolhas = new QGridLayout;
    escolhas->addWidget(new QLabel(QString::fromUtf8("Mês de Referência")), 0, 0);
    escolhas->addWidget(RzMes, 1, 0);
    escolhas->addWidget(new QLabel("Selecione o Tipo de Cadastro"), 0, 1);
    escolhas->addWidget(COMBOTIPO, 1, 1);
    escolhas->addWidget(new QLabel("Status do Envio"), 0, 2);
    escolhas->addWidget(cbTipo, 1, 2);
    escolhas->addWidget(CkAdiciona, 2, 0, 1, 3);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(RzBitBtn3);
    botoes->addWidget(RzBitBtn1);
    botoes->addStretch();
    botoes->addWidget(BitBtn2);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(titulo);
    raiz->addWidget(subtitulo);
    raiz->addLayout(escolhas);
    raiz->addLayout(botoes);
    raiz->addWidget(wwDBGrid1, 1);
    raiz->addWidget(StatusBar1);

    cdsQuery.afterOpen = [this](plat::ClientDataSet&) { cdsQueryAfterOpen(); };
    // activated fires only on a user's choice, not on setCurrentIndex.
    CONECTA(COMBOTIPO, &QComboBox::activated, this, [this] { COMBOTIPOChange(); });
    CONECTA(RzMes, &QComboBox::activated, this, [this] { RzMesChange(); });
    CONECTA(RzBitBtn3, &QPushButton::clicked, this, [this] { RzBitBtn3Click(); });
    CONECTA(RzBitBtn1, &QPushButton::clicked, this, [this] { RzBitBtn1Click(); });
    CONECTA(BitBtn2, &QPushButton::clicked, this, [this] { close(); });
}

TfrmReenvio::~TfrmReenvio() {
    // The hook captures this, so it is dropped before the dataset is closed in a window being
    // destroyed.
    cdsQuery.afterOpen = nullptr;
    plat::quietly([&] { cdsQuery.close(); });
    if (frmReenvio == this) frmReenvio = nullptr;
}

std::string TfrmReenvio::mesTexto() const {
    // Index 2 gives "03" and index 10 gives "11".
    const int i = RzMes->currentIndex();
    if (i < 0) return "";
    return (i < 9 ? "0" : "") + std::to_string(i + 1);
}

void TfrmReenvio::COMBOTIPOChange() {
    const std::string mes = mesTexto();
    // The list is closed even when a choice is missing, so a previous type's rows do not stay
    // shown; afterOpen refills the status text.
    cdsQuery.close();
    StatusBar1->clear();
    if (COMBOTIPO->currentIndex() >= 0 && !mes.empty() && motor_)
        motor_->LISTA(COMBOTIPO->currentIndex(), std::stoi(mes), cdsQuery);
    // Also called after a close, so the grid empties when nothing was listed.
    wwDBGrid1->recarrega();
}

void TfrmReenvio::cdsQueryAfterOpen() {
    StatusBar1->setText(QString::fromStdString(TReenvio::TEXTO_STATUS(cdsQuery.recordCount())));
}

void TfrmReenvio::RzBitBtn3Click() {
    if (!motor_) return;  // no data module: nothing to mark
    const std::string mes = mesTexto();
    if (mes.empty()) {
        plat::prompts().message("Atenção", MSG_SEM_MES, plat::Icon::Warning);
        RzMes->setFocus();
        return;
    }
    if (COMBOTIPO->currentIndex() < 0) {
        plat::prompts().message("Atenção", MSG_SEM_TIPO, plat::Icon::Warning);
        COMBOTIPO->setFocus();
        return;
    }
    if (cbTipo->currentIndex() < 0) {
        plat::prompts().message("Atenção", MSG_SEM_STATUS, plat::Icon::Warning);
        cbTipo->setFocus();
        return;
    }
    const int tipo = COMBOTIPO->currentIndex();
    // The status value comes from STATUS_REENVIO, while the question below shows the combo's
    // visible text.
    const std::string status = STATUS_REENVIO[size_t(cbTipo->currentIndex())];
    if (CkAdiciona->isChecked()) {
        const std::string pergunta =
            std::string(TIPOS_REENVIO[size_t(tipo)].confirmacao) + cbTipo->currentText().toStdString() + "?";
        if (plat::prompts().message("Atenção", pergunta, plat::Icon::Question, plat::Buttons::YesNo) !=
            plat::Answer::Yes)
            return;
        motor_->MARCA_TODOS(tipo, std::stoi(mes), status);
    } else if (const std::optional<TChaveReenvio> k = escolhe(tipo)) {
        motor_->MARCA(tipo, std::stoi(mes), status, *k);
    }
    COMBOTIPOChange();
}

void TfrmReenvio::RzBitBtn1Click() {
    if (!motor_) return;
    const int tipo = COMBOTIPO->currentIndex();
    // Removing needs only the type; the month is not checked.
    if (tipo < 0) {
        plat::prompts().message("Atenção", MSG_REMOVER_SEM_TIPO, plat::Icon::Warning);
        COMBOTIPO->setFocus();
        return;
    }
    plat::NamedButtons b;
    b.texts = {"Remover Todos", "Remover &Seleção", "&Cancelar"};
    b.cancelIndex = 2;
    b.width = 110;
    b.left = {14, 130, 247};
    b.handCursor = true;
    const int r = plat::prompts().choose("Varodo 2010", "Selecione uma das opções..." + std::string(48, ' '),
                                         plat::Icon::Question, b);
    // r is the pressed button's position in texts; Cancelar (2) and any other value leave without
    // a change.
    if (r != 0 && r != 1) return;
    // Nothing listed, or a row without a key: nothing is cleared.
    if (const std::optional<TChaveReenvio> k = TReenvio::CHAVE_DA_LISTA(tipo, cdsQuery)) {
        // 0 clears every mark of the type, 1 only the current row's key.
        if (r == 0)
            motor_->LIMPA_TODOS(tipo);
        else
            motor_->LIMPA(tipo, *k);
    }
    COMBOTIPOChange();
}

namespace {

// Shows a lookup modally in its global, reads the key on OK, frees it.
template <class F, class G>
std::optional<TChaveReenvio> escolheCom(TDM* dm, F*& global, G&& chave) {
    // Parented to the active window; the unique_ptr frees the lookup when this function returns.
    auto janela = std::make_unique<F>(QApplication::activeWindow(), dm);
    // The global names the lookup while it is shown; the supplier and contract lookups clear it in
    // their destructors while it still names them.
    global = janela.get();
    std::optional<TChaveReenvio> k;
    // 1 is the OK result (done(1)); the key is read before the window is freed.
    if (janela->exec() == 1) k = chave(*janela);
    return k;
}

std::string campo(plat::ClientDataSet& ds, const char* nome) {
    // Empty for a closed or empty dataset, which seHouver turns into no key.
    return ds.active() && !ds.isEmpty() ? ds.fieldByName(nome).asString() : std::string();
}

plat::Date dataDaLinha(plat::ClientDataSet& ds) {
    // A default-constructed date when there is no row.
    return ds.active() && !ds.isEmpty() ? ds.fieldByName("DTLAN").asDate() : plat::Date{};
}

std::optional<TChaveReenvio> seHouver(TChaveReenvio k) {
    // An empty main key gives no choice, so nothing is marked.
    if (k.chave.empty()) return std::nullopt;
    return k;
}

}  // namespace

std::optional<TChaveReenvio> TfrmReenvio::ESCOLHE_NA_PESQUISA(int tipo) {
    switch (tipo) {
        // Each lookup gives its own key field; the default branch serves any other index with the
        // agreement-amendment lookup.
        case TC_FORNECEDORES:
            return escolheCom(dm_, FrmPesqFornecedor, [](TFrmPesqFornecedor& j) {
                return seHouver({campo(j.Query1, "CODIGO"), "", {}});
            });
        case TC_CONTRATOS:
            return escolheCom(dm_, frmPesqContratos, [](TfrmPesqContratos& j) {
                return seHouver({campo(j.cdsContratos, "CODIGO"), "", {}});
            });
        case TC_CONVENIOS:
            return escolheCom(dm_, FrmlocalizaConvenio, [](TFrmlocalizaConvenio& j) {
                return seHouver({campo(j.query1, "CONVENIO"), "", {}});
            });
        case TC_APLICACAO:
            return escolheCom(dm_, FrmPesquisaVinculo, [](TFrmPesquisaVinculo& j) {
                // A vínculo key needs both its group and its code.
                return seHouver({campo(j.cdsLocVinculo, "VINGRUPO"), campo(j.cdsLocVinculo, "VINCODIGO"), {}});
            });
        case TC_BANCARIO:
            return escolheCom(dm_, Frmpesqconta, [](TFrmpesqconta& j) {
                return seHouver({campo(j.cdsLocDescon, "CONTA"), "", {}});
            });
        case TC_EMPENHOS:
            return escolheCom(dm_, frmlocalizaEmpenho, [](TfrmlocalizaEmpenho& j) {
                return seHouver({campo(j.QUERY1, "PKEMP"), "", {}});
            });
        case TC_ADITAMENTO_CONTRATO:
            return escolheCom(dm_, FrmLocalizaContratoAditamento, [](TFrmLocalizaContratoAditamento& j) {
                // Amendments also carry the row's DTLAN date in the key.
                return seHouver({campo(j.query1, "CONTRATO"), "", dataDaLinha(j.query1)});
            });
        default:
            return escolheCom(dm_, FrmlocalizaConvenioAditamento, [](TFrmlocalizaConvenioAditamento& j) {
                return seHouver({campo(j.query1, "CONVENIO"), "", dataDaLinha(j.query1)});
            });
    }
}

namespace {

// Builds the window on the stack inside ShowModal, points the global at it and returns exec's
// result. The window and the global's entry end with the call.
class TJanelaReenvio : public TJanelaModal {
public:
    int ShowModal() override {
        TfrmReenvio janela(QApplication::activeWindow());
        frmReenvio = &janela;
        return janela.exec();
    }
};

}  // namespace

// Neither argument is used; the window is created only when ShowModal runs.
std::unique_ptr<TJanelaModal> ABRE_TFRMREENVIO(TGeracaoMensal&, const TParametrosJanela&) {
    return std::make_unique<TJanelaReenvio>();
}
