/*
 * Checks the initial and the updated LOA bindings by filling a document through their setters,
 * comparing the serialized text with golden strings and validating it against the test schemas.
 * The fill helpers are templates, so one call sequence serves both roots even though their content
 * and programme types are distinct classes, as the static_asserts at the end show. Elements appear
 * in the text in the order they are first created, so each golden string must follow its fill
 * helper step for step. Mutation tests start from the golden document and require the schema to
 * refuse each single change.
 */
#include "model/planning/REZERE_LOA_ATUALIZADA_2011_A.h"
#include "model/planning/REZERE_LOA_INICIAL_2011_A.h"

#include "planejamento_teste.h"

using namespace planejamento_teste;
using plat::Money;

namespace {

namespace INI = REZERE_LOA_INICIAL_2011_A;
namespace AT = REZERE_LOA_ATUALIZADA_2011_A;

// Owns the document and its initial root. Because members initialize in declaration order, doc
// must stay above raiz, or NewLOAInicial would receive an unconstructed document.
struct DocInicial {
    xmlbinding::TXMLDocument doc;
    INI::TXMLLOAInicial_t* raiz = INI::NewLOAInicial(doc, "REZERE_LOA_INICIAL_2011_A");
    std::string texto() const { return planejamento_teste::texto(doc); }
};
// Same shape as DocInicial, for the updated root, with the same member-order requirement.
struct DocAtualizada {
    xmlbinding::TXMLDocument doc;
    AT::TXMLLOAAtualizada_t* raiz = AT::NewLOAAtualizada(doc, "REZERE_LOA_ATUALIZADA_2011_A");
    std::string texto() const { return planejamento_teste::texto(doc); }
};

// One programme as both LOA writers fill it.
template <class P>
void programa(P* p, const char* codigo) {
    // Every setter runs in the order that programaEsperado lists, because the text keeps creation
    // order.
    p->Set_CodigoPrograma(codigo);
    // Get_EntidadeOrcamentaria returns the programme's single entity. Its three codes come out
    // with the gen: prefix, unlike the programme's own children.
    auto* e = p->Get_EntidadeOrcamentaria();
    e->Set_Orgao(2);
    e->Set_UO(201);
    e->Set_UE(20101);
    // Money prints with two decimals, so 150000 becomes 150000.00 in the golden text.
    p->Set_CustoAnualPrograma(Money(150000));
    // Get_IndicadorAnual is the list and Add appends one new indicator. A list that is never added
    // to writes nothing, as the empty-programme test shows.
    auto* i = p->Get_IndicadorAnual()->Add();
    i->Set_NomeIndicador("Alunos atendidos");
    i->Set_IndiceRecente("125");
    i->Set_IndiceFuturo("130");
    auto* a = p->Get_AcaoDoProgramaLOA()->Add();
    auto* ea = a->Get_EntidadeOrcamentaria();
    ea->Set_Orgao(2);
    ea->Set_UO(201);
    ea->Set_UE(20101);
    a->Set_FuncaoGoverno("12");
    a->Set_SubfuncaoGoverno("361");
    a->Set_CodigoAcao("2010");
    // The single MFCFAno child is created on first access and then filled. It is placed after
    // CodigoAcao because it is created after it.
    auto* m = a->Get_MFCFAno();
    m->Set_QuantidadeMetaFisica("1500");
    m->Set_ValorCustoFinanceiro(Money(150000));
}

// Golden text for one programme at the four-space depth of a content child. The tag parameter lets
// the continued and the not-continued lists share it.
std::string programaEsperado(const std::string& tag, const char* codigo) {
    return "    <" + tag + ">\n      <CodigoPrograma>" + codigo +
           "</CodigoPrograma>\n"
           "      <EntidadeOrcamentaria>\n"
           "        <gen:Orgao>2</gen:Orgao>\n"
           "        <gen:UO>201</gen:UO>\n"
           "        <gen:UE>20101</gen:UE>\n"
           "      </EntidadeOrcamentaria>\n"
           "      <CustoAnualPrograma>150000.00</CustoAnualPrograma>\n"
           "      <IndicadorAnual>\n"
           "        <NomeIndicador>Alunos atendidos</NomeIndicador>\n"
           "        <IndiceRecente>125</IndiceRecente>\n"
           "        <IndiceFuturo>130</IndiceFuturo>\n"
           "      </IndicadorAnual>\n"
           "      <AcaoDoProgramaLOA>\n"
           "        <EntidadeOrcamentaria>\n"
           "          <gen:Orgao>2</gen:Orgao>\n"
           "          <gen:UO>201</gen:UO>\n"
           "          <gen:UE>20101</gen:UE>\n"
           "        </EntidadeOrcamentaria>\n"
           "        <FuncaoGoverno>12</FuncaoGoverno>\n"
           "        <SubfuncaoGoverno>361</SubfuncaoGoverno>\n"
           "        <CodigoAcao>2010</CodigoAcao>\n"
           "        <MFCFAno>\n"
           "          <QuantidadeMetaFisica>1500</QuantidadeMetaFisica>\n"
           "          <ValorCustoFinanceiro>150000.00</ValorCustoFinanceiro>\n"
           "        </MFCFAno>\n"
           "      </AcaoDoProgramaLOA>\n"
           "    </" +
           tag + ">\n";
}

// Fills the legislation entry, the summary and one programme in each list, in that order, to match
// kLeiSumario followed by two programaEsperado blocks. The totals are consistent: 2 programmes ×
// 150000 = 300000 for both programme and action spending.
template <class C>
void leiSumarioProgramas(C* c) {
    auto* leg = c->Get_Legislacao()->Add();
    // Tipo is written as an attribute of Legislacao, while Numero becomes an aux:Numero child.
    leg->Set_Tipo("01");
    leg->Set_Numero("1500");
    auto* s = c->Get_SumarioLOA();
    s->Set_QuantidadeProgramas(2);
    s->Set_DespesaTotalProgramas(Money(300000));
    s->Set_DespesaTotalAcoes(Money(300000));
    programa(c->Get_ProgramaContinuadoAnual()->Add(), "0001");
    programa(c->Get_ProgramaNaoContinuado()->Add(), "0002");
}

// Shared by both roots because LOAConteudo and LOAConteudoAtualizado sit at the same depth.
const char* const kLeiSumario = R"(    <Legislacao Tipo="01">
      <aux:Numero>1500</aux:Numero>
    </Legislacao>
    <SumarioLOA>
      <QuantidadeProgramas>2</QuantidadeProgramas>
      <DespesaTotalProgramas>300000.00</DespesaTotalProgramas>
      <DespesaTotalAcoes>300000.00</DespesaTotalAcoes>
    </SumarioLOA>
)";

void preencheInicial(DocInicial& d) {
    // The descriptor is filled before the content is touched, which places Descritor ahead of
    // LOAConteudo in the text.
    preencheDescritor(d.raiz->Get_Descritor());
    leiSumarioProgramas(d.raiz->Get_LOAConteudo());
}

// Assembles the whole initial document in fill order: the header, the descriptor, the legislation
// and summary, then the two programmes.
std::string esperadoInicial() {
    return inicio("LOAInicial", "REZERE_LOA_INICIAL_2011_A") + "  <Descritor>\n" + descritorComum() +
           "  </Descritor>\n  <LOAConteudo>\n" + kLeiSumario + programaEsperado("ProgramaContinuadoAnual", "0001") +
           programaEsperado("ProgramaNaoContinuado", "0002") + "  </LOAConteudo>\n</LOAInicial>\n";
}

// The updated descriptor is the five generic fields followed by MesExercicio. The month is set
// last, so it is written after them.
void descritorAtualizado(DocAtualizada& d) {
    auto* desc = d.raiz->Get_Descritor();
    preencheDescritor(desc);
    desc->Set_MesExercicio("04");
}

// The updated LOA with two decrees, in its writer's order.
void preencheAtualizada(DocAtualizada& d) {
    descritorAtualizado(d);
    auto* c = d.raiz->Get_LOAConteudoAtualizado();
    leiSumarioProgramas(c);
    // The alteration table is first created here, after both programmes, so it follows them.
    // Without this call it is absent, as the test without decrees checks.
    auto* q = c->Get_QuadroAnexo18();
    q->Set_ReceitaPrevista(Money(5000000));
    // The percentage also goes through Money, so 20 prints as 20.00.
    q->Set_PercentualAutorizadoSuplementacao(Money(20));
    // Each decree adds one DemonstrativoAltOrcam whose single Legislacao (no Add) carries Tipo 04
    // and the decree number. Only the two anulação and excesso amounts are non-zero.
    for (const char* decreto : {"1001", "1002"}) {
        auto* dem = q->Get_DemonstrativoAltOrcam()->Add();
        auto* leg = dem->Get_Legislacao();
        leg->Set_Tipo("04");
        leg->Set_Numero(decreto);
        dem->Set_Finalidade("Suplementação");
        dem->Set_SuplementacaoAnulacao(Money(1000));
        dem->Set_SuplementacaoExcesso(Money(0));
        dem->Set_SuplementacaoSuperavit(Money(0));
        dem->Set_EspecialAnulacao(Money(0));
        dem->Set_EspecialExcesso(Money(500));
        dem->Set_EspecialSuperavit(Money(0));
    }
    // The totals are set after the loop so they come after both decrees, an order the schema
    // enforces. The values are the sums of the two decrees: 2 × 1000 = 2000 and 2 × 500 = 1000.
    q->Set_TotalSuplementacaoAnulacao(Money(2000));
    q->Set_TotalSuplementacaoExcesso(Money(0));
    q->Set_TotalSuplementacaoSuperavit(Money(0));
    q->Set_TotalEspecialAnulacao(Money(0));
    q->Set_TotalEspecialExcesso(Money(1000));
    q->Set_TotalEspecialSuperavit(Money(0));
}

// Golden text for one decree at the six-space depth inside QuadroAnexo18. It matches the setter
// order in the loop of preencheAtualizada.
std::string demonstrativo(const char* decreto) {
    return std::string("      <DemonstrativoAltOrcam>\n        <Legislacao Tipo=\"04\">\n          <aux:Numero>") +
           decreto +
           "</aux:Numero>\n"
           "        </Legislacao>\n"
           "        <Finalidade>Suplementação</Finalidade>\n"
           "        <SuplementacaoAnulacao>1000.00</SuplementacaoAnulacao>\n"
           "        <SuplementacaoExcesso>0.00</SuplementacaoExcesso>\n"
           "        <SuplementacaoSuperavit>0.00</SuplementacaoSuperavit>\n"
           "        <EspecialAnulacao>0.00</EspecialAnulacao>\n"
           "        <EspecialExcesso>500.00</EspecialExcesso>\n"
           "        <EspecialSuperavit>0.00</EspecialSuperavit>\n"
           "      </DemonstrativoAltOrcam>\n";
}

// The MesExercicio line closes the descriptor, and the alteration table comes after the two
// programmes, as in preencheAtualizada.
std::string esperadoAtualizada() {
    return inicio("LOAAtualizada", "REZERE_LOA_ATUALIZADA_2011_A") + "  <Descritor>\n" + descritorComum() +
           "    <gen:MesExercicio>04</gen:MesExercicio>\n  </Descritor>\n  <LOAConteudoAtualizado>\n" + kLeiSumario +
           programaEsperado("ProgramaContinuadoAnual", "0001") + programaEsperado("ProgramaNaoContinuado", "0002") +
           "    <QuadroAnexo18>\n"
           "      <ReceitaPrevista>5000000.00</ReceitaPrevista>\n"
           "      <PercentualAutorizadoSuplementacao>20.00</PercentualAutorizadoSuplementacao>\n" +
           demonstrativo("1001") + demonstrativo("1002") +
           "      <TotalSuplementacaoAnulacao>2000.00</TotalSuplementacaoAnulacao>\n"
           "      <TotalSuplementacaoExcesso>0.00</TotalSuplementacaoExcesso>\n"
           "      <TotalSuplementacaoSuperavit>0.00</TotalSuplementacaoSuperavit>\n"
           "      <TotalEspecialAnulacao>0.00</TotalEspecialAnulacao>\n"
           "      <TotalEspecialExcesso>1000.00</TotalEspecialExcesso>\n"
           "      <TotalEspecialSuperavit>0.00</TotalEspecialSuperavit>\n"
           "    </QuadroAnexo18>\n"
           "  </LOAConteudoAtualizado>\n"
           "</LOAAtualizada>\n";
}

}  // namespace

// xsdProblems returns an empty string when the text validates, so both checks compare against "".
TEST(LOAInicialTest, TheWritersOrderGivesTheGoldenTextAndValidates) {
    DocInicial d;
    preencheInicial(d);
    EXPECT_EQ(d.texto(), esperadoInicial());
    EXPECT_EQ(testsupport::xsdProblems(d.texto(), esquema("loa_inicial.xsd")), "");
}

// Each entry holds a name, a fragment found in the valid text and its replacement. The last entry
// inserts an empty QuadroAnexo18, which the initial schema must refuse.
TEST(LOAInicialTest, TheSchemaRefusesMutatedDocuments) {
    DocInicial d;
    preencheInicial(d);
    esperaRecusas(d.texto(), "loa_inicial.xsd",
                  {{"function and subfunction swapped",
                    "        <FuncaoGoverno>12</FuncaoGoverno>\n        <SubfuncaoGoverno>361</SubfuncaoGoverno>\n",
                    "        <SubfuncaoGoverno>361</SubfuncaoGoverno>\n        <FuncaoGoverno>12</FuncaoGoverno>\n"},
                   {"text in gen:UE", "<gen:UE>20101<", "<gen:UE>UE-1<"},
                   {"text in the year", "<gen:AnoExercicio>2013<", "<gen:AnoExercicio>2013a<"},
                   {"gen prefix missing", "<gen:UO>201</gen:UO>", "<UO>201</UO>"},
                   {"an alteration table in the initial law", "  </LOAConteudo>\n",
                    "    <QuadroAnexo18/>\n  </LOAConteudo>\n"}});
}

// Nothing touches the descriptor, so the expected text has no Descritor element at all.
TEST(LOAInicialTest, ProgrammesWithoutIndicatorsOrActionsHaveNoSuchElements) {
    DocInicial d;
    auto* c = d.raiz->Get_LOAConteudo();
    // Setting the quantity twice keeps one SumarioLOA, which holds the last value, 37. The getter
    // returns the same element each time.
    c->Get_SumarioLOA()->Set_QuantidadeProgramas(0);
    EXPECT_EQ(c->Get_SumarioLOA(), c->Get_SumarioLOA());
    // Two Adds give two distinct, empty programmes, each written as a self-closing tag. Reading
    // their lists with Count adds nothing to the text.
    auto* p1 = c->Get_ProgramaContinuadoAnual()->Add();
    auto* p2 = c->Get_ProgramaContinuadoAnual()->Add();
    EXPECT_NE(p1, p2);
    EXPECT_EQ(p1->Get_IndicadorAnual()->Count(), 0);
    EXPECT_EQ(p2->Get_AcaoDoProgramaLOA()->Count(), 0);
    c->Get_SumarioLOA()->Set_QuantidadeProgramas(37);
    EXPECT_EQ(d.texto(), inicio("LOAInicial", "REZERE_LOA_INICIAL_2011_A") +
                             "  <LOAConteudo>\n"
                             "    <SumarioLOA>\n      <QuantidadeProgramas>37</QuantidadeProgramas>\n    </SumarioLOA>\n"
                             "    <ProgramaContinuadoAnual/>\n    <ProgramaContinuadoAnual/>\n"
                             "  </LOAConteudo>\n</LOAInicial>\n");
    // An action of a not continued programme is of the same class as one of a continued programme.
    auto* a = c->Get_ProgramaNaoContinuado()->Add()->Get_AcaoDoProgramaLOA()->Add();
    // Class identity is checked by comparing the addresses of the static Info objects.
    EXPECT_EQ(&a->ClassType(), &INI::TXMLAcaoDoProgramaLOA_t::Info());
    EXPECT_EQ(&a->Get_MFCFAno()->ClassType(), &INI::TXMLMFCF_t::Info());
}

// After the golden and schema checks, the test reads back through the getters: repeated
// Get_QuadroAnexo18 and Get_Legislacao calls return the same element, and Get_Item is zero-based,
// so item 1 is decree 1002.
TEST(LOAAtualizadaTest, TwoDecreesGiveTheGoldenTextAndValidate) {
    DocAtualizada d;
    preencheAtualizada(d);
    EXPECT_EQ(d.texto(), esperadoAtualizada());
    EXPECT_EQ(testsupport::xsdProblems(d.texto(), esquema("loa_atualizada.xsd")), "");
    auto* q = d.raiz->Get_LOAConteudoAtualizado()->Get_QuadroAnexo18();
    EXPECT_EQ(q, d.raiz->Get_LOAConteudoAtualizado()->Get_QuadroAnexo18());
    EXPECT_EQ(q->Get_DemonstrativoAltOrcam()->Count(), 2);
    auto* dem = q->Get_DemonstrativoAltOrcam()->Get_Item(1);
    EXPECT_EQ(dem->Get_Legislacao(), dem->Get_Legislacao());
    EXPECT_EQ(dem->Get_Legislacao()->Get_Numero(), "1002");
    EXPECT_EQ(&dem->Get_Legislacao()->ClassType(), &AT::TXMLLegislacaoMunicipal_t_auxLOAAT::Info());
}

// Only the descriptor and the declaration are created, and the content getter is never called, so
// no LOAConteudoAtualizado appears. The schema accepts this form.
TEST(LOAAtualizadaTest, TheNegativeFormHoldsTheDescriptorAndTheDeclarationOnly) {
    DocAtualizada d;
    descritorAtualizado(d);
    d.raiz->Set_DeclaracaoNegativa("Nenhum dado a declarar");
    EXPECT_EQ(d.texto(), inicio("LOAAtualizada", "REZERE_LOA_ATUALIZADA_2011_A") + "  <Descritor>\n" +
                             descritorComum() +
                             "    <gen:MesExercicio>04</gen:MesExercicio>\n  </Descritor>\n"
                             "  <DeclaracaoNegativa>Nenhum dado a declarar</DeclaracaoNegativa>\n"
                             "</LOAAtualizada>\n");
    EXPECT_EQ(testsupport::xsdProblems(d.texto(), esquema("loa_atualizada.xsd")), "");
}

// The content is filled but Get_QuadroAnexo18 is never called, so the table is missing and the
// schema still accepts the document.
TEST(LOAAtualizadaTest, WithoutDecreesThereIsNoAlterationTable) {
    DocAtualizada d;
    descritorAtualizado(d);
    leiSumarioProgramas(d.raiz->Get_LOAConteudoAtualizado());
    EXPECT_EQ(d.texto().find("QuadroAnexo18"), std::string::npos);
    EXPECT_EQ(testsupport::xsdProblems(d.texto(), esquema("loa_atualizada.xsd")), "");
}

TEST(LOAAtualizadaTest, TheSchemaRefusesMutatedDocuments) {
    DocAtualizada d;
    preencheAtualizada(d);
    // The text is taken once so that every mutation starts from the same valid document.
    const std::string valido = d.texto();
    esperaRecusas(valido, "loa_atualizada.xsd",
                  {{"both the declaration and the contents", "  <LOAConteudoAtualizado>\n",
                    "  <DeclaracaoNegativa>Nenhum dado a declarar</DeclaracaoNegativa>\n  <LOAConteudoAtualizado>\n"},
                   {"forecast and percentage swapped",
                    "      <ReceitaPrevista>5000000.00</ReceitaPrevista>\n"
                    "      <PercentualAutorizadoSuplementacao>20.00</PercentualAutorizadoSuplementacao>\n",
                    "      <PercentualAutorizadoSuplementacao>20.00</PercentualAutorizadoSuplementacao>\n"
                    "      <ReceitaPrevista>5000000.00</ReceitaPrevista>\n"},
                   {"a total before the decrees", "      <DemonstrativoAltOrcam>\n",
                    "      <TotalSuplementacaoAnulacao>0.00</TotalSuplementacaoAnulacao>\n"
                    "      <DemonstrativoAltOrcam>\n"},
                   {"text in the number of programmes", "<QuantidadeProgramas>2<", "<QuantidadeProgramas>dois<"},
                   {"aux prefix missing in a decree", "<aux:Numero>1002</aux:Numero>", "<Numero>1002</Numero>"},
                   {"the decree without its type", "<Legislacao Tipo=\"04\">", "<Legislacao>"}});
}

// The static_asserts check at compile time that each namespace has its own action and summary
// classes, and that the updated IXML alias names the same type as its TXML class.
TEST(LOAAtualizadaTest, ItsActionIsNotTheInitialUnitsAction) {
    static_assert(!std::is_same_v<INI::TXMLAcaoDoProgramaLOA_t, AT::TXMLAcaoDoProgramaLOA_t>);
    static_assert(std::is_same_v<AT::IXMLAcaoDoProgramaLOAAtual_t, AT::TXMLAcaoDoProgramaLOA_t>);
    static_assert(!std::is_same_v<INI::TXMLSumarioLOA_t, AT::TXMLSumarioLOA_t>);
    DocAtualizada d;
    auto* a = d.raiz->Get_LOAConteudoAtualizado()->Get_ProgramaContinuadoAnual()->Add()->Get_AcaoDoProgramaLOA()->Add();
    // As throws xmlbinding::Error when the node is not of the requested class. When it is, As
    // returns the same pointer, as the next check shows.
    EXPECT_THROW(a->As<INI::TXMLAcaoDoProgramaLOA_t>(), xmlbinding::Error);
    EXPECT_EQ(a->As<AT::IXMLAcaoDoProgramaLOAAtual_t>(), a);
    EXPECT_EQ(&a->Get_MFCFAno()->ClassType(), &AT::TXMLMFCFLOAAT_t::Info());
}
