// The program's entry: the data module, the main window and the event loop.

#include "app/dm.h"
#include "app/ui/UPath.h"
#include "app/ui/UPrincipalRezere.h"
#include "app/ui/XmlEditForm.h"
#include "app/ui/aplicacao.h"
#include "app/ui/encerramento.h"
#include "balancete/ui/UAuxiliar.h"
#include "loading/ui/UCarregaXML.h"
#include "loading/ui/UReenvio.h"
#include "loading/ui/UReenvioEntidade.h"
#include "monthly/contas_correntes/UContasCorrentesGeracao.h"
#include "monthly/ui/Umensais.h"
#include "planning/ui/UCadPlanej.h"
#include "planning/ui/UInicial.h"
#include "platform/prompts.h"
#include "platform/ui/qtprompts.h"

int main(int argc, char** argv) {
    TAplicacao app(argc, argv);
    // Before the first database is opened, so that the end of the session
    // reaches the program and not the database client alone.
    TEncerramento encerramento;
    plat::QtPrompts prompts;
    plat::setPrompts(&prompts);

    TFrmPrincipalRezere::REGISTRA_JANELA("Tfrmpath", [] { return new Tfrmpath; });
    TFrmPrincipalRezere::REGISTRA_JANELA("Tfrminicial", [] { return new Tfrminicial; });
    TFrmPrincipalRezere::REGISTRA_JANELA("Tfrmmensais", [] { return new Tfrmmensais; });
    TFrmPrincipalRezere::REGISTRA_JANELA("TFrmAnual", [] { return new TFrmAnual; });
    TFrmPrincipalRezere::REGISTRA_JANELA("TFormXmlEdit", [] { return new TFormXmlEdit(FrmPrincipalRezere); });
    TGeracaoMensal::REGISTRA_CONTAS_CORRENTES(contas_correntes::GERA_CONTAS_CORRENTES);
    Tfrminicial::REGISTRA_CADASTRO_PLANEJAMENTO([](QWidget* dono) {
        TFrmCadPlanej w(dono);
        w.exec();
    });
    TGeracaoMensal::REGISTRA_JANELA("TFrmCarregaXML", [](TGeracaoMensal&, const TParametrosJanela& v) {
        return std::make_unique<TJanelaCarregaXML<TJanelaModal>>(v.Tag, v.XMLANTERIOR);
    });
    TGeracaoMensal::REGISTRA_JANELA("TFrmReenvioEntidade", [](TGeracaoMensal&, const TParametrosJanela&) {
        return std::make_unique<TJanelaReenvioEntidade<TJanelaModal>>();
    });
    TGeracaoMensal::REGISTRA_JANELA("TfrmReenvio", ABRE_TFRMREENVIO);

    int codigo = 0;
    try {
        // Destroyed in this order when the loop ends, however it ends: the
        // windows first, then the data module, which rolls an open
        // transaction back and detaches the databases.
        TDM dm;
        TFrmPrincipalRezere principal;
        principal.FormCreate(app.arguments());
        principal.showMaximized();
        codigo = app.exec();
    } catch (const plat::ProgramTerminated& t) {
        codigo = t.code();
    }
    // An ended transaction still holds its database: let go of it, so that
    // the detach happens here and not among the program's last statics.
    TRANSACAO = plat::Transaction();
    TRANSACAO_CARGA = plat::Transaction();
    plat::setPrompts(nullptr);
    return codigo;
}
