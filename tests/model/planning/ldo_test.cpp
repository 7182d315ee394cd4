/*
 * Tests the two generated LDO bindings, initial and updated, which share one filler template.
 * conteudo writes the law, the summary, the fiscal targets and the prioritised programmes into
 * either binding's contents, and conteudoEsperado gives the matching golden fragment under the
 * right tag. Each document type is compared with its golden text, validated against its XSD and
 * mutated so that its schema must refuse it. Further tests cover an LDO without debts or a
 * programme list, the list's insert and bounds behaviour, where the negative declaration lands,
 * and the fact that neither binding's types cast to the other's.
 */
#include "model/planning/REZERE_LDO_ATUALIZADA_2011_A.h"
#include "model/planning/REZERE_LDO_INICIAL_2011_A.h"

#include "planejamento_teste.h"

using namespace planejamento_teste;
using plat::Money;

namespace {

namespace INI = REZERE_LDO_INICIAL_2011_A;
namespace AT = REZERE_LDO_ATUALIZADA_2011_A;

// doc precedes raiz, so the document exists before NewLDOInicial builds the root inside it;
// DocAtualizada keeps the same order.
struct DocInicial {
    xmlbinding::TXMLDocument doc;
    INI::TXMLLDOInicial_t* raiz = INI::NewLDOInicial(doc, "REZERE_LDO_INICIAL_2011_A");
    std::string texto() const { return planejamento_teste::texto(doc); }
};
struct DocAtualizada {
    xmlbinding::TXMLDocument doc;
    AT::TXMLLDOAtualizada_t* raiz = AT::NewLDOAtualizada(doc, "REZERE_LDO_ATUALIZADA_2011_A");
    std::string texto() const { return planejamento_teste::texto(doc); }
};

// The contents as both LDO writers fill them: the law, the summary, the six
// targets and the prioritised programmes.
template <class C>
void conteudo(C* c, bool dividas = true) {
    // C is either binding's contents type; the template needs only the same getter names in both.
    // With dividas false both debt amounts are left out, a case that conteudoEsperado does not
    // cover.
    auto* leg = c->Get_Legislacao()->Add();
    leg->Set_Tipo("02");
    leg->Set_Numero("1400");
    c->Get_SumarioLDO()->Set_QuantidadeProgramas(3);
    auto* m = c->Get_MetasFiscais();
    // Whole amounts are written with two decimals: Money(5000000) becomes 5000000.00.
    m->Set_MetasReceitasAnuais(Money(5000000));
    m->Set_MetasDespesasAnuais(Money(4900000));
    m->Set_ResultadoPrimario(Money(100000));
    // Parsing -25000.5 keeps the sign, and the value is written with two decimals as -25000.50.
    m->Set_ResultadoNominal(Money::parse("-25000.5"));
    if (dividas) {
        m->Set_MontanteDaDividaFlutuante(Money(300000));
        m->Set_MontanteDaDividaFundada(Money(1200000));
    }
    auto* lista = c->Get_ListaProgramasPriorizados();
    // Each code becomes one CodigoPrograma child, in the order added.
    for (const char* p : {"0001", "0002", "0003"}) lista->Add(p);
}

// Matches only conteudo with dividas true. The tag is LDOConteudo for the initial document and
// LDOConteudoAtualizado for the updated one.
std::string conteudoEsperado(const std::string& tag) {
    return "  <" + tag +
           ">\n"
           "    <Legislacao Tipo=\"02\">\n"
           "      <aux:Numero>1400</aux:Numero>\n"
           "    </Legislacao>\n"
           "    <SumarioLDO>\n"
           "      <QuantidadeProgramas>3</QuantidadeProgramas>\n"
           "    </SumarioLDO>\n"
           "    <MetasFiscais>\n"
           "      <MetasReceitasAnuais>5000000.00</MetasReceitasAnuais>\n"
           "      <MetasDespesasAnuais>4900000.00</MetasDespesasAnuais>\n"
           "      <ResultadoPrimario>100000.00</ResultadoPrimario>\n"
           "      <ResultadoNominal>-25000.50</ResultadoNominal>\n"
           "      <MontanteDaDividaFlutuante>300000.00</MontanteDaDividaFlutuante>\n"
           "      <MontanteDaDividaFundada>1200000.00</MontanteDaDividaFundada>\n"
           "    </MetasFiscais>\n"
           "    <ListaProgramasPriorizados>\n"
           "      <CodigoPrograma>0001</CodigoPrograma>\n"
           "      <CodigoPrograma>0002</CodigoPrograma>\n"
           "      <CodigoPrograma>0003</CodigoPrograma>\n"
           "    </ListaProgramasPriorizados>\n"
           "  </" +
           tag + ">\n";
}

void preencheInicial(DocInicial& d) {
    preencheDescritor(d.raiz->Get_Descritor());
    conteudo(d.raiz->Get_LDOConteudo());
}

void preencheAtualizada(DocAtualizada& d) {
    auto* desc = d.raiz->Get_Descritor();
    preencheDescritor(desc);
    // Set after the shared descriptor fields, so the month is written last inside Descritor. The
    // initial document has no month, and its mutation test shows that one added there is refused.
    desc->Set_MesExercicio("08");
    conteudo(d.raiz->Get_LDOConteudoAtualizado());
}

}  // namespace

TEST(LDOInicialTest, TheWritersOrderGivesTheGoldenTextAndValidates) {
    DocInicial d;
    preencheInicial(d);
    EXPECT_EQ(d.texto(), inicio("LDOInicial", "REZERE_LDO_INICIAL_2011_A") + "  <Descritor>\n" + descritorComum() +
                             "  </Descritor>\n" + conteudoEsperado("LDOConteudo") + "</LDOInicial>\n");
    EXPECT_EQ(testsupport::xsdProblems(d.texto(), esquema("ldo_inicial.xsd")), "");
}

TEST(LDOInicialTest, TheSchemaRefusesMutatedDocuments) {
    DocInicial d;
    preencheInicial(d);
    // Besides swapping pairs of fiscal fields, the last entry inserts a month before the end of
    // Descritor, which the initial schema must refuse.
    esperaRecusas(d.texto(), "ldo_inicial.xsd",
                  {{"primary and nominal results swapped",
                    "      <ResultadoPrimario>100000.00</ResultadoPrimario>\n"
                    "      <ResultadoNominal>-25000.50</ResultadoNominal>\n",
                    "      <ResultadoNominal>-25000.50</ResultadoNominal>\n"
                    "      <ResultadoPrimario>100000.00</ResultadoPrimario>\n"},
                   {"text in the number of programmes", "<QuantidadeProgramas>3<", "<QuantidadeProgramas>três<"},
                   {"gen prefix missing", "<gen:Municipio>3550308</gen:Municipio>", "<Municipio>3550308</Municipio>"},
                   {"the two debts swapped",
                    "      <MontanteDaDividaFlutuante>300000.00</MontanteDaDividaFlutuante>\n"
                    "      <MontanteDaDividaFundada>1200000.00</MontanteDaDividaFundada>\n",
                    "      <MontanteDaDividaFundada>1200000.00</MontanteDaDividaFundada>\n"
                    "      <MontanteDaDividaFlutuante>300000.00</MontanteDaDividaFlutuante>\n"},
                   {"the month of an update in the initial descriptor",
                    "  </Descritor>\n", "    <gen:MesExercicio>04</gen:MesExercicio>\n  </Descritor>\n"}});
}

TEST(LDOInicialTest, WithoutDebtsOrPrioritisedProgrammesTheDocumentStillValidates) {
    DocInicial d;
    preencheDescritor(d.raiz->Get_Descritor());
    auto* c = d.raiz->Get_LDOConteudo();
    c->Get_Legislacao()->Add()->Set_Tipo("02");
    // Get_Item(0) reaches the entry that Add just created, so Tipo and Numero land on the same
    // Legislacao.
    c->Get_Legislacao()->Get_Item(0)->Set_Numero("1400");
    c->Get_SumarioLDO()->Set_QuantidadeProgramas(0);
    auto* m = c->Get_MetasFiscais();
    // These setters also take text, given here already formatted with two decimals.
    m->Set_MetasReceitasAnuais("0.00");
    m->Set_MetasDespesasAnuais("0.00");
    m->Set_ResultadoPrimario("0.00");
    m->Set_ResultadoNominal("0.00");
    // ListaProgramasPriorizados was never touched, so no such element exists, and the schema
    // accepts its absence.
    EXPECT_EQ(d.texto().find("ListaProgramasPriorizados"), std::string::npos);
    EXPECT_EQ(testsupport::xsdProblems(d.texto(), esquema("ldo_inicial.xsd")), "");
    // A getter alone leaves the list's element, empty.
    c->Get_ListaProgramasPriorizados();
    // The empty list is written self-closed, and the schema accepts that form too.
    EXPECT_NE(d.texto().find("    <ListaProgramasPriorizados/>\n"), std::string::npos);
    EXPECT_EQ(testsupport::xsdProblems(d.texto(), esquema("ldo_inicial.xsd")), "");
}

TEST(LDOInicialTest, ThePrioritisedProgrammesAreAListOfTexts) {
    DocInicial d;
    auto* lista = d.raiz->Get_LDOConteudo()->Get_ListaProgramasPriorizados();
    lista->Add("0001");
    lista->Add("0002");
    lista->Add("0003");
    EXPECT_EQ(lista->Count(), 3);
    EXPECT_EQ(lista->Get_Item(1), "0002");
    // Inserting at 0 shifts every item one place right: 0001, 0002 and 0003 move to indexes 1, 2
    // and 3, so 0002 goes from 1 to 2.
    lista->Insert(0, "0009");
    EXPECT_EQ(lista->Count(), 4);
    EXPECT_EQ(lista->Get_Item(0), "0009");
    EXPECT_EQ(lista->Get_Item(2), "0002");
    // No descriptor was filled, so only the contents holding the list follow the opening; this
    // text is not validated.
    EXPECT_EQ(d.texto(), inicio("LDOInicial", "REZERE_LDO_INICIAL_2011_A") +
                             "  <LDOConteudo>\n"
                             "    <ListaProgramasPriorizados>\n"
                             "      <CodigoPrograma>0009</CodigoPrograma>\n"
                             "      <CodigoPrograma>0001</CodigoPrograma>\n"
                             "      <CodigoPrograma>0002</CodigoPrograma>\n"
                             "      <CodigoPrograma>0003</CodigoPrograma>\n"
                             "    </ListaProgramasPriorizados>\n"
                             "  </LDOConteudo>\n"
                             "</LDOInicial>\n");
    try {
        // With four items the last index is 3, so index 4 must throw ListIndexOutOfBounds, whose
        // message carries the index. Reaching ADD_FAILURE means nothing was thrown.
        lista->Get_Item(4);
        ADD_FAILURE() << "an index past the end";
    } catch (const xmlbinding::Error& e) {
        EXPECT_EQ(e.kind(), xmlbinding::Error::Kind::ListIndexOutOfBounds);
        EXPECT_STREQ(e.what(), "List index out of bounds (4)");
    }
}

TEST(LDOAtualizadaTest, TheWritersOrderGivesTheGoldenTextAndValidates) {
    DocAtualizada d;
    preencheAtualizada(d);
    // The month follows the common descriptor lines, as preencheAtualizada sets it.
    EXPECT_EQ(d.texto(), inicio("LDOAtualizada", "REZERE_LDO_ATUALIZADA_2011_A") + "  <Descritor>\n" +
                             descritorComum() + "    <gen:MesExercicio>08</gen:MesExercicio>\n  </Descritor>\n" +
                             conteudoEsperado("LDOConteudoAtualizado") + "</LDOAtualizada>\n");
    EXPECT_EQ(testsupport::xsdProblems(d.texto(), esquema("ldo_atualizada.xsd")), "");
}

TEST(LDOAtualizadaTest, TheSchemaRefusesMutatedDocuments) {
    DocAtualizada d;
    preencheAtualizada(d);
    // Removing the month shows the updated descriptor needs it. Using the initial contents' tag
    // and placing DeclaracaoNegativa after the contents are both refused.
    esperaRecusas(d.texto(), "ldo_atualizada.xsd",
                  {{"the month missing", "    <gen:MesExercicio>08</gen:MesExercicio>\n", ""},
                   {"text in the entity", "<gen:Entidade>7<", "<gen:Entidade>sete<"},
                   {"aux prefix missing", "<aux:Numero>1400</aux:Numero>", "<Numero>1400</Numero>"},
                   {"the initial contents' tag", "LDOConteudoAtualizado>", "LDOConteudo>"},
                   {"the negative declaration after the contents", "</LDOConteudoAtualizado>\n",
                    "</LDOConteudoAtualizado>\n  <DeclaracaoNegativa>x</DeclaracaoNegativa>\n"}});
}

TEST(LDOAtualizadaTest, TheNegativeDeclarationComesWhereFirstTouched) {
    DocAtualizada d;
    preencheAtualizada(d);
    EXPECT_EQ(d.texto().find("DeclaracaoNegativa"), std::string::npos);
    // The declaration is written where it is first touched; set after the contents were filled, it
    // lands after them.
    d.raiz->Set_DeclaracaoNegativa("Nenhum dado a declarar");
    const std::string t = d.texto();
    EXPECT_LT(t.find("</LDOConteudoAtualizado>"), t.find("<DeclaracaoNegativa>"));

    DocAtualizada antes;
    preencheDescritor(antes.raiz->Get_Descritor());
    // The updated descriptor still needs a month, so 04 is set here.
    antes.raiz->Get_Descritor()->Set_MesExercicio("04");
    // Set before the contents are filled, the declaration precedes them. In this order, with the
    // debts left out, the document passes the schema.
    antes.raiz->Set_DeclaracaoNegativa("Nenhum dado a declarar");
    conteudo(antes.raiz->Get_LDOConteudoAtualizado(), false);
    EXPECT_EQ(testsupport::xsdProblems(antes.texto(), esquema("ldo_atualizada.xsd")), "");
}

TEST(LDOAtualizadaTest, ItsTypesAreNotTheInitialOnes) {
    // Each binding has its own types for the same element names, even though conteudo fills both
    // identically.
    static_assert(!std::is_same_v<INI::TXMLListaProgramasPriorizados_t, AT::TXMLListaProgramasPriorizados_t>);
    static_assert(!std::is_same_v<INI::TXMLMetasFiscais_t, AT::TXMLMetasFiscais_t>);
    DocAtualizada d;
    auto* m = d.raiz->Get_LDOConteudoAtualizado()->Get_MetasFiscais();
    // A cast to the initial binding's type is refused with xmlbinding::Error.
    EXPECT_THROW(m->As<INI::TXMLMetasFiscais_t>(), xmlbinding::Error);
    auto* lista = d.raiz->Get_LDOConteudoAtualizado()->Get_ListaProgramasPriorizados();
    EXPECT_THROW(lista->As<INI::TXMLListaProgramasPriorizados_t>(), xmlbinding::Error);
    // A cast to its own binding's type returns the same object pointer.
    EXPECT_EQ(lista->As<AT::TXMLListaProgramasPriorizados_t>(), lista);
}
