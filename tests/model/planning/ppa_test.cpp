/*
 * Checks the initial and the updated PPA bindings against golden text and the test schemas. The
 * initial document is filled in the order its elements are declared, and the updated one in its
 * writer's order. Recurring blocks (entity, indicator, four targets, revenue estimate) are written
 * once with "@" markers, and bloco re-indents them for each depth. In the initial document, action
 * executions are root-level lists beside the programmes. In the updated document, each action is
 * nested inside its programme, and the tests check where each form places its elements and which
 * schema refuses what.
 */
#include "model/planning/REZERE_PPA_ATUALIZADO_2011_A.h"
#include "model/planning/REZERE_PPA_INICIAL_2010_A.h"

#include "planejamento_teste.h"

using namespace planejamento_teste;
using plat::Money;

namespace {

namespace INI = REZERE_PPA_INICIAL_2010_A;
namespace AT = REZERE_PPA_ATUALIZADO_2011_A;

// One holder for both roots: the root type and its creation function are template parameters. The
// name "BASE" given here reappears in the schemaLocation built by inicio(..., "BASE").
template <class Root, Root* (*Novo)(xmlbinding::TXMLDocument&, std::string_view)>
struct Documento {
    // doc is declared before raiz so it is constructed before Novo receives it.
    xmlbinding::TXMLDocument doc;
    Root* raiz = Novo(doc, "BASE");
    std::string texto() const { return planejamento_teste::texto(doc); }
};
using DocInicial = Documento<INI::TXMLPPAInicial_t, INI::NewPPAInicial>;
using DocAtualizado = Documento<AT::TXMLPPAAtualizado_t, AT::NewPPAAtualizado>;

// Sets the same three codes for both programmes and actions, matching kEntidade.
template <class E>
void entidade(E* e) {
    e->Set_Orgao(2);
    e->Set_UO(201);
    e->Set_UE(20101);
}
template <class I>
void indicador(I* i) {
    // The indicator fields are strings written verbatim, so "12.5" and "0" appear unchanged in
    // kIndicador.
    i->Set_NomeIndicador("Cobertura vacinal");
    i->Set_IndiceRecente("125");
    i->Set_IndiceFuturo("0");
    i->Set_QuantidadeAno1("1500");
    i->Set_QuantidadeAno2("12.5");
    i->Set_QuantidadeAno3("0");
    i->Set_QuantidadeAno4("0");
}
template <class A>
void metas(A* a) {
    // A generic lambda, so a single helper can fill whatever each of the four MFCFAno getters
    // returns.
    auto meta = [](auto* m, const char* q, const char* v) {
        m->Set_QuantidadeMetaFisica(q);
        // Money::parse normalizes to two decimals: "1100.5" becomes 1100.50 and "0" becomes 0.00,
        // as kMetas expects.
        m->Set_ValorCustoFinanceiro(Money::parse(v));
    };
    meta(a->Get_MFCFAno1(), "10", "1000");
    meta(a->Get_MFCFAno2(), "11", "1100.5");
    meta(a->Get_MFCFAno3(), "12", "0");
    meta(a->Get_MFCFAno4(), "13", "1300.25");
}
template <class E>
void estimativa(E* e) {
    // Receita's Tipo is written as an attribute, while Codigo becomes a child element.
    auto* r = e->Get_Receita();
    r->Set_Tipo("1");
    r->Set_Codigo("1112.02.00");
    // ReceitaDeducao is set from a string and printed as "0", without the decimals that the Money
    // values get.
    e->Set_ReceitaDeducao("0");
    e->Set_ValorAno1(Money(1000));
    e->Set_ValorAno2(Money(1100));
    e->Set_ValorAno3(Money(1200));
    e->Set_ValorAno4(Money(1300));
}

// The first line carries no "@" because bloco places the indent before it. Each "@" starts a
// further line at the same base depth.
const char* const kEntidade = R"(<EntidadeOrcamentaria>
@  <gen:Orgao>2</gen:Orgao>
@  <gen:UO>201</gen:UO>
@  <gen:UE>20101</gen:UE>
@</EntidadeOrcamentaria>
)";
const char* const kIndicador = R"(<IndicadorPlurianual>
@  <NomeIndicador>Cobertura vacinal</NomeIndicador>
@  <IndiceRecente>125</IndiceRecente>
@  <IndiceFuturo>0</IndiceFuturo>
@  <QuantidadeAno1>1500</QuantidadeAno1>
@  <QuantidadeAno2>12.5</QuantidadeAno2>
@  <QuantidadeAno3>0</QuantidadeAno3>
@  <QuantidadeAno4>0</QuantidadeAno4>
@</IndicadorPlurianual>
)";
const char* const kMetas = R"(<MFCFAno1>
@  <QuantidadeMetaFisica>10</QuantidadeMetaFisica>
@  <ValorCustoFinanceiro>1000.00</ValorCustoFinanceiro>
@</MFCFAno1>
@<MFCFAno2>
@  <QuantidadeMetaFisica>11</QuantidadeMetaFisica>
@  <ValorCustoFinanceiro>1100.50</ValorCustoFinanceiro>
@</MFCFAno2>
@<MFCFAno3>
@  <QuantidadeMetaFisica>12</QuantidadeMetaFisica>
@  <ValorCustoFinanceiro>0.00</ValorCustoFinanceiro>
@</MFCFAno3>
@<MFCFAno4>
@  <QuantidadeMetaFisica>13</QuantidadeMetaFisica>
@  <ValorCustoFinanceiro>1300.25</ValorCustoFinanceiro>
@</MFCFAno4>
)";
const char* const kEstimativa = R"(<EstimativaReceitasPPA>
@  <Receita Tipo="1">
@    <Codigo>1112.02.00</Codigo>
@  </Receita>
@  <ReceitaDeducao>0</ReceitaDeducao>
@  <ValorAno1>1000.00</ValorAno1>
@  <ValorAno2>1100.00</ValorAno2>
@  <ValorAno3>1200.00</ValorAno3>
@  <ValorAno4>1300.00</ValorAno4>
@</EstimativaReceitasPPA>
)";

// A block indented by `recuo` blanks: "@" marks where each further line starts.
std::string bloco(const char* b, int recuo) {
    // Example: bloco("<A>\n@  <B>\n", 4) gives "    <A>\n      <B>\n". The indent is emitted first
    // and then replaces every "@", so no block content may itself contain "@".
    const std::string r(recuo, ' ');
    std::string out = r;
    for (const char* c = b; *c; ++c) {
        if (*c == '@') out += r;
        else out += *c;
    }
    return out;
}

// ---- the initial PPA: no writer, built in declaration order ----

void preencheInicial(DocInicial& d) {
    auto* desc = d.raiz->Get_Descritor();
    preencheDescritor(desc);
    // AnoInicioPPA is set after the five generic fields and is written after them.
    desc->Set_AnoInicioPPA("2010");
    // In the initial PPA, Legislacao is a single element (no Add) carrying publication and
    // validity dates. The schema refuses the document if the publication date is missing.
    auto* leg = d.raiz->Get_Legislacao();
    leg->Set_Tipo("01");
    leg->Set_Numero("1200");
    leg->Set_DataPublicacao("2009-12-15");
    leg->Set_DataVigencia("2010-01-01");
    auto* s = d.raiz->Get_SumarioPPA();
    s->Set_QuantidadeProgramas(1);
    // QuantidadeExecucaoAcaoPPA exists only in the initial summary. Adding it to the updated
    // summary is one of the mutations its schema refuses.
    s->Set_QuantidadeExecucaoAcaoPPA(1);
    s->Set_PrevisaoTotalReceitas(Money(4600));
    s->Set_DespesaTotalProgramas(Money(4600));
    s->Set_DespesaTotalAcoes(Money::parse("3400.75"));
    auto* p = d.raiz->Get_ProgramaContinuado()->Add();
    p->Set_CodigoPrograma("0001");
    entidade(p->Get_EntidadeOrcamentaria());
    p->Set_CustoTotalPrograma(Money(4600));
    indicador(p->Get_IndicadorPlurianual()->Add());
    // The execution is a root-level list beside the programmes, with its own function, subfunction
    // and programme code. Created after the programme, it follows it in the text.
    auto* e = d.raiz->Get_ExecucaoAcaoPPA()->Add();
    entidade(e->Get_EntidadeOrcamentaria());
    e->Set_FuncaoGoverno("04");
    e->Set_SubfuncaoGoverno("122");
    e->Set_CodigoPrograma("0001");
    e->Set_CodigoAcao("2001");
    metas(e);
    // The estimate lives at the root, so esperadoInicial re-indents it at depth 2, while the
    // blocks under the programme and the execution use depth 4.
    estimativa(d.raiz->Get_EstimativaReceitasPPA()->Add());
}

// Blocks inside ProgramaContinuado and ExecucaoAcaoPPA use depth 4; the root-level estimate uses
// depth 2.
std::string esperadoInicial() {
    return inicio("PPAInicial", "BASE") + "  <Descritor>\n" + descritorComum() +
           "    <gen:AnoInicioPPA>2010</gen:AnoInicioPPA>\n"
           "  </Descritor>\n"
           "  <Legislacao Tipo=\"01\">\n"
           "    <aux:Numero>1200</aux:Numero>\n"
           "    <aux:DataPublicacao>2009-12-15</aux:DataPublicacao>\n"
           "    <aux:DataVigencia>2010-01-01</aux:DataVigencia>\n"
           "  </Legislacao>\n"
           "  <SumarioPPA>\n"
           "    <QuantidadeProgramas>1</QuantidadeProgramas>\n"
           "    <QuantidadeExecucaoAcaoPPA>1</QuantidadeExecucaoAcaoPPA>\n"
           "    <PrevisaoTotalReceitas>4600.00</PrevisaoTotalReceitas>\n"
           "    <DespesaTotalProgramas>4600.00</DespesaTotalProgramas>\n"
           "    <DespesaTotalAcoes>3400.75</DespesaTotalAcoes>\n"
           "  </SumarioPPA>\n"
           "  <ProgramaContinuado>\n"
           "    <CodigoPrograma>0001</CodigoPrograma>\n" +
           bloco(kEntidade, 4) + "    <CustoTotalPrograma>4600.00</CustoTotalPrograma>\n" + bloco(kIndicador, 4) +
           "  </ProgramaContinuado>\n"
           "  <ExecucaoAcaoPPA>\n" +
           bloco(kEntidade, 4) +
           "    <FuncaoGoverno>04</FuncaoGoverno>\n"
           "    <SubfuncaoGoverno>122</SubfuncaoGoverno>\n"
           "    <CodigoPrograma>0001</CodigoPrograma>\n"
           "    <CodigoAcao>2001</CodigoAcao>\n" +
           bloco(kMetas, 4) + "  </ExecucaoAcaoPPA>\n" + bloco(kEstimativa, 2) + "</PPAInicial>\n";
}

// ---- the updated PPA, in its writer's order ----

void preencheAtualizado(DocAtualizado& d, int programas = 1) {
    auto* desc = d.raiz->Get_Descritor();
    preencheDescritor(desc);
    desc->Set_AnoInicioPPA("2010");
    // MesExercicio follows AnoInicioPPA, an order the updated schema enforces.
    desc->Set_MesExercicio("04");
    auto* c = d.raiz->Get_PPAConteudoAtualizado();
    // Legislacao is a list here, filled with two entries of Tipo 03 that carry numbers but no
    // dates.
    for (const char* numero : {"1200", "1350"}) {
        auto* leg = c->Get_Legislacao()->Add();
        leg->Set_Tipo("03");
        leg->Set_Numero(numero);
    }
    auto* s = c->Get_SumarioPPA();
    // The default of 1 is the only count that esperadoAtualizado matches. Each pass of the loop
    // below adds another identical programme with code 0001.
    s->Set_QuantidadeProgramas(programas);
    s->Set_PrevisaoTotalReceitas(Money(4600));
    s->Set_DespesaTotalProgramas(Money(4600));
    s->Set_DespesaTotalAcoes(Money::parse("3400.75"));
    for (int n = 0; n < programas; ++n) {
        auto* p = c->Get_ProgramaContinuado()->Add();
        p->Set_CodigoPrograma("0001");
        entidade(p->Get_EntidadeOrcamentaria());
        p->Set_CustoTotalPrograma(Money(4600));
        indicador(p->Get_IndicadorPlurianual()->Add());
        // Each action is nested inside its programme and carries only the entity, the action code
        // and the four targets.
        auto* a = p->Get_AcaoDoProgramaPPA()->Add();
        entidade(a->Get_EntidadeOrcamentaria());
        a->Set_CodigoAcao("2001");
        metas(a);
    }
    estimativa(c->Get_EstimativaReceitasPPA()->Add());
}

// Blocks inside the programme use depth 6, those inside the action depth 8, and the content-level
// estimate depth 4.
std::string esperadoAtualizado() {
    return inicio("PPAAtualizado", "BASE") + "  <Descritor>\n" + descritorComum() +
           "    <gen:AnoInicioPPA>2010</gen:AnoInicioPPA>\n"
           "    <gen:MesExercicio>04</gen:MesExercicio>\n"
           "  </Descritor>\n"
           "  <PPAConteudoAtualizado>\n"
           "    <Legislacao Tipo=\"03\">\n"
           "      <aux:Numero>1200</aux:Numero>\n"
           "    </Legislacao>\n"
           "    <Legislacao Tipo=\"03\">\n"
           "      <aux:Numero>1350</aux:Numero>\n"
           "    </Legislacao>\n"
           "    <SumarioPPA>\n"
           "      <QuantidadeProgramas>1</QuantidadeProgramas>\n"
           "      <PrevisaoTotalReceitas>4600.00</PrevisaoTotalReceitas>\n"
           "      <DespesaTotalProgramas>4600.00</DespesaTotalProgramas>\n"
           "      <DespesaTotalAcoes>3400.75</DespesaTotalAcoes>\n"
           "    </SumarioPPA>\n"
           "    <ProgramaContinuado>\n"
           "      <CodigoPrograma>0001</CodigoPrograma>\n" +
           bloco(kEntidade, 6) + "      <CustoTotalPrograma>4600.00</CustoTotalPrograma>\n" + bloco(kIndicador, 6) +
           "      <AcaoDoProgramaPPA>\n" + bloco(kEntidade, 8) + "        <CodigoAcao>2001</CodigoAcao>\n" +
           bloco(kMetas, 8) +
           "      </AcaoDoProgramaPPA>\n"
           "    </ProgramaContinuado>\n" +
           bloco(kEstimativa, 4) +
           "  </PPAConteudoAtualizado>\n"
           "</PPAAtualizado>\n";
}

}  // namespace

// Both the text and the schema result must match exactly; an empty problems string means the
// document is valid.
TEST(PPAInicialTest, BuiltInDeclarationOrderGivesTheGoldenTextAndValidates) {
    DocInicial d;
    preencheInicial(d);
    EXPECT_EQ(d.texto(), esperadoInicial());
    EXPECT_EQ(testsupport::xsdProblems(d.texto(), esquema("ppa_inicial.xsd")), "");
}

TEST(PPAInicialTest, TheSchemaRefusesMutatedDocuments) {
    DocInicial d;
    preencheInicial(d);
    // Each mutation covers one case: elements in the wrong order, text in a number, a missing
    // prefix, a required element removed by replacing it with "", and an amount written with a
    // comma.
    esperaRecusas(d.texto(), "ppa_inicial.xsd",
                  {{"the two quantities swapped",
                    "    <QuantidadeProgramas>1</QuantidadeProgramas>\n"
                    "    <QuantidadeExecucaoAcaoPPA>1</QuantidadeExecucaoAcaoPPA>\n",
                    "    <QuantidadeExecucaoAcaoPPA>1</QuantidadeExecucaoAcaoPPA>\n"
                    "    <QuantidadeProgramas>1</QuantidadeProgramas>\n"},
                   {"text in an integer", "<QuantidadeProgramas>1<", "<QuantidadeProgramas>um<"},
                   {"gen prefix missing", "<gen:AnoInicioPPA>2010</gen:AnoInicioPPA>",
                    "<AnoInicioPPA>2010</AnoInicioPPA>"},
                   {"law dates missing", "    <aux:DataPublicacao>2009-12-15</aux:DataPublicacao>\n", ""},
                   {"an amount with a comma", "<DespesaTotalAcoes>3400.75<", "<DespesaTotalAcoes>3400,75<"}});
}

// Only the third target is created, so only MFCFAno3 appears, as a self-closing tag. The execution
// is added before the programme, and the text keeps that order.
TEST(PPAInicialTest, TargetsAreFourSingleElementsAndExecutionsStandBesideProgrammes) {
    DocInicial d;
    auto* e = d.raiz->Get_ExecucaoAcaoPPA()->Add();
    e->Get_MFCFAno3();
    auto* p = d.raiz->Get_ProgramaContinuado()->Add();
    EXPECT_EQ(d.texto(), inicio("PPAInicial", "BASE") +
                             "  <ExecucaoAcaoPPA>\n    <MFCFAno3/>\n  </ExecucaoAcaoPPA>\n"
                             "  <ProgramaContinuado/>\n</PPAInicial>\n");
    EXPECT_EQ(d.raiz->Get_ExecucaoAcaoPPA()->Count(), 1);
    // Get_Item returns the same pointer that Add gave.
    EXPECT_EQ(d.raiz->Get_ProgramaContinuado()->Get_Item(0), p);
    EXPECT_EQ(d.raiz->Get_SumarioPPA(), d.raiz->Get_SumarioPPA());
}

TEST(PPAInicialTest, AMultiYearIndicatorIsAlsoAnAnnualOne) {
    DocInicial d;
    // As on the multi-year indicator returns the same node viewed as an annual indicator, so a
    // name set through anual reads back through i. Asking for the updated namespace's class
    // throws.
    INI::IXMLIndicadorPlurianualPPA_t* i = d.raiz->Get_ProgramaContinuado()->Add()->Get_IndicadorPlurianual()->Add();
    i->Set_QuantidadeAno1("7");
    INI::IXMLIndicadorAnual_t* anual = i->As<INI::TXMLIndicadorAnual_t>();
    anual->Set_NomeIndicador("x");
    EXPECT_EQ(i->Get_NomeIndicador(), "x");
    EXPECT_THROW(anual->As<AT::TXMLIndicadorAnualPPAAT_t>(), xmlbinding::Error);
}

// Uses the default of one programme, which is what esperadoAtualizado encodes.
TEST(PPAAtualizadoTest, TheWritersOrderGivesTheGoldenTextAndValidates) {
    DocAtualizado d;
    preencheAtualizado(d);
    EXPECT_EQ(d.texto(), esperadoAtualizado());
    EXPECT_EQ(testsupport::xsdProblems(d.texto(), esquema("ppa_atualizado.xsd")), "");
}

TEST(PPAAtualizadoTest, TheSchemaRefusesMutatedDocuments) {
    DocAtualizado d;
    preencheAtualizado(d);
    // The last mutation adds the initial-only quantity to the updated summary, which the updated
    // schema must refuse.
    esperaRecusas(d.texto(), "ppa_atualizado.xsd",
                  {{"month before plan start",
                    "    <gen:AnoInicioPPA>2010</gen:AnoInicioPPA>\n    <gen:MesExercicio>04</gen:MesExercicio>\n",
                    "    <gen:MesExercicio>04</gen:MesExercicio>\n    <gen:AnoInicioPPA>2010</gen:AnoInicioPPA>\n"},
                   {"the month without its zero", "<gen:MesExercicio>04<", "<gen:MesExercicio>4<"},
                   {"text in gen:Orgao", "<gen:Orgao>2<", "<gen:Orgao>II<"},
                   {"aux prefix missing", "<aux:Numero>1350</aux:Numero>", "<Numero>1350</Numero>"},
                   {"the action code twice",
                    "        <CodigoAcao>2001</CodigoAcao>\n",
                    "        <CodigoAcao>2001</CodigoAcao>\n        <CodigoAcao>2001</CodigoAcao>\n"},
                   {"the initial summary's quantity",
                    "      <QuantidadeProgramas>1</QuantidadeProgramas>\n",
                    "      <QuantidadeProgramas>1</QuantidadeProgramas>\n"
                    "      <QuantidadeExecucaoAcaoPPA>1</QuantidadeExecucaoAcaoPPA>\n"}});
}

TEST(PPAAtualizadoTest, TheNegativeDeclarationIsUnprefixedAndOptional) {
    DocAtualizado d;
    preencheAtualizado(d);
    // preencheAtualizado never sets the declaration, so the name never appears in the text.
    EXPECT_EQ(d.texto().find("DeclaracaoNegativa"), std::string::npos) << "the writer never sets it";

    DocAtualizado n;
    preencheDescritor(n.raiz->Get_Descritor());
    n.raiz->Get_Descritor()->Set_AnoInicioPPA("2010");
    n.raiz->Get_Descritor()->Set_MesExercicio("08");
    // The declaration is set before the content is first accessed, so it is written ahead of
    // PPAConteudoAtualizado. Unlike the updated LOA, this schema accepts both together.
    n.raiz->Set_DeclaracaoNegativa("Nenhum dado a declarar");
    n.raiz->Get_PPAConteudoAtualizado()->Get_SumarioPPA()->Set_QuantidadeProgramas(0);
    auto* s = n.raiz->Get_PPAConteudoAtualizado()->Get_SumarioPPA();
    // The summary amounts are given as strings here and must already be in the two-decimal form.
    s->Set_PrevisaoTotalReceitas("0.00");
    s->Set_DespesaTotalProgramas("0.00");
    s->Set_DespesaTotalAcoes("0.00");
    const std::string t = n.texto();
    EXPECT_NE(t.find("  <DeclaracaoNegativa>Nenhum dado a declarar</DeclaracaoNegativa>\n  <PPAConteudoAtualizado>"),
              std::string::npos)
        << t;
    EXPECT_EQ(n.raiz->Get_DeclaracaoNegativa(), "Nenhum dado a declarar");
    EXPECT_EQ(testsupport::xsdProblems(t, esquema("ppa_atualizado.xsd")), "");
}

// Each list's Count counts only its own elements, even though the indicators and the action are
// interleaved in the text in creation order.
TEST(PPAAtualizadoTest, IndicatorAndActionListsCountTheirOwnTags) {
    DocAtualizado d;
    auto* p = d.raiz->Get_PPAConteudoAtualizado()->Get_ProgramaContinuado()->Add();
    p->Get_IndicadorPlurianual()->Add();
    p->Get_AcaoDoProgramaPPA()->Add()->Get_MFCFAno2();
    p->Get_IndicadorPlurianual()->Add();
    EXPECT_EQ(p->Get_IndicadorPlurianual()->Count(), 2);
    EXPECT_EQ(p->Get_AcaoDoProgramaPPA()->Count(), 1);
    EXPECT_EQ(d.texto(), inicio("PPAAtualizado", "BASE") +
                             "  <PPAConteudoAtualizado>\n"
                             "    <ProgramaContinuado>\n"
                             "      <IndicadorPlurianual/>\n"
                             "      <AcaoDoProgramaPPA>\n"
                             "        <MFCFAno2/>\n"
                             "      </AcaoDoProgramaPPA>\n"
                             "      <IndicadorPlurianual/>\n"
                             "    </ProgramaContinuado>\n"
                             "  </PPAConteudoAtualizado>\n"
                             "</PPAAtualizado>\n");
    // The revenue's type is an attribute: no child element.
    auto* r = d.raiz->Get_PPAConteudoAtualizado()->Get_EstimativaReceitasPPA()->Add()->Get_Receita();
    r->Set_Tipo("2");
    // Setting Tipo adds only an attribute, so the Receita element still has no child nodes.
    EXPECT_FALSE(r->HasChildNodes());
    EXPECT_EQ(r->Get_Tipo(), "2");
}
