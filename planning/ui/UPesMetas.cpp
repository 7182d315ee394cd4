/*
 * Sets up the shared planning lookup for INDICADORES with program, description and unit columns;
 * Enter in the search box does not search. cdsmeta and CheckProjativ alias the base's data set and
 * code option.
 */
#include "planning/ui/UPesMetas.h"

#include <QRadioButton>

TFrmPesMetas::TFrmPesMetas(QWidget* owner, TDM* dm)
    : TFrmPesquisaPlanejamento(owner, dm, TPesquisaPlanejamento::INDICADORES,
                               "Indicadores", "Pesquisa de Indicadores", "Programa",
                               {{"PROGRAMA", "Programa"}, {"DESCRICAO", "Descrição"}, {"UNIDADE", "Unidade"}}, false),
      cdsmeta(pesquisa.dados),
      CheckProjativ(CheckCodigo) {
    setObjectName("FrmPesMetas");
    CheckCodigo->setObjectName("CheckProjativ");
}
