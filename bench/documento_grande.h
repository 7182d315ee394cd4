/*
 * Builds in memory the large conta-corrente document the benchmarks time or save. documentoGrande
 * fills the monthly root's descriptor and adds one list, fill appends that list's items in four
 * consecutive blocks, movimento gives each item figures derived from its index, and
 * escreveDocumentoGrande writes the built document to a file.
 */
#pragma once
// The large conta-corrente document the benchmarks measure: items of four
// kinds of different shapes, in blocks as the generators append them.

#include <cstdint>
#include <string>

#include "app/salva_xml.h"
#include "model/monthly/UContasCorrentes.h"

namespace bench {

using namespace UContasCorrentes;

// Figures come from the item's index n and keep final = initial + debit − credit. For n = 1000:
// initial is raw 12345000, credit 1000 % 1000 = 0, debit 1000 % 777 = 223, final is initial + 223.
template <class Item>
inline void movimento(Item* item, int n) {
    auto* m = item->Get_MovimentoContabil();
    plat::Money inicial = plat::Money::fromRaw(int64_t(n) * 12345);
    m->Set_SaldoInicial(inicial);
    m->Set_NatInicial("D");
    m->Set_MovimentoCredito(plat::Money(n % 1000));
    m->Set_MovimentoDebito(plat::Money(n % 777));
    m->Set_SaldoFinal(inicial + plat::Money(n % 777) - plat::Money(n % 1000));
    m->Set_NatFinal("D");
}

inline void fill(TXMLListaContasCorrentes_t* cc, int items) {
    // The first three kinds get items / 4 each and the fourth gets the remainder. For items = 10:
    // 2, 2, 2, then 10 − 6 = 4. Zero items leaves the list empty.
    const int block = items / 4;
    for (int n = 0; n < block; ++n) {
        auto* i = cc->Get_DisponibilidadeFinanceira()->Add();
        i->Set_Entidade(7);
        i->Set_FonteRecursos("01");
        // Application codes repeat over 50 values, 11000 to 11049.
        i->Set_CodigoAplicacao(std::to_string(11000 + n % 50));
        i->Set_ContaContabil("111110100");
        movimento(i, n);
    }
    for (int n = 0; n < block; ++n) {
        auto* i = cc->Get_CredorFornecedor()->Add();
        i->Set_Entidade(7);
        auto* cnpj = i->Get_Credor()->Get_CNPJ();
        cnpj->Set_Tipo("01");
        // Each supplier gets a distinct 14-digit number.
        cnpj->Set_Numero(std::to_string(10000000000000LL + n));
        i->Set_ContaContabil("213110100");
        movimento(i, n);
    }
    for (int n = 0; n < block; ++n) {
        auto* i = cc->Get_DotacaoOrcamentaria()->Add();
        auto* eo = i->Get_EntidadeOrcamentaria();
        eo->Set_Orgao(2);
        // UO cycles over 0–29 and UE over 0–6, giving varied budget entities.
        eo->Set_UO(n % 30);
        eo->Set_UE(n % 7);
        i->Set_Funcao("04");
        i->Set_SubFuncao("122");
        i->Set_Programa("0001");
        i->Set_Acao("2001");
        i->Set_ClassificacaoEconomicaDespesa("33903000");
        i->Set_FonteRecursos("01");
        i->Set_CodigoAplicacao("11000");
        i->Set_ContaContabil("522110000");
        movimento(i, n);
    }
    for (int n = 0; n < items - 3 * block; ++n) {
        auto* i = cc->Get_LiquidacaoEmpenho()->Add();
        auto* eo = i->Get_EntidadeOrcamentaria();
        eo->Set_Orgao(2);
        eo->Set_UO(3);
        eo->Set_UE(4);
        auto* ne = i->Get_NumeroEmpenho();
        ne->Set_Numero(std::to_string(n));
        ne->Set_Ano("2013");
        // Days stay within 1–28, so every date is valid in May.
        i->Set_DataLiquidacao(plat::Date{2013, 5, 1 + n % 28});
        i->Set_ContaContabil("622130300");
        movimento(i, n);
    }
}

// A document of `items` items for May 2013 of entity 7.
inline TXMLListaContasCorrentes_t* documentoGrande(TXMLDocument& doc, int items) {
    auto* root = NewDetalheMovimentoMensal(doc, SchemaBaseName("2013", 5));
    auto* d = root->Get_Descritor();
    d->Set_AnoExercicio("2013");
    d->Set_TipoDocumento("Movimento Contábil");
    d->Set_Entidade(7);
    d->Set_Municipio("3550308");
    d->Set_DataCriacaoXML(plat::Date{2013, 6, 3});
    d->Set_MesExercicio(5);
    auto* cc = root->Get_ContasCorrentes()->Add();
    fill(cc, items);
    return cc;
}

// The same document written to `file` as every REZERE file is.
inline void escreveDocumentoGrande(const std::string& file, int items) {
    // The document only lives for this call; it is built and then saved in one pass.
    TXMLDocument doc;
    documentoGrande(doc, items);
    SALVA_XML(doc.XML(), file, "");
}

}  // namespace bench
