// The updated multi-year plan of a quadrimester: the plan's laws in force at
// its closing date, the summary, every program with its unit, indicators and
// actions, and the revenue estimates. The writer runs its steps in order,
// each a function below: dates, descriptor, laws, summary, programs,
// revenue estimates and saving.

#include <array>
#include <cstdio>
#include <map>
#include <vector>

#include "app/dm.h"
#include "app/rotinas.h"
#include "app/salva_xml.h"
#include "model/planning/REZERE_PPA_ATUALIZADO_2011_A.h"
#include "planning/EscritorComum.h"

using namespace REZERE_PPA_ATUALIZADO_2011_A;
using namespace escritor;
using plat::Money;
using plat::Value;

namespace {

struct AcaoPPA {
    std::string empresa, unidorc, projativ;
    std::array<Value, 4> meta;
    std::array<Money, 4> valor;
};

// The actions of each program, by the program's row key (CODPROG).
using AcoesPorPrograma = std::map<int64_t, std::vector<AcaoPPA>>;

// What the steps share: the quadrimester, its closing date and the
// document's content.
struct PpaAtual {
    TGeracaoPlanejamento& g;
    TDM& dm;
    plat::Database& db;
    const std::string& mes;
    int ano = 0;
    plat::Date fechamento;
    TXMLPPAConteudoAtualizado_t* conteudo = nullptr;
};

// ---- 1. dates and numbers -----------------------------------------------------------

// The closing date of the quadrimester; the file's name, shown and returned.
std::string datasENome(PpaAtual& c) {
    TGeracaoPlanejamento& g = c.g;
    c.ano = std::stoi(g.Ano);
    const int m = std::stoi(c.mes);
    c.fechamento = plat::Date{c.ano, m, ULTIMO_DIA_MES(m, c.ano)};
    const std::string nn = quadrimestreNN(g.RzMes);
    g.DefineArquivo("REZERE_PPA_ATUALIZADO_" + g.Ano + "_" + nn + "QUAD_A.XML");
    return g.lblarqatu;
}

// ---- 2. descriptor --------------------------------------------------------------------

void escreveDescritor(PpaAtual& c, TXMLPPAAtualizado_t* raiz) {
    TGeracaoPlanejamento& g = c.g;
    g.TotalParts(1);
    g.Insere("Descritor");
    g.EstadoLinha(IMAGEM_PREENCHENDO);
    auto* desc = raiz->Get_Descritor();
    descritor(desc, c.ano, "PLAN-PPA-ATUALIZADO");
    {
        const plat::ResultSet rs = c.db.select(
            "SELECT ANOINI FROM PPA_CADASTRO WHERE MODULO = 'PPA' AND "
            "TIPO_LANC = 'NV'");
        desc->Set_AnoInicioPPA(rs.empty() ? std::string() : texto(rs.rows[0][0]));
    }
    if (g.RzMes >= 0 && g.RzMes <= 2) desc->Set_MesExercicio(g.RzMes == 0 ? "04" : g.RzMes == 1 ? "08" : "12");
    g.PartsComplete(1);
    g.EstadoLinha(IMAGEM_GERADO);
}

// ---- 3. laws ----------------------------------------------------------------------------

// The amendments up to the closing date and the plan's own rows.
void escreveLeis(PpaAtual& c) {
    // Whole rows: two laws of one number and date stay two.
    const plat::ResultSet leis = c.db.select(
        "SELECT * FROM PPA_CADASTRO WHERE MODULO = 'ALT' AND DTINIALT <= ? "
        "union select * from ppa_cadastro where modulo = 'PPA' ",
        {Value(c.fechamento)});
    leisAtualizadas(c.g, leis, c.conteudo->Get_Legislacao(), c.g.Ano, {}, true);
}

// ---- 4. summary -------------------------------------------------------------------------

void carregaDados(PpaAtual& c) {
    plat::ClientDataSet& sumario = c.dm.Sumario;
    sumario.close();
    sumario.createDataSet();
    sumario.append();
    FuncoesInicial& funcoes = c.g.Funcoes();
    funcoes.CARREGA_PROGRAMAS("PPA", "A", c.mes, c.g.Ano);
    funcoes.CARREGA_DADOS_ACOES("PPA", "A", c.mes, c.g.Ano);
    funcoes.CARREGA_RECEITAS();
    sumario.post();
}

void escreveSumario(PpaAtual& c) {
    TGeracaoPlanejamento& g = c.g;
    carregaDados(c);
    plat::ClientDataSet& sumario = c.dm.Sumario;
    g.TotalParts(4);
    g.Insere("Sumario");
    g.EstadoLinha(IMAGEM_PREENCHENDO);
    auto* sum = c.conteudo->Get_SumarioPPA();
    sum->Set_QuantidadeProgramas(int(sumario.fieldByName("QTDPROGRAMAS").value().isNull()
                                         ? 0
                                         : sumario.fieldByName("QTDPROGRAMAS").value().asInt()));
    g.AvancaParte();
    sum->Set_PrevisaoTotalReceitas(quantia(sumario.fieldByName("TOTALRECEITA").value()));
    g.AvancaParte();
    sum->Set_DespesaTotalProgramas(quantia(sumario.fieldByName("TOTALPROGRAMA").value()));
    g.AvancaParte();
    sum->Set_DespesaTotalAcoes(quantia(sumario.fieldByName("TOTALACAO").value()));
    g.AvancaParte();
    g.EstadoLinha(IMAGEM_GERADO);
}

// ---- 5. programs ------------------------------------------------------------------------

// The actions of every program, in one pass over the actions' data. An
// action goes under every plan program whose number the engine holds equal
// (blank-padded, by the column's collation) to its own program's: the plan
// programs that share the number of each action's program, by their keys.
AcoesPorPrograma agrupaAcoes(TDM& dm, plat::Database& db) {
    std::map<int64_t, std::vector<int64_t>> programasDaAcao;  // CODACAO: CODPROGs
    for (const auto& r : db.select("SELECT A.CODACAO, P.CODPROG FROM PPA_ACOES A INNER JOIN PPA_PROGRAMA C ON "
                                   "C.CODPROG = A.CODPROG INNER JOIN PPA_PROGRAMA P ON P.PROGRAMA = C.PROGRAMA")
                             .rows)
        programasDaAcao[r[0].asInt()].push_back(r[1].asInt());
    AcoesPorPrograma porPrograma;
    plat::ClientDataSet& a = dm.CdsDadosAcao;
    a.clearFilter();
    for (a.first(); !a.eof(); a.next()) {
        AcaoPPA x;
        x.empresa = a.fieldByName("EMPRESA").asString();
        x.unidorc = a.fieldByName("UNIDORC").asString();
        x.projativ = a.fieldByName("PROJATIV").asString();
        for (int k = 0; k < 4; ++k) {
            x.meta[size_t(k)] = a.fieldByName("META" + std::to_string(k + 1)).value();
            x.valor[size_t(k)] = quantia(a.fieldByName("VALOR" + std::to_string(k + 1)).value());
        }
        const Value codacao = a.fieldByName("CODACAO").value();
        if (codacao.isNull()) continue;
        const auto programas = programasDaAcao.find(codacao.asInt());
        if (programas == programasDaAcao.end()) continue;
        for (int64_t codprog : programas->second) porPrograma[codprog].push_back(x);
    }
    return porPrograma;
}

// Each plan program's place in the order of program numbers, as the engine
// orders them; programs of one number by their keys.
std::map<int64_t, int64_t> ordemDosProgramas(plat::Database& db) {
    std::map<int64_t, int64_t> ordem;
    for (const auto& r :
         db.select("SELECT CODPROG, ROW_NUMBER() OVER (ORDER BY PROGRAMA, CODPROG) FROM PPA_PROGRAMA").rows)
        ordem.emplace(r[0].asInt(), r[1].asInt());
    return ordem;
}

// b. The program's executing unit, from its LOCAL; zeros when it has none.
void unidadeDoPrograma(PpaAtual& c, TXMLProgramaContinuadoPPAAT_t* pc, plat::ClientDataSet& p,
                       const std::string& programa, const std::string& nome, Secao& s) {
    auto* ent = pc->Get_EntidadeOrcamentaria();
    const std::string local = p.fieldByName("LOCAL").asString();
    if (!local.empty()) {
        const std::string ctx = "MODULO PPA: PROGRAMA:" + programa + "-" + nome;
        ent->Set_Orgao(c.g.RETORNA_ENTIDADE(p.fieldByName("EMPRESA").asString(), ctx));
        ent->Set_UO(c.g.RETORNA_UO(local.substr(0, 4), ctx));
        ent->Set_UE(c.g.RETORNA_UE(local.substr(0, 6), ctx));
    } else {
        s.erro("MODULO PPA:UNIDADE EXECUTORA NÃO INFORMADA PARA O PROGRAMA:" + programa + "-" + nome);
        ent->Set_Orgao(0);
        ent->Set_UO(0);
        ent->Set_UE(0);
    }
}

// d. The program's indicators as of the closing date; one of zeros when it
// has none.
void indicadoresDoPrograma(PpaAtual& c, TXMLProgramaContinuadoPPAAT_t* pc, const std::string& programa,
                           const std::string& codprog, bool especiais, Secao& s) {
    c.g.Funcoes().CARREGA_INDICADORES("PPA", codprog, "A", c.mes, c.g.Ano);
    plat::ClientDataSet& metas = c.dm.CdsMetasPPA;
    if (metas.isEmpty()) {
        s.erro("ERRO: Não foi encontrado nenhum indicador para o Programa n.º " + programa +
               "! Entre no módulo PPA/LDO no menu PPA > 03 - Programas e "
               "informe!");
        auto* ind = pc->Get_IndicadorPlurianual()->Add();
        ind->Set_NomeIndicador("");
        ind->Set_IndiceRecente("0");
        ind->Set_IndiceFuturo("0");
        ind->Set_QuantidadeAno1("0");
        ind->Set_QuantidadeAno2("0");
        ind->Set_QuantidadeAno3("0");
        ind->Set_QuantidadeAno4("0");
        return;
    }
    for (metas.first(); !metas.eof(); metas.next()) {
        auto* ind = pc->Get_IndicadorPlurianual()->Add();
        const std::string n = primeiros(metas.fieldByName("INDICADOR").asString(), 100);
        ind->Set_NomeIndicador(especiais ? TIRA_CARACTERES_ESPECIAIS(n) : TIRA_ACENTOS(n));
        ind->Set_IndiceRecente(indice(metas.fieldByName("INDICER").value()));
        ind->Set_IndiceFuturo(indice(metas.fieldByName("INDICEF").value()));
        ind->Set_QuantidadeAno1(numero(metas.fieldByName("ANO1").value()));
        ind->Set_QuantidadeAno2(numero(metas.fieldByName("ANO2").value()));
        ind->Set_QuantidadeAno3(numero(metas.fieldByName("ANO3").value()));
        ind->Set_QuantidadeAno4(numero(metas.fieldByName("ANO4").value()));
    }
}

// e. One action of the program: its unit, its code and its four years.
void acaoDoPrograma(PpaAtual& c, TXMLProgramaContinuadoPPAAT_t* pc, const std::string& programa, const AcaoPPA& x,
                    Secao& s) {
    TGeracaoPlanejamento& g = c.g;
    auto* ac = pc->Get_AcaoDoProgramaPPA()->Add();
    auto* e = ac->Get_EntidadeOrcamentaria();
    const std::string ctx = "PROGRAMA:" + programa + " AÇÃO:" + x.projativ;
    if (!plat::apara(x.unidorc).empty()) {
        e->Set_Orgao(g.RETORNA_ENTIDADE(x.empresa, ctx));
        e->Set_UO(g.RETORNA_UO(x.unidorc.substr(0, 4), ctx));
        e->Set_UE(g.RETORNA_UE(x.unidorc.substr(0, 6), ctx));
    } else {
        s.erro(
            "MODULO PPA:UNIDADE EXECUTORA NÃO INFORMADA PARA O "
            "PROGRAMA:" +
            programa + " AÇÃO:" + x.projativ);
        e->Set_Orgao(0);
        e->Set_UO(0);
        e->Set_UE(0);
    }
    ac->Set_CodigoAcao(g.VALIDA_ACAO("PPA - Programa:" + programa, x.projativ));
    TXMLMFCF_t* anos[4] = {ac->Get_MFCFAno1(), ac->Get_MFCFAno2(), ac->Get_MFCFAno3(), ac->Get_MFCFAno4()};
    for (size_t k = 0; k < 4; ++k) {
        // An empty target is "0": the schema's number type refuses an
        // empty element.
        anos[k]->Set_QuantidadeMetaFisica(numero(x.meta[k]));
        anos[k]->Set_ValorCustoFinanceiro(x.valor[k]);
    }
}

// The programs in ascending PROGRAMA, each with its unit, cost, indicators
// and actions.
void escreveProgramas(PpaAtual& c) {
    TGeracaoPlanejamento& g = c.g;
    const AcoesPorPrograma acoesPorPrograma = agrupaAcoes(c.dm, c.db);
    TDM::abre(c.dm.QrCliente);
    const bool especiais = plat::apara(c.dm.QrCliente.fieldByName("INDICADOR_REZERE").asString()) == "C";
    plat::ClientDataSet& p = c.dm.CdsPrograma;
    // Ascending program numbers as the engine orders them.
    const std::map<int64_t, int64_t> ordem = ordemDosProgramas(c.db);
    auto lugar = [&ordem](const plat::RowView& r) {
        const Value& codprog = r["CODPROG"];
        const auto o = codprog.isNull() ? ordem.end() : ordem.find(codprog.asInt());
        return o == ordem.end() ? int64_t(0) : o->second;
    };
    p.setComparator([lugar](const plat::RowView& a, const plat::RowView& b) { return lugar(a) < lugar(b); });
    g.TotalParts(p.recordCount());
    g.Insere("ProgramaPPA");
    g.EstadoLinha(IMAGEM_PREENCHENDO);
    Secao s{g};
    for (p.first(); !p.eof(); p.next()) {
        const std::string programa = p.fieldByName("PROGRAMA").asString();
        const std::string nome = p.fieldByName("NOMEPROGRAMA").asString();
        auto* pc = c.conteudo->Get_ProgramaContinuado()->Add();
        pc->Set_CodigoPrograma(programa);
        unidadeDoPrograma(c, pc, p, programa, nome, s);
        pc->Set_CustoTotalPrograma(quantia(p.fieldByName("TOTALPROG").value()));
        indicadoresDoPrograma(c, pc, programa, p.fieldByName("CODPROG").asString(), especiais, s);
        const Value codprog = p.fieldByName("CODPROG").value();
        auto it = codprog.isNull() ? acoesPorPrograma.end() : acoesPorPrograma.find(codprog.asInt());
        if (it != acoesPorPrograma.end())
            for (const AcaoPPA& x : it->second) acaoDoPrograma(c, pc, programa, x, s);
        g.AvancaParte();
    }
    s.termina();
    p.setIndexFieldNames("");
}

// ---- 6. revenue estimates ---------------------------------------------------------------

// Negative estimates are written as their absolute value.
void escreveReceitas(PpaAtual& c) {
    TGeracaoPlanejamento& g = c.g;
    plat::ClientDataSet& r = c.dm.CdsReceita;
    g.TotalParts(r.recordCount());
    g.Insere("EstimativaReceitaPPA");
    g.EstadoLinha(IMAGEM_PREENCHENDO);
    int n = 0;
    for (r.first(); !r.eof(); r.next()) {
        auto* est = c.conteudo->Get_EstimativaReceitasPPA()->Add();
        auto* rec = est->Get_Receita();
        rec->Set_Tipo(r.fieldByName("TIPO").asString());
        rec->Set_Codigo(r.fieldByName("CODIGO").asString());
        est->Set_ReceitaDeducao(r.fieldByName("RECEITADEDUCAO").asString());
        est->Set_ValorAno1(quantia(r.fieldByName("ANO1").value()).abs());
        est->Set_ValorAno2(quantia(r.fieldByName("ANO2").value()).abs());
        est->Set_ValorAno3(quantia(r.fieldByName("ANO3").value()).abs());
        est->Set_ValorAno4(quantia(r.fieldByName("ANO4").value()).abs());
        g.PartsComplete(++n);
    }
    g.EstadoLinha(IMAGEM_GERADO);
}

}  // namespace

void TGeracaoPlanejamento::PPA_ATUAL(const std::string& mes) {
    EXECUTA_ESCRITOR([&] {
        plat::Database& db = dm_.Conexao.database();
        Leitura leitura(db);
        funcoes_.INICIO();
        PpaAtual c{*this, dm_, db, mes};

        const std::string arquivo = datasENome(c);
        TXMLDocument doc;
        TXMLPPAAtualizado_t* raiz = NewPPAAtualizado(doc, XSD_PPA_ATUALIZADO);
        escreveDescritor(c, raiz);
        c.conteudo = raiz->Get_PPAConteudoAtualizado();
        escreveLeis(c);
        escreveSumario(c);
        escreveProgramas(c);
        escreveReceitas(c);

        leitura.termina();
        salvaDocumento(doc, DIRETORIO_PLANEJAMENTO + arquivo);
        ArquivoGerado();
    });
}
