// The initial budget law: the revenue deductions written once, the
// reserve-of-contingency repair, the budget law, the summary, the programs
// by type with their indicators and actions, and the lines the LDO lacks.

#include <stdexcept>

#include "app/dm.h"
#include "app/rotinas.h"
#include "app/salva_xml.h"
#include "model/planning/REZERE_LOA_INICIAL_2011_A.h"
#include "planning/EscritorComum.h"

using namespace REZERE_LOA_INICIAL_2011_A;
using namespace escritor;
using plat::Money;
using plat::Value;

namespace {

Money percentual(int ano, const std::string& codre) {
    if (ano < 2008) return Money();
    if (ano > 2008) return Money::parse("0.2");
    const std::string c = codre.size() >= 10 ? codre.substr(1, 9) : std::string();
    for (const char* x : {"722.01.01", "721.01.02", "722.01.04", "721.01.12", "721.36.00"})
        if (c == x) return Money::parse("0.1833");
    return Money::parse("0.1333");
}

}  // namespace

// The deductions of the FUNDEB revenue, written once through the budget's
// datasets: every row or none.
void TGeracaoPlanejamento::DEDUCOES_RECEITA() {
    plat::ClientDataSet& recorc = dm_.CdsRecorc;
    plat::ClientDataSet& descontos = dm_.CdsDescontos;
    recorc.close();
    recorc.commandText = "SELECT * FROM RECORC WHERE SUBSTRING(CODRE FROM 1 FOR 4) = '9510'";
    recorc.open();
    TDM::abre(dm_.QrCliente);
    // Reopened, not reused: a previous run's rows would hide what the table holds now.
    descontos.close();
    descontos.open();
    if (!descontos.isEmpty() || recorc.isEmpty()) return;
    const int ano = std::stoi(Ano);
    recorc.first();
    // Whatever ends the step early, nothing of it stays in memory either: a
    // row applied before the rollback is no longer pending, so both sets are
    // read again as the database now has them.
    auto desfaz = [&] {
        descontos.cancelUpdates();
        recorc.cancelUpdates();
        try {
            descontos.refresh();
            recorc.refresh();
        } catch (const std::exception&) {
            // The step's own failure is the one to report.
        }
    };
    int erros = 0;
    try {
        erros = dm_.GRAVA_EM_TRANSACAO([&] {
            plat::ClientDataSet& q = dm_.qrAtualiza;
            q.close();
            q.params.clear();
            q.commandText =
                "SELECT * FROM RECORC WHERE CODRE LIKE '1722.01.01%' OR CODRE LIKE '1722.01.02%' OR CODRE LIKE "
                "'1722.01.04%' OR CODRE LIKE '1721.01.02%' OR CODRE LIKE '1721.01.05%' OR CODRE LIKE "
                "'1721.01.12%' OR CODRE LIKE '1721.36%' OR CODRE LIKE '7722.01.01%' OR CODRE LIKE '7722.01.02%' "
                "OR CODRE LIKE '7722.01.04%' OR CODRE LIKE '7721.01.02%' OR CODRE LIKE '7721.01.05%' OR CODRE "
                "LIKE '7721.01.12%' OR CODRE LIKE '7721.36%' ";
            q.open();
            const Value codreRef = recorc.fieldByName("CODRE").value();
            int recusadas = 0;
            for (q.first(); !q.eof(); q.next()) {
                const std::string codre = q.fieldByName("CODRE").asString();
                const int antes = descontos.recordCount();
                descontos.append();
                descontos.fieldByName("CODRE_REF") = codreRef;
                descontos.fieldByName("CODRE") = Value(codre);
                descontos.fieldByName("VINGRUPO") = q.fieldByName("VINGRUPO").value();
                descontos.fieldByName("VINCODIGO") = q.fieldByName("VINCODIGO").value();
                descontos.fieldByName("VALOR") =
                    Value(-ARREDONDA(quantia(q.fieldByName("TOTOR").value()) * percentual(ano, codre), 2));
                descontos.post();
                // A post the dataset refused (its handler showed why and dropped the row).
                if (descontos.recordCount() == antes) ++recusadas;
            }
            q.close();
            recorc.edit();
            const Value total = descontos.aggregateValue("TOTAL");
            recorc.fieldByName("TOTOR") = Value(quantia(total));
            recorc.post();
            recusadas += recorc.applyUpdates(-1);
            recusadas += descontos.applyUpdates(-1);
            return recusadas;
        });
    } catch (...) {
        desfaz();
        throw;
    }
    if (erros != 0) {
        prompts().message("Erro", "Erro ao Verificar as Deduções!!!", plat::Icon::Error, plat::Buttons::Ok);
        desfaz();
    }
}

namespace {

// What the initial LOA's steps share: the writer, its data module and
// routines, the document's content, the LDO's year column and whether
// indicator names lose their special characters.
struct LoaInicial {
    TGeracaoPlanejamento& g;
    TDM& dm;
    FuncoesInicial& funcoes;
    TXMLLOAConteudo_t* conteudo;
    std::string campoAno;
    bool especiais = false;
};

int inteiro(const Value& v) { return v.isNull() ? 0 : int(v.asInt()); }

// The budget law, "Lei: " + its number, or the line that it is missing.
void lei(LoaInicial& x) {
    x.g.TotalParts(1);
    x.g.PartsComplete(0);
    const plat::ResultSet lei =
        x.dm.Conexao.database().select("SELECT lei||'/'||extract(year from dtlei) as lei FROM PARAMORC ");
    leiPropria(x.g, lei, x.conteudo->Get_Legislacao(), "ERRO: Lei da LOA não cadastrada!");
    x.g.PartsComplete(1);
}

// The summary: the budget's programs and keys (CdsPrograma, CdsDadosAcao),
// each program with its indicators and keys as the engine matched them.
std::vector<FuncoesInicial::ProgramaOrcamento> sumario(LoaInicial& x) {
    plat::ClientDataSet& sumario = x.dm.Sumario;
    sumario.close();
    sumario.createDataSet();
    sumario.append();
    sumario.fieldByName("TOTALACAO") = Money();
    std::vector<FuncoesInicial::ProgramaOrcamento> lidos = x.funcoes.CARREGA_LOA_INICIAL("01.01." + x.g.Ano);
    sumario.post();
    x.g.TotalParts(1);
    x.g.Insere("SumarioLOA");
    x.g.EstadoLinha(IMAGEM_PREENCHENDO);
    auto* s = x.conteudo->Get_SumarioLOA();
    const Value qtd = sumario.fieldByName("QTDPROGRAMAS").value();
    s->Set_QuantidadeProgramas(qtd.isNull() ? 0 : int(qtd.asInt()));
    s->Set_DespesaTotalProgramas(quantia(sumario.fieldByName("TOTALPROGRAMA").value()));
    s->Set_DespesaTotalAcoes(quantia(sumario.fieldByName("TOTALACAO").value()));
    x.g.EstadoLinha(IMAGEM_GERADO);
    x.g.PartsComplete(1);
    return lidos;
}

// The budget's programs the LDO lacks.
void programasForaDaLdo(LoaInicial& x, Secao& s) {
    for (const Value& programa : x.funcoes.PROGRAMAS_FORA_DA_LDO()) {
        const std::string prog = texto(programa);
        s.erro("LOA->PROGRAMA " + prog +
               " NÃO CADASTRADO NA LDO! ENTRE NO MÓDULO PPA/LDO E CADASTRE NOS PROGRAMAS DO PPA E IMPORTE PARA A "
               "LDO!(PROGRAMA " +
               prog + ")");
    }
}

// The type of CdsPrograma's current program: that of the register row the
// budget's statement joined to it, however the two numbers are written.
std::string tipoDoPrograma(LoaInicial& x, Secao& s, const FuncoesInicial::ProgramaOrcamento& lido,
                           const std::string& programa) {
    const std::string tipo = plat::apara(x.dm.CdsPrograma.fieldByName("TIPOPROGRAMA").asString());
    // Appended, not replacing the log.
    if (!lido.cadastrado) s.erro("Tipo do Programa n.º " + programa + " não encontrado!!!");
    else if (tipo.empty()) s.erro("Tipo do Programa n.º " + programa + " inválido!!!");
    return tipo;
}

// The program's indicators: the pair of columns its type and the LDO's
// year choose, one empty indicator when it has none.
template <class Programa>
void indicadores(LoaInicial& x, Secao& s, Programa* pr, const std::string& programa, const std::string& tipo,
                 const FuncoesInicial::ProgramaOrcamento& lido) {
    x.funcoes.CARREGA_METAS_PROGRAMA(programa, lido.indicadores);
    std::string recente = "INDICER", futuro = "INDICEF";
    if (tipo != "A") {
        if (x.campoAno == "ANO1") recente = "INDICER", futuro = "ANO1";
        else if (x.campoAno == "ANO2") recente = "ANO1", futuro = "ANO2";
        else if (x.campoAno == "ANO3") recente = "ANO2", futuro = "ANO3";
        else recente = "ANO3", futuro = "ANO4";
    }
    plat::ClientDataSet& metas = x.dm.CdsMetasPPA;
    auto indicador = [&](bool vazio) {
        const std::string nome = vazio ? std::string() : metas.fieldByName("INDICADOR").asString();
        if (TIRA_ACENTOS(nome).empty()) {
            if (plat::apara(nome).empty())
                s.erro("ERRO: Indicador da meta não pode ser vazio! Entre no Módulo PPA/LDO > Menu PPA > 03 - "
                       "Programas e informe!(Programa " +
                       programa + ")");
            else
                s.erro("ERRO: Indicador da meta inválido(" + nome +
                       ")! Entre no Módulo PPA/LDO > Menu PPA > 03 - Programas e informe outro indicador!(Programa " +
                       programa + ")");
        }
        auto* ind = pr->Get_IndicadorAnual()->Add();
        ind->Set_NomeIndicador(x.especiais ? TIRA_CARACTERES_ESPECIAIS(nome) : TIRA_ACENTOS(nome));
        ind->Set_IndiceRecente(vazio ? "0" : indice(metas.fieldByName(recente).value()));
        ind->Set_IndiceFuturo(vazio ? "0" : indice(metas.fieldByName(futuro).value()));
    };
    if (metas.isEmpty()) indicador(true);
    else
        for (metas.first(); !metas.eof(); metas.next()) indicador(false);
}

// The program's actions: the keys of its number.
template <class Programa>
void acoes(LoaInicial& x, Programa* pr, const FuncoesInicial::ProgramaOrcamento& lido) {
    for (const FuncoesInicial::AcaoOrcamento& a : lido.acoes) {
        auto* acao = pr->Get_AcaoDoProgramaLOA()->Add();
        auto* e = acao->Get_EntidadeOrcamentaria();
        e->Set_Orgao(inteiro(a.orgao));
        e->Set_UO(inteiro(a.uo));
        e->Set_UE(inteiro(a.ue));
        acao->Set_FuncaoGoverno(x.g.VALIDA_FUNCAO("LOA", texto(a.funcao)));
        acao->Set_SubfuncaoGoverno(texto(a.subfuncao));
        acao->Set_CodigoAcao(x.g.VALIDA_ACAO("LOA", texto(a.projativ)));
        acao->Get_MFCFAno()->Set_QuantidadeMetaFisica(quantia(a.meta).toString(2));
        acao->Get_MFCFAno()->Set_ValorCustoFinanceiro(quantia(a.valor));
    }
}

// One program of CdsPrograma's current record, in its type's list.
template <class Programa>
void programa(LoaInicial& x, Secao& s, Programa* pr, const std::string& tipo,
              const FuncoesInicial::ProgramaOrcamento& lido) {
    plat::ClientDataSet& p = x.dm.CdsPrograma;
    const std::string numero = p.fieldByName("PROGRAMA").asString();
    pr->Set_CodigoPrograma(numero);
    auto* e = pr->Get_EntidadeOrcamentaria();
    e->Set_Orgao(inteiro(p.fieldByName("ORGAO").value()));
    e->Set_UO(inteiro(p.fieldByName("UO").value()));
    e->Set_UE(inteiro(p.fieldByName("UE").value()));
    pr->Set_CustoAnualPrograma(quantia(p.fieldByName("TOTALPROG").value()));
    indicadores(x, s, pr, numero, tipo, lido);
    acoes(x, pr, lido);
}

// The programs, after the LDO's check of their numbers; each program's
// indicators and keys come with it, in CdsPrograma's order.
void programas(LoaInicial& x, const std::vector<FuncoesInicial::ProgramaOrcamento>& lidos) {
    plat::ClientDataSet& p = x.dm.CdsPrograma;
    x.g.TotalParts(p.recordCount());
    x.g.Insere("ProgramaLOA");
    x.g.EstadoLinha(IMAGEM_PREENCHENDO);
    Secao s{x.g};
    programasForaDaLdo(x, s);
    TDM::abre(x.dm.QrCliente);
    x.especiais = plat::apara(x.dm.QrCliente.fieldByName("INDICADOR_REZERE").asString()) == "C";
    int n = 0;
    for (p.first(); !p.eof(); p.next()) {
        const FuncoesInicial::ProgramaOrcamento& lido = lidos.at(size_t(n));
        const std::string tipo = tipoDoPrograma(x, s, lido, p.fieldByName("PROGRAMA").asString());
        if (tipo == "A") programa(x, s, x.conteudo->Get_ProgramaNaoContinuado()->Add(), tipo, lido);
        else programa(x, s, x.conteudo->Get_ProgramaContinuadoAnual()->Add(), tipo, lido);
        x.g.PartsComplete(++n);
    }
    s.termina();
}

// The budget lines outside the LDO's actions.
void fichasForaDaLdo(LoaInicial& x) {
    for (const FuncoesInicial::FichaForaDaLDO& f : x.funcoes.FICHAS_FORA_DA_LDO())
        x.g.AcrescentaErro("ERRO: Funcional da Ficha: " + texto(f.ficha) + " (Empresa: " + texto(f.empresa) + ", " +
                           "CODLO: " + texto(f.codlo) + ", CFPRO: " + texto(f.cfpro) +
                           ") não consta na LDO do exercício!!! ");
}

}  // namespace

void TGeracaoPlanejamento::LOA_INICIAL() {
    EXECUTA_ESCRITOR([&] {
        funcoes_.INICIO();
        const std::string arquivo = "REZERE_LOA_INICIAL_" + Ano + "_A.XML";
        DefineArquivo(arquivo);
        TotalParts(1);
        Insere("Descritor");
        EstadoLinha(IMAGEM_PREENCHENDO);
        VERIFICA_ANO_LDO();
        const std::string campoAno = funcoes_.COLUNA_ANO_LDO();
        DEDUCOES_RECEITA();
        CORRIGE_RESERVA_CONTINGENCIA();
        // After the deductions and the repair, which stand by themselves.
        Leitura leitura(dm_.Conexao.database());
        TXMLDocument doc;
        TXMLLOAInicial_t* raiz = NewLOAInicial(doc, XSD_LOA_INICIAL);
        descritor(raiz->Get_Descritor(), std::stoi(Ano), "PLAN-LOA-INICIAL");
        PartsComplete(1);
        EstadoLinha(IMAGEM_GERADO);
        LoaInicial x{*this, dm_, funcoes_, raiz->Get_LOAConteudo(), campoAno};
        lei(x);
        const std::vector<FuncoesInicial::ProgramaOrcamento> lidos = sumario(x);
        programas(x, lidos);
        fichasForaDaLdo(x);
        leitura.termina();
        salvaDocumento(doc, DIRETORIO_PLANEJAMENTO + arquivo);
        ArquivoGerado();
    });
}
