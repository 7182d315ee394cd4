/*
 * Sets up the shared planning lookup for ACOES with projativ and name columns; Enter in the search
 * box searches. CdsAcao and CheckProjativ alias the base's data set and code option.
 */
#include "planning/ui/UPesqProjativ.h"

#include <QRadioButton>

TFrmPesqProjativ::TFrmPesqProjativ(QWidget* owner, TDM* dm)
    : TFrmPesquisaPlanejamento(owner, dm, TPesquisaPlanejamento::ACOES,
                               "Ações", "Pesquisa de Ações", "Projativ",
                               {{"PROJATIV", "Projativ"}, {"NOME", "Nome"}}, true),
      CdsAcao(pesquisa.dados),
      CheckProjativ(CheckCodigo) {
    setObjectName("FrmPesqProjativ");
    CheckCodigo->setObjectName("CheckProjativ");
}
