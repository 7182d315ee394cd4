/*
 * Sets up the shared planning lookup for PROGRAMAS with program and name columns; Enter in the
 * search box searches. CdsProg and CheckPrograma alias the base's data set and code option.
 */
#include "planning/ui/UPesqPrograma.h"

#include <QRadioButton>

TFrmPesqPrograma::TFrmPesqPrograma(QWidget* owner, TDM* dm)
    : TFrmPesquisaPlanejamento(owner, dm, TPesquisaPlanejamento::PROGRAMAS,
                               "Programas", "Pesquisa de Programas", "Programa",
                               {{"PROGRAMA", "Programa"}, {"NOME", "Nome"}}, true),
      CdsProg(pesquisa.dados),
      CheckPrograma(CheckCodigo) {
    setObjectName("FrmPesqPrograma");
    CheckCodigo->setObjectName("CheckPrograma");
}
