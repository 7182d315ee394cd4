#pragma once
// The joint package's registers of the other entities, loaded from their own
// files into the ADP_CAD_ tables: each row copied into its record as stored,
// blank columns left out where the record allows it.

#include <map>
#include <string>
#include <vector>

#include "model/monthly/REZERE_CADASTROSCONTABEIS_2010_A.h"

// One loaded row: its columns as text (null as empty).
struct LinhaConjunto {
    std::map<std::string, std::string> valores;
    bool removida = false;  // an application code the municipality already wrote
    const std::string& operator[](const std::string& coluna) const;
};

// The first loaded application code equal to the one written (compared as
// numbers) is left out.
void REMOVE_CODIGO_CONJUNTO(std::vector<LinhaConjunto>& linhas, int fixo, int variavel);

namespace RCC = REZERE_CADASTROSCONTABEIS_2010_A;
void ESCREVE_CODIGO_APLICACAO(RCC::TXMLCodigoAplicacao_t* r, const LinhaConjunto& l);
void ESCREVE_DOMICILIO_BANCARIO(RCC::TXMLDomicilioBancario_t* r, const LinhaConjunto& l);
void ESCREVE_CREDOR(RCC::TXMLCredor_t* r, const LinhaConjunto& l);
void ESCREVE_INSCRICAO_GENERICA(RCC::TXMLInscricaoGenerica_t* r, const LinhaConjunto& l);
void ESCREVE_HISTORICO(RCC::TXMLHistoricoEmpenho_t* r, const LinhaConjunto& l);
void ESCREVE_CONVENIO(RCC::TXMLConvenioInicial_t* r, const LinhaConjunto& l);
void ESCREVE_CONTRATO(RCC::TXMLContratoInicial_t* r, const LinhaConjunto& l);
void ESCREVE_ADITIVO_CONVENIO(RCC::TXMLTermosAditivosConvenio_t* r, const LinhaConjunto& l);
void ESCREVE_ADITIVO_CONTRATO(RCC::TXMLTermosAditivosContrato_t* r, const LinhaConjunto& l);
