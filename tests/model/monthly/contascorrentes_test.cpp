/*
 * Checks the monthly ContasCorrentes writer against hand-written expected XML and against its
 * schema. A Document builds the root and descriptor the way the writer starts. Each KindCase fills
 * one kind's item through its setters in the writer's order. expand() turns the marker lines of
 * each golden into the shared blocks, and withItems() wraps the result in the fixed header before
 * the text is compared. The tests cover each kind alone, all kinds together, the empty month,
 * documents the schema must reject, the kind table's reflection data and numbering, the schema
 * base name per month, and agreement between the kind table and the file writer's suffix list.
 */
#include "model/monthly/UContasCorrentes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/salva_xml.h"
#include "support/xsd.h"

using namespace UContasCorrentes;
using plat::Date;
using plat::Money;

namespace {

// Resolved once, through a function-local static, on the first call, so every test validates
// against the same path. The returned reference stays valid until the program ends.
const std::filesystem::path& schema() {
    static const std::filesystem::path p = testsupport::testSchema("model/monthly/xsd/contascorrentes.xsd");
    return p;
}

// The writer's start: root, declarations, Descritor first, then the one
// ContasCorrentes element.
struct Document {
    // Declared before root because members initialise in declaration order, and root's initialiser
    // builds its element inside doc.
    TXMLDocument doc;
    // Month 5 yields the plain base name, the same as any month from 1 to 12 in the last tests,
    // and header() expects that name in schemaLocation.
    TXMLDetalheMovimentoMensal_t* root = NewDetalheMovimentoMensal(doc, SchemaBaseName("2013", 5));
    // Set only in the constructor, after the descriptor exists; every KindCase and wrong case adds
    // its items through this pointer.
    TXMLListaContasCorrentes_t* cc = nullptr;

    Document() {
        // Descritor is created and filled before ContasCorrentes is first reached, because
        // children are written in creation order and the schema wants the descriptor first; the
        // final wrong case shows the reverse order failing.
        root->AddChild("Descritor");
        auto* d = root->Get_Descritor();
        d->Set_AnoExercicio("2013");
        d->Set_TipoDocumento("Movimento Contábil");
        d->Set_Entidade(7);
        d->Set_Municipio("3550308");
        d->Set_DataCriacaoXML(Date{2013, 6, 3});
        d->Set_MesExercicio(5);
        // Add() creates the single ContasCorrentes element. With no kind items under it, it is
        // written self-closing, as the empty-month test expects.
        cc = root->Get_ContasCorrentes()->Add();
    }

    // Appends a newline after every line of doc.XML(), so the result always ends in a newline and
    // every golden must too; no lines at all would give an empty string.
    std::string text() const {
        std::string out;
        for (const std::string& l : doc.XML()) out += l + "\n";
        return out;
    }
};

// The exact text the Document constructor produces, up to the closing Descritor. Any change to the
// values set there must be mirrored in these lines, or every comparison fails.
std::string header() {
    return testsupport::withBuildHost(
           "<?xml version=\"1.0\"?>\n"
           "<DetalheMovimentoMensal xmlns=\"http://www.rezere.example/rezere/xml/dadoscontabeis\""
           " xmlns:aux=\"http://www.rezere.example/rezere/xml/auxiliar\""
           " xmlns:cadc=\"http://www.rezere.example/rezere/xml/cadastroscontabeis\""
           " xmlns:gen=\"http://www.rezere.example/rezere/xml/generico\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
           " xsi:schemaLocation=\"http://www.rezere.example/rezere/xml/dadoscontabeis"
           " ../dadoscontabeis/REZERE_CONTASCORRENTES_2013_A.XSD\">\n"
           "  <Descritor>\n"
           "    <gen:AnoExercicio>2013</gen:AnoExercicio>\n"
           "    <gen:TipoDocumento>Movimento Contábil</gen:TipoDocumento>\n"
           "    <gen:Entidade>7</gen:Entidade>\n"
           "    <gen:Municipio>3550308</gen:Municipio>\n"
           "    <gen:DataCriacaoXML>2013-06-03</gen:DataCriacaoXML>\n"
           "    <gen:MesExercicio>5</gen:MesExercicio>\n"
           "  </Descritor>\n");
}

std::string withItems(const std::string& items) {
    // With an empty argument this would give an open and a close tag, which does not match the
    // self-closing tag written for no items, so the empty-month test builds its string from
    // header() directly.
    return header() + "  <ContasCorrentes>\n" + items + "  </ContasCorrentes>\n</DetalheMovimentoMensal>\n";
}

// Blocks every kind repeats, written in the goldens as one marker line.
const std::pair<std::string, std::string> kBlocks[] = {
    {"@MOV@\n",
     "      <MovimentoContabil>\n"
     "        <SaldoInicial>150.50</SaldoInicial>\n"
     "        <NatInicial>C</NatInicial>\n"
     "        <MovimentoCredito>20.00</MovimentoCredito>\n"
     "        <MovimentoDebito>10.00</MovimentoDebito>\n"
     "        <SaldoFinal>160.50</SaldoFinal>\n"
     "        <NatFinal>C</NatFinal>\n"
     "      </MovimentoContabil>\n"},
    {"@EO@\n",
     "      <EntidadeOrcamentaria>\n"
     "        <gen:Orgao>2</gen:Orgao>\n"
     "        <gen:UO>3</gen:UO>\n"
     "        <gen:UE>4</gen:UE>\n"
     "      </EntidadeOrcamentaria>\n"},
    {"@NE@\n",
     "      <NumeroEmpenho>\n"
     "        <gen:Numero>123</gen:Numero>\n"
     "        <gen:Ano>2013</gen:Ano>\n"
     "      </NumeroEmpenho>\n"},
    {"@CNPJ@\n",
     "      <Credor>\n"
     "        <gen:CNPJ Tipo=\"01\">\n"
     "          <gen:Numero>12345678000199</gen:Numero>\n"
     "        </gen:CNPJ>\n"
     "      </Credor>\n"},
};

// Replaces every occurrence of each marker, taking the markers in kBlocks order, and restarts the
// search from the start after each replacement. A block that contained its own marker would loop
// forever, and one that contained an earlier marker would leave it unexpanded. Markers are whole
// lines including their newline, and each block carries its own indentation, so marker lines sit
// at column 0 in the goldens; one @MOV@ line becomes the eight MovimentoContabil lines.
std::string expand(std::string s) {
    for (const auto& [marker, block] : kBlocks)
        for (size_t at; (at = s.find(marker)) != std::string::npos;) s.replace(at, marker.size(), block);
    return s;
}

// What the generators do for the shared parts, in their order.
template <class Item>
void mov(Item* i) {
    // Sets the six MovimentoContabil values in the order the @MOV@ block lists them.
    auto* m = i->Get_MovimentoContabil();
    // The negative parse turned positive by abs() appears unsigned as 150.50 in the block, next to
    // its nature C.
    m->Set_SaldoInicial(Money::parse("-150.5").abs());
    m->Set_NatInicial("C");
    // Money(20) is written with two decimals, 20.00.
    m->Set_MovimentoCredito(Money(20));
    m->Set_MovimentoDebito(Money(10));
    // Nothing here derives the final balance. The 150.50 start plus the 20.00 credit minus the
    // 10.00 debit gives the 160.50 set here, so the values agree only because each one is set by
    // hand.
    m->Set_SaldoFinal(Money::parse("160.5"));
    m->Set_NatFinal("C");
}
template <class Item>
void eo(Item* i) {
    // Orgao, UO and UE are written as gen: children inside EntidadeOrcamentaria, as in the @EO@
    // block.
    auto* e = i->Get_EntidadeOrcamentaria();
    e->Set_Orgao(2);
    e->Set_UO(3);
    e->Set_UE(4);
}
template <class Numero>
void numero(Numero* n, const char* numero, const char* ano) {
    n->Set_Numero(numero);
    n->Set_Ano(ano);
}
template <class Item>
void ne(Item* i) {
    // Every kind that uses this writes the same number and year, so one @NE@ block serves them
    // all.
    numero(i->Get_NumeroEmpenho(), "123", "2013");
}
template <class Credor>
void cnpj(Credor* c) {
    // Takes the Credor, not the item. Tipo goes out as an attribute of gen:CNPJ and Numero as its
    // child, as in the @CNPJ@ block.
    auto* a = c->Get_CNPJ();
    a->Set_Tipo("01");
    a->Set_Numero("12345678000199");
}
template <class Item>
void funcional(Item* i) {
    // These four are written inline in the goldens, not as a marker, between the @EO@ block and
    // the expense classification.
    i->Set_Funcao("04");
    i->Set_SubFuncao("122");
    i->Set_Programa("0001");
    i->Set_Acao("2001");
}

struct KindCase {
    // Must equal the tag of kKinds at the same index; the first test checks this.
    const char* tag;
    std::function<void(TXMLListaContasCorrentes_t*)> fill;  // in the writer's order
    // The item's lines alone; withItems() adds the header and the ContasCorrentes wrapper after
    // expand().
    const char* expected;                                  // the item, with block markers
};

// One entry per kind, in kKinds order. Index k is kind k+1 up to index 11 and kind k+2 from index
// 12 on, because no kind 13 exists. The wrong cases index this array by position, for example 29
// for TransferenciaPrevidenciaria, kind 31.
const KindCase kKindCases[] = {
    {"DisponibilidadeFinanceira",
     [](auto* cc) {
         // Add() appends a new item to this kind's list, so calling fill twice on one Document
         // yields two items.
         auto* i = cc->Get_DisponibilidadeFinanceira()->Add();
         i->Set_Entidade(7);
         i->Set_FonteRecursos("01");
         i->Set_CodigoAplicacao("11000");
         i->Set_ContaContabil("111110100");
         // Each kind sets ContaContabil just before mov(), matching the reflection check that
         // these are the last two children of every kind.
         mov(i);
     },
     R"(    <DisponibilidadeFinanceira>
      <Entidade>7</Entidade>
      <FonteRecursos>01</FonteRecursos>
      <CodigoAplicacao>11000</CodigoAplicacao>
      <ContaContabil>111110100</ContaContabil>
@MOV@
    </DisponibilidadeFinanceira>
)"},
    {"DomicilioBancario",
     [](auto* cc) {
         auto* i = cc->Get_DomicilioBancario()->Add();
         i->Set_Entidade(7);
         i->Set_Banco("001");
         i->Set_Agencia("1234");
         i->Set_DVAgencia("5");
         i->Set_ContaCorrente("98765");
         i->Set_DVContaCorrente("X");
         i->Set_ContaContabil("111110200");
         mov(i);
     },
     R"(    <DomicilioBancario>
      <Entidade>7</Entidade>
      <Banco>001</Banco>
      <Agencia>1234</Agencia>
      <DVAgencia>5</DVAgencia>
      <ContaCorrente>98765</ContaCorrente>
      <DVContaCorrente>X</DVContaCorrente>
      <ContaContabil>111110200</ContaContabil>
@MOV@
    </DomicilioBancario>
)"},
    {"CredorFornecedor",
     [](auto* cc) {
         auto* i = cc->Get_CredorFornecedor()->Add();
         i->Set_Entidade(7);
         // The Credor takes the CNPJ alternative; putting a second alternative on this same Credor
         // is one of the rejected cases.
         cnpj(i->Get_Credor());
         i->Set_ContaContabil("213110100");
         mov(i);
     },
     R"(    <CredorFornecedor>
      <Entidade>7</Entidade>
@CNPJ@
      <ContaContabil>213110100</ContaContabil>
@MOV@
    </CredorFornecedor>
)"},
    {"IdentificadorReceitas",
     [](auto* cc) {
         auto* i = cc->Get_IdentificadorReceitas()->Add();
         i->Set_Entidade(7);
         i->Set_ClassificacaoEconomicaReceita("11125001");
         i->Set_ContaContabil("621200000");
         mov(i);
     },
     R"(    <IdentificadorReceitas>
      <Entidade>7</Entidade>
      <ClassificacaoEconomicaReceita>11125001</ClassificacaoEconomicaReceita>
      <ContaContabil>621200000</ContaContabil>
@MOV@
    </IdentificadorReceitas>
)"},
    {"ReceitaArrecadar",
     [](auto* cc) {
         auto* i = cc->Get_ReceitaArrecadar()->Add();
         i->Set_Entidade(7);
         i->Set_ClassificacaoEconomicaReceita("11125001");
         i->Set_FonteRecursos("01");
         i->Set_CodigoAplicacao("11000");
         i->Set_ContaContabil("621100000");
         mov(i);
     },
     R"(    <ReceitaArrecadar>
      <Entidade>7</Entidade>
      <ClassificacaoEconomicaReceita>11125001</ClassificacaoEconomicaReceita>
      <FonteRecursos>01</FonteRecursos>
      <CodigoAplicacao>11000</CodigoAplicacao>
      <ContaContabil>621100000</ContaContabil>
@MOV@
    </ReceitaArrecadar>
)"},
    {"PrevisaoReceitaOrcamentaria",
     [](auto* cc) {
         auto* i = cc->Get_PrevisaoReceitaOrcamentaria()->Add();
         i->Set_Entidade(7);
         i->Set_ClassificacaoEconomicaReceita("11125001");
         i->Set_FonteRecursos("01");
         i->Set_CodigoAplicacao("11000");
         // Mes is an integer and is written bare, as 5.
         i->Set_Mes(5);
         i->Set_ContaContabil("521110000");
         mov(i);
     },
     R"(    <PrevisaoReceitaOrcamentaria>
      <Entidade>7</Entidade>
      <ClassificacaoEconomicaReceita>11125001</ClassificacaoEconomicaReceita>
      <FonteRecursos>01</FonteRecursos>
      <CodigoAplicacao>11000</CodigoAplicacao>
      <Mes>5</Mes>
      <ContaContabil>521110000</ContaContabil>
@MOV@
    </PrevisaoReceitaOrcamentaria>
)"},
    {"DotacaoOrcamentaria",
     [](auto* cc) {
         auto* i = cc->Get_DotacaoOrcamentaria()->Add();
         eo(i);
         funcional(i);
         // The dotacao and pre-empenho kinds use ClassificacaoEconomicaDespesa, while
         // EmissaoEmpenho and DotacaoUtilizada use ClassificacaoDespesa; each golden follows its
         // own kind.
         i->Set_ClassificacaoEconomicaDespesa("33903000");
         i->Set_FonteRecursos("01");
         i->Set_CodigoAplicacao("11000");
         i->Set_ContaContabil("522110000");
         mov(i);
     },
     R"(    <DotacaoOrcamentaria>
@EO@
      <Funcao>04</Funcao>
      <SubFuncao>122</SubFuncao>
      <Programa>0001</Programa>
      <Acao>2001</Acao>
      <ClassificacaoEconomicaDespesa>33903000</ClassificacaoEconomicaDespesa>
      <FonteRecursos>01</FonteRecursos>
      <CodigoAplicacao>11000</CodigoAplicacao>
      <ContaContabil>522110000</ContaContabil>
@MOV@
    </DotacaoOrcamentaria>
)"},
    {"AlteracaoDotacaoOrcamentaria",
     [](auto* cc) {
         auto* i = cc->Get_AlteracaoDotacaoOrcamentaria()->Add();
         eo(i);
         funcional(i);
         i->Set_ClassificacaoEconomicaDespesa("33903000");
         i->Set_FonteRecursos("01");
         i->Set_CodigoAplicacao("11000");
         // A Date is written in year-month-day form, as the golden line shows.
         i->Set_DataPublicacaoAto(Date{2013, 3, 15});
         i->Set_ContaContabil("522120000");
         mov(i);
     },
     R"(    <AlteracaoDotacaoOrcamentaria>
@EO@
      <Funcao>04</Funcao>
      <SubFuncao>122</SubFuncao>
      <Programa>0001</Programa>
      <Acao>2001</Acao>
      <ClassificacaoEconomicaDespesa>33903000</ClassificacaoEconomicaDespesa>
      <FonteRecursos>01</FonteRecursos>
      <CodigoAplicacao>11000</CodigoAplicacao>
      <DataPublicacaoAto>2013-03-15</DataPublicacaoAto>
      <ContaContabil>522120000</ContaContabil>
@MOV@
    </AlteracaoDotacaoOrcamentaria>
)"},
    {"EmissaoEmpenho",
     [](auto* cc) {
         auto* i = cc->Get_EmissaoEmpenho()->Add();
         eo(i);
         funcional(i);
         // ClassificacaoDespesa here, not ClassificacaoEconomicaDespesa.
         i->Set_ClassificacaoDespesa("33903000");
         i->Set_FonteRecursos("01");
         i->Set_CodigoAplicacao("11000");
         ne(i);
         i->Set_TipoEmpenho("1");
         // Get_Credor() then Get_CPF() creates both levels; the CPF's Tipo is written as an
         // attribute and Numero as a gen: child.
         auto* cpf = i->Get_Credor()->Get_CPF();
         cpf->Set_Tipo("02");
         cpf->Set_Numero("12345678909");
         i->Set_RegimeDespesa("1");
         // The children of DespesaComLicitacao are written with the aux: prefix, unlike the gen:
         // children elsewhere.
         auto* lic = i->Get_DespesaComLicitacao();
         lic->Set_CodigoComLicitacao("2");
         lic->Set_NumeroLicitacao("15/2013");
         i->Set_DataEmissao(Date{2013, 5, 10});
         i->Set_ContaContabil("622130100");
         mov(i);
     },
     R"(    <EmissaoEmpenho>
@EO@
      <Funcao>04</Funcao>
      <SubFuncao>122</SubFuncao>
      <Programa>0001</Programa>
      <Acao>2001</Acao>
      <ClassificacaoDespesa>33903000</ClassificacaoDespesa>
      <FonteRecursos>01</FonteRecursos>
      <CodigoAplicacao>11000</CodigoAplicacao>
@NE@
      <TipoEmpenho>1</TipoEmpenho>
      <Credor>
        <gen:CPF Tipo="02">
          <gen:Numero>12345678909</gen:Numero>
        </gen:CPF>
      </Credor>
      <RegimeDespesa>1</RegimeDespesa>
      <DespesaComLicitacao>
        <aux:CodigoComLicitacao>2</aux:CodigoComLicitacao>
        <aux:NumeroLicitacao>15/2013</aux:NumeroLicitacao>
      </DespesaComLicitacao>
      <DataEmissao>2013-05-10</DataEmissao>
      <ContaContabil>622130100</ContaContabil>
@MOV@
    </EmissaoEmpenho>
)"},
    {"ReforcoEmpenho",
     [](auto* cc) {
         auto* i = cc->Get_ReforcoEmpenho()->Add();
         eo(i);
         ne(i);
         i->Set_DataEmissaoReforco(Date{2013, 5, 11});
         i->Set_ContaContabil("622130100");
         mov(i);
     },
     R"(    <ReforcoEmpenho>
@EO@
@NE@
      <DataEmissaoReforco>2013-05-11</DataEmissaoReforco>
      <ContaContabil>622130100</ContaContabil>
@MOV@
    </ReforcoEmpenho>
)"},
    {"AnulacaoEmpenho",
     [](auto* cc) {
         auto* i = cc->Get_AnulacaoEmpenho()->Add();
         eo(i);
         ne(i);
         // Unlike the other date fields, this one is set from a string, and the golden shows the
         // text unchanged.
         i->Set_DataEmissaoAnulacao("2013-05-12");
         i->Set_ContaContabil("622130100");
         mov(i);
     },
     R"(    <AnulacaoEmpenho>
@EO@
@NE@
      <DataEmissaoAnulacao>2013-05-12</DataEmissaoAnulacao>
      <ContaContabil>622130100</ContaContabil>
@MOV@
    </AnulacaoEmpenho>
)"},
    {"CronogramaDesembolsoMensal",
     [](auto* cc) {
         auto* i = cc->Get_CronogramaDesembolsoMensal()->Add();
         i->Set_Entidade(7);
         // GrupoDespesa is set as an integer and written bare.
         i->Set_GrupoDespesa(3);
         i->Set_FonteRecursos("01");
         i->Set_CodigoAplicacao("11000");
         i->Set_Mes(5);
         i->Set_ContaContabil("811100000");
         mov(i);
     },
     R"(    <CronogramaDesembolsoMensal>
      <Entidade>7</Entidade>
      <GrupoDespesa>3</GrupoDespesa>
      <FonteRecursos>01</FonteRecursos>
      <CodigoAplicacao>11000</CodigoAplicacao>
      <Mes>5</Mes>
      <ContaContabil>811100000</ContaContabil>
@MOV@
    </CronogramaDesembolsoMensal>
)"},
    {"VencimentoEmpenho",
     [](auto* cc) {
         auto* i = cc->Get_VencimentoEmpenho()->Add();
         eo(i);
         ne(i);
         i->Set_DataVencimento(Date{2013, 6, 30});
         i->Set_ContaContabil("622130200");
         mov(i);
     },
     R"(    <VencimentoEmpenho>
@EO@
@NE@
      <DataVencimento>2013-06-30</DataVencimento>
      <ContaContabil>622130200</ContaContabil>
@MOV@
    </VencimentoEmpenho>
)"},
    {"InscricaoRPNaoProcessado",
     [](auto* cc) {
         auto* i = cc->Get_InscricaoRPNaoProcessado()->Add();
         eo(i);
         ne(i);
         i->Set_DataInscricao(Date{2012, 12, 31});
         i->Set_ContaContabil("631100000");
         mov(i);
     },
     R"(    <InscricaoRPNaoProcessado>
@EO@
@NE@
      <DataInscricao>2012-12-31</DataInscricao>
      <ContaContabil>631100000</ContaContabil>
@MOV@
    </InscricaoRPNaoProcessado>
)"},
    {"PagamentoEmpenho",
     [](auto* cc) {
         auto* i = cc->Get_PagamentoEmpenho()->Add();
         eo(i);
         ne(i);
         i->Set_DataPagamento(Date{2013, 5, 20});
         i->Set_ContaContabil("622920104");
         mov(i);
     },
     R"(    <PagamentoEmpenho>
@EO@
@NE@
      <DataPagamento>2013-05-20</DataPagamento>
      <ContaContabil>622920104</ContaContabil>
@MOV@
    </PagamentoEmpenho>
)"},
    {"CancelamentoRP",
     [](auto* cc) {
         auto* i = cc->Get_CancelamentoRP()->Add();
         eo(i);
         ne(i);
         i->Set_DataCancelamento(Date{2013, 5, 21});
         i->Set_ContaContabil("631900000");
         mov(i);
     },
     R"(    <CancelamentoRP>
@EO@
@NE@
      <DataCancelamento>2013-05-21</DataCancelamento>
      <ContaContabil>631900000</ContaContabil>
@MOV@
    </CancelamentoRP>
)"},
    {"ArrecadacaoDiaria",
     [](auto* cc) {
         auto* i = cc->Get_ArrecadacaoDiaria()->Add();
         i->Set_Entidade(7);
         i->Set_ClassificacaoEconomicaReceita("11125001");
         i->Set_FonteRecursos("01");
         i->Set_CodigoAplicacao("11000");
         // MesDia takes a full Date and is written as a full year-month-day date.
         i->Set_MesDia(Date{2013, 5, 2});
         i->Set_ContaContabil("621200000");
         mov(i);
     },
     R"(    <ArrecadacaoDiaria>
      <Entidade>7</Entidade>
      <ClassificacaoEconomicaReceita>11125001</ClassificacaoEconomicaReceita>
      <FonteRecursos>01</FonteRecursos>
      <CodigoAplicacao>11000</CodigoAplicacao>
      <MesDia>2013-05-02</MesDia>
      <ContaContabil>621200000</ContaContabil>
@MOV@
    </ArrecadacaoDiaria>
)"},
    {"ConcessaoAdiantamentos",
     [](auto* cc) {
         auto* i = cc->Get_ConcessaoAdiantamentos()->Add();
         eo(i);
         ne(i);
         // PeriodoAplicacao is an integer and is written before DataPagamento, following the
         // setter order.
         i->Set_PeriodoAplicacao(30);
         i->Set_DataPagamento(Date{2013, 5, 3});
         // This Credor takes the IdentificacaoEspecial alternative, with the same attribute and
         // child layout as CNPJ.
         auto* esp = i->Get_Credor()->Get_IdentificacaoEspecial();
         esp->Set_Tipo("03");
         esp->Set_Numero("A1");
         i->Set_ContaContabil("113110100");
         mov(i);
     },
     R"(    <ConcessaoAdiantamentos>
@EO@
@NE@
      <PeriodoAplicacao>30</PeriodoAplicacao>
      <DataPagamento>2013-05-03</DataPagamento>
      <Credor>
        <gen:IdentificacaoEspecial Tipo="03">
          <gen:Numero>A1</gen:Numero>
        </gen:IdentificacaoEspecial>
      </Credor>
      <ContaContabil>113110100</ContaContabil>
@MOV@
    </ConcessaoAdiantamentos>
)"},
    {"UtilizadoAdiantamentos",
     [](auto* cc) {
         auto* i = cc->Get_UtilizadoAdiantamentos()->Add();
         eo(i);
         ne(i);
         // Here the date comes before the Credor block; in the convenio kinds, the Credor comes
         // first and is followed by the number.
         i->Set_DataPrestacaoContas(Date{2013, 5, 30});
         cnpj(i->Get_Credor());
         i->Set_ContaContabil("113110200");
         mov(i);
     },
     R"(    <UtilizadoAdiantamentos>
@EO@
@NE@
      <DataPrestacaoContas>2013-05-30</DataPrestacaoContas>
@CNPJ@
      <ContaContabil>113110200</ContaContabil>
@MOV@
    </UtilizadoAdiantamentos>
)"},
    {"DevolucaoAdiantamentos",
     [](auto* cc) {
         auto* i = cc->Get_DevolucaoAdiantamentos()->Add();
         eo(i);
         ne(i);
         i->Set_DataDevolucao(Date{2013, 5, 31});
         cnpj(i->Get_Credor());
         i->Set_ContaContabil("113110300");
         mov(i);
     },
     R"(    <DevolucaoAdiantamentos>
@EO@
@NE@
      <DataDevolucao>2013-05-31</DataDevolucao>
@CNPJ@
      <ContaContabil>113110300</ContaContabil>
@MOV@
    </DevolucaoAdiantamentos>
)"},
    {"ConcessaoConvenios",
     [](auto* cc) {
         auto* i = cc->Get_ConcessaoConvenios()->Add();
         i->Set_Entidade(7);
         // This Credor takes the InscricaoGenerica alternative.
         auto* ig = i->Get_Credor()->Get_InscricaoGenerica();
         ig->Set_Tipo("04");
         ig->Set_Numero("999");
         // The shared number helper fills NumeroConvenio with a number and year of its own, inline
         // in the golden rather than through @NE@.
         numero(i->Get_NumeroConvenio(), "7", "2012");
         i->Set_DataConcessao(Date{2012, 8, 1});
         i->Set_ContaContabil("812110000");
         mov(i);
     },
     R"(    <ConcessaoConvenios>
      <Entidade>7</Entidade>
      <Credor>
        <gen:InscricaoGenerica Tipo="04">
          <gen:Numero>999</gen:Numero>
        </gen:InscricaoGenerica>
      </Credor>
      <NumeroConvenio>
        <gen:Numero>7</gen:Numero>
        <gen:Ano>2012</gen:Ano>
      </NumeroConvenio>
      <DataConcessao>2012-08-01</DataConcessao>
      <ContaContabil>812110000</ContaContabil>
@MOV@
    </ConcessaoConvenios>
)"},
    {"RecebimentoConvenios",
     [](auto* cc) {
         auto* i = cc->Get_RecebimentoConvenios()->Add();
         i->Set_Entidade(7);
         cnpj(i->Get_Credor());
         numero(i->Get_NumeroConvenio(), "8", "2013");
         i->Set_DataRecebimento(Date{2013, 2, 1});
         i->Set_ContaContabil("812120000");
         mov(i);
     },
     R"(    <RecebimentoConvenios>
      <Entidade>7</Entidade>
@CNPJ@
      <NumeroConvenio>
        <gen:Numero>8</gen:Numero>
        <gen:Ano>2013</gen:Ano>
      </NumeroConvenio>
      <DataRecebimento>2013-02-01</DataRecebimento>
      <ContaContabil>812120000</ContaContabil>
@MOV@
    </RecebimentoConvenios>
)"},
    {"QuitacaoConvenios",
     [](auto* cc) {
         auto* i = cc->Get_QuitacaoConvenios()->Add();
         i->Set_Entidade(7);
         cnpj(i->Get_Credor());
         numero(i->Get_NumeroConvenio(), "8", "2013");
         i->Set_DataQuitacao(Date{2013, 5, 15});
         i->Set_ContaContabil("812130000");
         mov(i);
     },
     R"(    <QuitacaoConvenios>
      <Entidade>7</Entidade>
@CNPJ@
      <NumeroConvenio>
        <gen:Numero>8</gen:Numero>
        <gen:Ano>2013</gen:Ano>
      </NumeroConvenio>
      <DataQuitacao>2013-05-15</DataQuitacao>
      <ContaContabil>812130000</ContaContabil>
@MOV@
    </QuitacaoConvenios>
)"},
    {"Contratos",
     [](auto* cc) {
         auto* i = cc->Get_Contratos()->Add();
         i->Set_Entidade(7);
         cnpj(i->Get_Credor());
         numero(i->Get_NumeroContrato(), "45", "2013");
         i->Set_ContaContabil("812310000");
         mov(i);
     },
     R"(    <Contratos>
      <Entidade>7</Entidade>
@CNPJ@
      <NumeroContrato>
        <gen:Numero>45</gen:Numero>
        <gen:Ano>2013</gen:Ano>
      </NumeroContrato>
      <ContaContabil>812310000</ContaContabil>
@MOV@
    </Contratos>
)"},
    {"PreEmpenho",
     [](auto* cc) {
         auto* i = cc->Get_PreEmpenho()->Add();
         eo(i);
         funcional(i);
         i->Set_ClassificacaoEconomicaDespesa("33903000");
         i->Set_FonteRecursos("01");
         i->Set_CodigoAplicacao("11000");
         i->Set_NumeroProcessoNoOrgao("1234/2013");
         i->Set_DataEmissao(Date{2013, 5, 8});
         i->Set_ContaContabil("622120000");
         mov(i);
     },
     R"(    <PreEmpenho>
@EO@
      <Funcao>04</Funcao>
      <SubFuncao>122</SubFuncao>
      <Programa>0001</Programa>
      <Acao>2001</Acao>
      <ClassificacaoEconomicaDespesa>33903000</ClassificacaoEconomicaDespesa>
      <FonteRecursos>01</FonteRecursos>
      <CodigoAplicacao>11000</CodigoAplicacao>
      <NumeroProcessoNoOrgao>1234/2013</NumeroProcessoNoOrgao>
      <DataEmissao>2013-05-08</DataEmissao>
      <ContaContabil>622120000</ContaContabil>
@MOV@
    </PreEmpenho>
)"},
    {"DotacaoUtilizada",
     [](auto* cc) {
         auto* i = cc->Get_DotacaoUtilizada()->Add();
         eo(i);
         funcional(i);
         i->Set_ClassificacaoDespesa("33903000");
         i->Set_FonteRecursos("01");
         i->Set_CodigoAplicacao("11000");
         i->Set_ContaContabil("622130000");
         mov(i);
     },
     R"(    <DotacaoUtilizada>
@EO@
      <Funcao>04</Funcao>
      <SubFuncao>122</SubFuncao>
      <Programa>0001</Programa>
      <Acao>2001</Acao>
      <ClassificacaoDespesa>33903000</ClassificacaoDespesa>
      <FonteRecursos>01</FonteRecursos>
      <CodigoAplicacao>11000</CodigoAplicacao>
      <ContaContabil>622130000</ContaContabil>
@MOV@
    </DotacaoUtilizada>
)"},
    {"EmpenhoEmitido",
     [](auto* cc) {
         auto* i = cc->Get_EmpenhoEmitido()->Add();
         eo(i);
         ne(i);
         i->Set_ContaContabil("622130100");
         mov(i);
     },
     R"(    <EmpenhoEmitido>
@EO@
@NE@
      <ContaContabil>622130100</ContaContabil>
@MOV@
    </EmpenhoEmitido>
)"},
    {"LiquidacaoEmpenho",
     [](auto* cc) {
         auto* i = cc->Get_LiquidacaoEmpenho()->Add();
         eo(i);
         ne(i);
         i->Set_DataLiquidacao(Date{2013, 5, 15});
         i->Set_ContaContabil("622130300");
         mov(i);
     },
     R"(    <LiquidacaoEmpenho>
@EO@
@NE@
      <DataLiquidacao>2013-05-15</DataLiquidacao>
      <ContaContabil>622130300</ContaContabil>
@MOV@
    </LiquidacaoEmpenho>
)"},
    {"OrgaoRecebedor",
     [](auto* cc) {
         auto* i = cc->Get_OrgaoRecebedor()->Add();
         i->Set_Entidade(7);
         i->Set_Orgao(3);
         i->Set_ContaContabil("351120000");
         mov(i);
     },
     R"(    <OrgaoRecebedor>
      <Entidade>7</Entidade>
      <Orgao>3</Orgao>
      <ContaContabil>351120000</ContaContabil>
@MOV@
    </OrgaoRecebedor>
)"},
    {"TransferenciaPrevidenciaria",  // a blank application code: no element
     [](auto* cc) {
         auto* i = cc->Get_TransferenciaPrevidenciaria()->Add();
         i->Set_Entidade(7);
         i->Set_Funcao("09");
         i->Set_SubFuncao("272");
         i->Set_Programa("0002");
         i->Set_Acao("2010");
         i->Set_FonteRecursos("01");
         // FonteRecursos is the last key before ContaContabil in this kind.
         i->Set_ContaContabil("351320000");
         mov(i);
     },
     R"(    <TransferenciaPrevidenciaria>
      <Entidade>7</Entidade>
      <Funcao>09</Funcao>
      <SubFuncao>272</SubFuncao>
      <Programa>0002</Programa>
      <Acao>2010</Acao>
      <FonteRecursos>01</FonteRecursos>
      <ContaContabil>351320000</ContaContabil>
@MOV@
    </TransferenciaPrevidenciaria>
)"},
    {"OrgaoConcessor",
     [](auto* cc) {
         auto* i = cc->Get_OrgaoConcessor()->Add();
         i->Set_Entidade(7);
         i->Set_Orgao(1);
         i->Set_ContaContabil("451120000");
         mov(i);
     },
     R"(    <OrgaoConcessor>
      <Entidade>7</Entidade>
      <Orgao>1</Orgao>
      <ContaContabil>451120000</ContaContabil>
@MOV@
    </OrgaoConcessor>
)"},
    {"CronogramaTransferenciasFinanceiras",  // a blank month is written 0
     [](auto* cc) {
         auto* i = cc->Get_CronogramaTransferenciasFinanceiras()->Add();
         i->Set_Entidade(7);
         // OrgaoConcessor and OrgaoRecebedor are integers here, while they are whole kinds
         // elsewhere in the list.
         i->Set_OrgaoConcessor(1);
         i->Set_OrgaoRecebedor(3);
         i->Set_FonteRecursos("01");
         i->Set_CodigoAplicacao("11000");
         i->Set_Mes(0);
         i->Set_ContaContabil("811200000");
         mov(i);
     },
     R"(    <CronogramaTransferenciasFinanceiras>
      <Entidade>7</Entidade>
      <OrgaoConcessor>1</OrgaoConcessor>
      <OrgaoRecebedor>3</OrgaoRecebedor>
      <FonteRecursos>01</FonteRecursos>
      <CodigoAplicacao>11000</CodigoAplicacao>
      <Mes>0</Mes>
      <ContaContabil>811200000</ContaContabil>
@MOV@
    </CronogramaTransferenciasFinanceiras>
)"},
    {"CronogramaTransferenciasPrevidenciarias",
     [](auto* cc) {
         auto* i = cc->Get_CronogramaTransferenciasPrevidenciarias()->Add();
         i->Set_Entidade(7);
         i->Set_OrgaoConcessor(1);
         i->Set_OrgaoRecebedor(3);
         i->Set_FonteRecursos("01");
         i->Set_CodigoAplicacao("11000");
         // CodigoContribuicao is an integer and ExercicioCompetencia a string, both written bare.
         i->Set_CodigoContribuicao(2);
         i->Set_ExercicioCompetencia("2013");
         i->Set_Mes(4);
         i->Set_ContaContabil("811300000");
         mov(i);
     },
     R"(    <CronogramaTransferenciasPrevidenciarias>
      <Entidade>7</Entidade>
      <OrgaoConcessor>1</OrgaoConcessor>
      <OrgaoRecebedor>3</OrgaoRecebedor>
      <FonteRecursos>01</FonteRecursos>
      <CodigoAplicacao>11000</CodigoAplicacao>
      <CodigoContribuicao>2</CodigoContribuicao>
      <ExercicioCompetencia>2013</ExercicioCompetencia>
      <Mes>4</Mes>
      <ContaContabil>811300000</ContaContabil>
@MOV@
    </CronogramaTransferenciasPrevidenciarias>
)"},
    {"AntecipacaoReceitaOrcamentaria",
     [](auto* cc) {
         auto* i = cc->Get_AntecipacaoReceitaOrcamentaria()->Add();
         i->Set_Entidade(7);
         cnpj(i->Get_Credor());
         i->Set_FonteRecursos("01");
         i->Set_CodigoAplicacao("11000");
         // The shared number helper fills NumeroContrato, written after the fund and application
         // codes.
         numero(i->Get_NumeroContrato(), "46", "2013");
         i->Set_Data(Date{2013, 5, 20});
         i->Set_ContaContabil("212110000");
         mov(i);
     },
     R"(    <AntecipacaoReceitaOrcamentaria>
      <Entidade>7</Entidade>
@CNPJ@
      <FonteRecursos>01</FonteRecursos>
      <CodigoAplicacao>11000</CodigoAplicacao>
      <NumeroContrato>
        <gen:Numero>46</gen:Numero>
        <gen:Ano>2013</gen:Ano>
      </NumeroContrato>
      <Data>2013-05-20</Data>
      <ContaContabil>212110000</ContaContabil>
@MOV@
    </AntecipacaoReceitaOrcamentaria>
)"},
};

// Runs each kind on its own, checking three things: the cases follow the kKinds order, the written
// text equals the expanded golden inside withItems(), and the schema reports no problems, where an
// empty string from xsdProblems means valid.
TEST(ContasCorrentesTest, EveryKindIsWrittenInItsWritersOrderAndValidates) {
    // ASSERT, not EXPECT: the loop indexes kKindCases by the kKinds indices and would run past the
    // array if the counts differed.
    ASSERT_EQ(std::size(kKindCases), kKinds.size());
    for (size_t k = 0; k < kKinds.size(); ++k) {
        const KindCase& c = kKindCases[k];
        EXPECT_EQ(c.tag, kKinds[k].tag) << "the cases follow the kinds' order";
        // A fresh Document per kind, so each expected text holds exactly one item.
        Document d;
        c.fill(d.cc);
        const std::string text = d.text();
        EXPECT_EQ(text, withItems(expand(c.expected))) << "kind (" << kKinds[k].numero << ") " << c.tag;
        EXPECT_EQ(testsupport::xsdProblems(text, schema()), "") << c.tag;
    }
}

// Fills every kind twice into one Document. Each fill adds another identical item, so the expected
// text repeats each golden twice in a row, with the kinds in kKindCases order.
TEST(ContasCorrentesTest, ADocumentOfAllKindsGroupsItemsByKindInKindOrder) {
    Document d;
    std::string expected;
    for (const KindCase& c : kKindCases) {
        c.fill(d.cc);
        c.fill(d.cc);
        // Each case's golden is expanded on its own, and the results are concatenated before
        // wrapping.
        expected += expand(c.expected) + expand(c.expected);
    }
    const std::string text = d.text();
    EXPECT_EQ(text, withItems(expected));
    EXPECT_EQ(testsupport::xsdProblems(text, schema()), "");
}

// With no kind filled, ContasCorrentes has no children and is written self-closing, and the schema
// accepts it.
TEST(ContasCorrentesTest, AMonthWithoutRowsHasAnEmptyContasCorrentes) {
    Document d;
    const std::string text = d.text();
    EXPECT_EQ(text, header() + "  <ContasCorrentes/>\n</DetalheMovimentoMensal>\n");
    EXPECT_EQ(testsupport::xsdProblems(text, schema()), "");
}

// What the written files depend on, each shown failing against the schema.
struct WrongCase {
    const char* name;
    // Builds on a fresh Document that already holds the descriptor and ContasCorrentes.
    std::function<void(Document&)> build;
};

// Each build yields a document the schema must reject. Since elements and lists are written in
// call order, these cases show the orders and values callers must get right.
TEST(ContasCorrentesTest, TheSchemaRejectsWrongElementsAndOrders) {
    const WrongCase cases[] = {
        {"kind (1) in declaration order, Entidade after the keys",
         [](Document& d) {
             // Entidade is set after FonteRecursos and CodigoAplicacao, so it is written after
             // them; the writer follows call order, not the schema's order.
             auto* i = d.cc->Get_DisponibilidadeFinanceira()->Add();
             i->Set_FonteRecursos("01");
             i->Set_CodigoAplicacao("11000");
             i->Set_Entidade(7);
             i->Set_ContaContabil("1");
             mov(i);
         }},
        {"kind (12) in declaration order",
         [](Document& d) {
             // Same failure mode in kind 12: keys set in an order other than the schema's.
             auto* i = d.cc->Get_CronogramaDesembolsoMensal()->Add();
             i->Set_FonteRecursos("01");
             i->Set_GrupoDespesa(3);
             i->Set_Mes(5);
             i->Set_Entidade(7);
             i->Set_ContaContabil("1");
             mov(i);
         }},
        {"Orgao in kind (31)",
         [](Document& d) {
             // Index 29 is TransferenciaPrevidenciaria, and adding Orgao to its first item must
             // fail validation.
             kKindCases[29].fill(d.cc);
             d.cc->Get_TransferenciaPrevidenciaria()->Get_Item(0)->Set_Orgao(3);
         }},
        {"two alternatives of one Credor",
         [](Document& d) {
             // Index 2 is CredorFornecedor, whose Credor already holds a CNPJ; Get_CPF adds a
             // second alternative to that same Credor.
             kKindCases[2].fill(d.cc);
             d.cc->Get_CredorFornecedor()->Get_Item(0)->Get_Credor()->Get_CPF()->Set_Numero("1");
         }},
        {"kind (2) before kind (1)",
         [](Document& d) {
             // DomicilioBancario's list is created before DisponibilidadeFinanceira's, and the
             // lists are written in creation order, which is out of kind order.
             kKindCases[1].fill(d.cc);
             kKindCases[0].fill(d.cc);
         }},
        {"an amount with a decimal comma",
         [](Document& d) {
             kKindCases[0].fill(d.cc);
             // SaldoFinal is set from a string instead of a Money, so the comma reaches the file
             // and the schema must reject it.
             d.cc->Get_DisponibilidadeFinanceira()->Get_Item(0)->Get_MovimentoContabil()->Set_SaldoFinal("1,50");
         }},
        {"a nature other than D or C",
         [](Document& d) {
             kKindCases[0].fill(d.cc);
             // NatFinal takes any string; the schema accepts only D or C.
             d.cc->Get_DisponibilidadeFinanceira()->Get_Item(0)->Get_MovimentoContabil()->Set_NatFinal("X");
         }},
        {"a getter that left an empty DespesaComLicitacao",
         [](Document& d) {
             // Index 8 is EmissaoEmpenho. A second item is added, and only the DespesaComLicitacao
             // getter is called on it, which is enough to create the empty element the schema
             // rejects.
             kKindCases[8].fill(d.cc);
             d.cc->Get_EmissaoEmpenho()->Add()->Get_DespesaComLicitacao();
         }},
        {"a commitment issue with neither bidding element",
         [](Document& d) {
             // Like the EmissaoEmpenho golden, but with no CodigoAplicacao and with neither
             // DespesaComLicitacao nor DespesaSemLicitacao.
             auto* i = d.cc->Get_EmissaoEmpenho()->Add();
             eo(i);
             funcional(i);
             i->Set_ClassificacaoDespesa("33903000");
             i->Set_FonteRecursos("01");
             ne(i);
             i->Set_TipoEmpenho("1");
             i->Get_Credor()->Get_CPF()->Set_Tipo("02");
             i->Get_Credor()->Get_CPF()->Set_Numero("12345678909");
             i->Set_RegimeDespesa("1");
             i->Set_DataEmissao(Date{2013, 5, 10});
             i->Set_ContaContabil("622130100");
             mov(i);
         }},
    };
    for (const auto& c : cases) {
        // A fresh Document per case, so each rejection comes from that case alone.
        Document d;
        c.build(d);
        const std::string problems = testsupport::xsdProblems(d.text(), schema());
        // The document text is streamed with the case name, so a failing expectation shows what
        // was written.
        EXPECT_NE(problems, "") << c.name << "\n" << d.text();
        // Every report must also cite a line, checked by finding the text "line " in it.
        EXPECT_NE(problems.find("line "), std::string::npos) << c.name;
    }
    // The descriptor must come first.
    TXMLDocument doc;
    // A bare document, not a Document, with no descriptor added up front.
    auto* root = NewDetalheMovimentoMensal(doc, "X");
    // ContasCorrentes is created before Descritor, so it is written first.
    root->Get_ContasCorrentes()->Add();
    root->Get_Descritor()->Set_AnoExercicio("2013");
    std::string text;
    // Repeats the joining done in Document::text(), because this document is not held in a
    // Document.
    for (const std::string& l : doc.XML()) text += l + "\n";
    EXPECT_NE(testsupport::xsdProblems(text, schema()), "");
}

// Only compares text, with no validation. Only elements that were set appear: the second item,
// with just RegimeDespesa and ContaContabil, has neither @EO@ nor MovimentoContabil.
TEST(ContasCorrentesTest, CommitmentIssueWithoutBiddingData) {
    Document d;
    auto* i = d.cc->Get_EmissaoEmpenho()->Add();
    eo(i);
    i->Set_RegimeDespesa("1");
    // DespesaSemLicitacao is a plain string element, unlike the two-child DespesaComLicitacao.
    i->Set_DespesaSemLicitacao("5");
    i->Set_ContaContabil("1");
    auto* j = d.cc->Get_EmissaoEmpenho()->Add();
    j->Set_RegimeDespesa("1");
    j->Set_ContaContabil("2");
    EXPECT_EQ(d.text(), withItems(expand(R"(    <EmissaoEmpenho>
@EO@
      <RegimeDespesa>1</RegimeDespesa>
      <DespesaSemLicitacao>5</DespesaSemLicitacao>
      <ContaContabil>1</ContaContabil>
    </EmissaoEmpenho>
    <EmissaoEmpenho>
      <RegimeDespesa>1</RegimeDespesa>
      <ContaContabil>2</ContaContabil>
    </EmissaoEmpenho>
)")));
}

// Checks the reflection data of the ContasCorrentes list type against kKinds. There must be one
// List element per kind, in order, named by the tag and typed TXMLCC_<tag>_t, with kind numbers
// running from 1 and skipping 13.
TEST(ContasCorrentesTest, TheTableOfContentsMatchesTheKinds) {
    const auto elements = TXMLListaContasCorrentes_t::Info().allElements();
    ASSERT_EQ(elements.size(), kKinds.size());
    int expectedNumber = 1;
    for (size_t k = 0; k < kKinds.size(); ++k) {
        // At k = 12 expectedNumber has reached 13 and is bumped to 14, so every index from 12 on
        // expects k+2.
        if (expectedNumber == 13) ++expectedNumber;  // there is no kind 13
        EXPECT_EQ(kKinds[k].numero, expectedNumber++);
        EXPECT_EQ(elements[k]->name, kKinds[k].tag);
        EXPECT_EQ(elements[k]->kind, xmlbinding::ValueKind::List);
        EXPECT_EQ(std::string(elements[k]->type().name), "TXMLCC_" + std::string(kKinds[k].tag) + "_t");
        // Every kind ends with ContaContabil and MovimentoContabil.
        const auto items = elements[k]->type().allElements();
        // ASSERT guards the two indexes below against an item type with fewer than two children.
        ASSERT_GE(items.size(), 2u);
        EXPECT_STREQ(items[items.size() - 2]->name, "ContaContabil") << kKinds[k].tag;
        EXPECT_STREQ(items.back()->name, "MovimentoContabil") << kKinds[k].tag;
    }
    // A generator driven by the table reaches the same lists.
    Document d;
    for (const Kind& k : kKinds) {
        // CollectionFor looks a list up by tag; nullptr would mean the table names a tag the list
        // type does not answer to.
        xmlbinding::TXMLNodeCollection* list = d.cc->CollectionFor(k.tag);
        ASSERT_NE(list, nullptr) << k.tag;
        // Each list starts empty on a fresh Document, so after one AddItem(-1) the new node must
        // carry the kind's tag and the count must be 1.
        EXPECT_EQ(list->AddItem(-1)->NodeName(), k.tag);
        EXPECT_EQ(list->Count(), 1);
    }
    // The typed getter and the tag lookup must reach the same node, so items added either way land
    // in one list.
    EXPECT_EQ(d.cc->Get_Contratos()->Get_Item(0), d.cc->CollectionFor("Contratos")->Nodes(0));
    // The expected number of kinds in each Parte. The counts add up to 34, the number of cases in
    // kKindCases, so every kind must belong to one of Partes 1 to 7.
    const std::pair<int, int> partes[] = {{1, 8}, {2, 3}, {3, 3}, {4, 2}, {5, 10}, {6, 1}, {7, 7}};
    for (auto [parte, count] : partes)
        EXPECT_EQ(std::count_if(kKinds.begin(), kKinds.end(), [&](const Kind& k) { return k.parte == parte; }), count)
            << "Parte " << parte;
}

// Months 1 and 12 give the plain name; 13 and 14 insert the month before the year, so 13 gives the
// name with _13_ in it.
TEST(ContasCorrentesTest, SchemaBaseNameMarksTheClosingPeriods) {
    const std::tuple<int, const char*> cases[] = {{1, "REZERE_CONTASCORRENTES_2013_A"},
                                                  {12, "REZERE_CONTASCORRENTES_2013_A"},
                                                  {13, "REZERE_CONTASCORRENTES_13_2013_A"},
                                                  {14, "REZERE_CONTASCORRENTES_14_2013_A"}};
    for (auto [mes, name] : cases) EXPECT_EQ(SchemaBaseName("2013", mes), name) << mes;
}

// The writer suffixes the closing period's kinds by their tags: a kind the
// model has and the writer's list lacks would go to the court unsuffixed.
TEST(ContasCorrentesTest, TheFileWriterKnowsEveryKindTag) {
    // TIPOS_DETALHE_SUFIXO() fills escritor. Both lists are sorted before the comparison, so order
    // does not matter, but a missing, extra or repeated tag does.
    std::vector<std::string_view> modelo, escritor = TIPOS_DETALHE_SUFIXO();
    for (const Kind& k : kKinds) modelo.push_back(k.tag);
    std::sort(modelo.begin(), modelo.end());
    std::sort(escritor.begin(), escritor.end());
    EXPECT_EQ(modelo, escritor);
}

}  // namespace
