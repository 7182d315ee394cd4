// The planning register: laws and decrees of the cycle, the programs with
// their indicators, the actions and the register of indicators, in the
// initial ("I"), quadrimester ("A") and re-send ("R") forms. The writer runs
// its steps in order, each a function below: file name, law keys,
// descriptor, legislation, data, programs, actions, register of indicators
// and saving.

#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/dm.h"
#include "app/rotinas.h"
#include "app/salva_xml.h"
#include "model/planning/REZERE_CADASTRO_PLANEJAMENTO_2012_A.h"
#include "planning/EscritorComum.h"
#include "planning/GeracaoPlanejamento.h"

using namespace REZERE_CADASTRO_PLANEJAMENTO_2012_A;
using plat::Value;

namespace {

using plat::apara;
using escritor::primeiros;
using escritor::Secao;
using escritor::texto;

size_t caracteres(const std::string& s) {
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// A missing date is the platform's date zero, written and logged as such.
plat::Date data(const Value& v) {
    if (v.isNull()) return plat::Date{1899, 12, 30};
    return v.asDate();
}

std::string limpa(const std::string& s) { return TIRA_ACENTOS(s); }

// The LDO's and the PPA's rows (key "number/year", publication, validity).
// Whether a listed law is the LOA, the LDO or the PPA the engine tells, in
// the statement that lists it.
struct Chaves {
    plat::ResultSet linhaLdo, linhaPpa;
};

// What the steps share: the run's arguments, its period and keys, the
// document's root and how the indicators' names are cleaned.
struct Cadastro {
    TGeracaoPlanejamento& g;
    TDM& dm;
    plat::Database& db;
    const std::string& modo;
    const std::string& quadrimestre;
    const std::string& ano;
    FuncoesInicial::Periodo periodo;
    Chaves chaves;
    TXMLCadastroPlanejamento* raiz = nullptr;
    bool especiais = false;  // the indicators' names lose every special character
    // How many records of the register's indicator list each of its
    // programs has, in the order of both.
    std::vector<size_t> indicadoresPorPrograma;

    std::string nomeIndicador(const std::string& t) const {
        return especiais ? TIRA_CARACTERES_ESPECIAIS(t) : limpa(t);
    }
};

// ---- 1. file name -----------------------------------------------------------------

std::string nomeArquivo(const Cadastro& c) {
    if (c.modo == "I") return "REZERE_CADASTRO_PLANEJAMENTO_INICIAL.XML";
    if (c.modo == "R") return "REZERE_CADASTRO_PLANEJAMENTO_REENVIO.XML";
    const int rzMes = c.g.RzMes;
    const int indice = rzMes >= 0 ? rzMes : c.quadrimestre == "04" ? 0 : c.quadrimestre == "08" ? 1 : 2;
    char nn[3];
    std::snprintf(nn, sizeof nn, "%02d", (indice + 1) % 100);
    return std::string("REZERE_CADASTRO_PLANEJAMENTO_") + nn + "QUAD.XML";
}

// ---- 2. law keys ------------------------------------------------------------------

Chaves leChaves(plat::Database& db) {
    Chaves k;
    k.linhaLdo = db.select(
        "SELECT LEI||'/'||EXTRACT(YEAR FROM DTLEI) AS LEI, DTPUBL, VIGINI FROM PPA_CADASTRO WHERE MODULO = 'LDO' "
        "AND TIPO_LANC = 'NV'");
    k.linhaPpa = db.select(
        "SELECT LEI||'/'||EXTRACT(YEAR FROM DTLEI) AS LEI, DTPUBL, VIGINI FROM PPA_CADASTRO WHERE MODULO = 'PPA' "
        "AND TIPO_LANC = 'NV'");
    return k;
}

// ---- 3. descriptor ----------------------------------------------------------------

// The budget cycle of the plan's first year, none outside the known cycles.
const char* cicloOrcamento(const std::string& anoIni) {
    if (anoIni.size() != 4) return nullptr;
    if (anoIni >= "2006" && anoIni <= "2009") return "1";
    if (anoIni >= "2010" && anoIni <= "2013") return "2";
    if (anoIni >= "2014" && anoIni <= "2017") return "3";
    if (anoIni >= "2018" && anoIni <= "2021") return "4";
    return nullptr;
}

void escreveDescritor(Cadastro& c) {
    TGeracaoPlanejamento& g = c.g;
    g.TotalParts(1);
    g.Insere("Descritor");
    g.EstadoLinha(IMAGEM_PREENCHENDO);
    auto* desc = c.raiz->Get_Descritor();
    escritor::descritor(desc, std::stoi(g.Ano), "PLAN-CADASTRO");
    g.testaCancelamento();
    {
        const plat::ResultSet rs =
            c.db.select("SELECT ANOINI FROM PPA_CADASTRO WHERE MODULO = 'PPA' AND TIPO_LANC = 'NV'");
        g.testaCancelamento();
        if (const char* ciclo = cicloOrcamento(rs.empty() ? std::string() : texto(rs.rows[0][0])))
            desc->Set_CicloOrcamento(ciclo);
    }
    g.PartsComplete(1);
    g.EstadoLinha(IMAGEM_GERADO);
}

// ---- 4. legislation ---------------------------------------------------------------

// A law's number as written: its digits padded to four, a slash and its year.
// A number without digits, or too long for a whole number, is logged and
// written as stored.
std::string numeroPadded(const std::string& lei, const std::string& anoLei, Secao& s) {
    const std::string digitos = SO_NUMEROS(lei);
    if (digitos.empty() || digitos.size() > 9) {
        s.erro("ERRO: NÚMERO DA LEI/DECRETO INVÁLIDO: " + lei + "/" + anoLei);
        return lei + "/" + anoLei;
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", std::stoi(digitos));
    return std::string(buf) + "/" + anoLei;
}

void escreveLei(Cadastro& c, const std::string& tipo, const std::string& numero, const plat::Date& pub,
                const plat::Date& vig, const std::string& descricao) {
    auto* l = c.raiz->Get_LeisDecretos()->Add();
    auto* leg = l->Get_Legislacao();
    leg->Set_Tipo(tipo);
    leg->Set_Numero(numero);
    leg->Set_DataPublicacao(pub);
    leg->Set_DataVigencia(vig);
    l->Set_Descricao(descricao);
}

// The initial register's three laws: the LOA, the LDO and the PPA.
void leisIniciais(Cadastro& c, Secao& s) {
    TGeracaoPlanejamento& g = c.g;
    g.TotalParts(3);
    g.Insere("Leis/Decretos");
    const plat::ResultSet loa = c.db.select(
        "select lei||'/'||extract(year from dtlei) as lei, dtpublicacao, dtvigencia as vigencia from paramorc");
    const Value vazio;
    const Value& nLoa = loa.empty() ? vazio : loa.rows[0][0];
    const plat::Date pubLoa = data(loa.empty() ? vazio : loa.rows[0][1]);
    const plat::Date vigLoa = data(loa.empty() ? vazio : loa.rows[0][2]);
    escreveLei(c, "03", texto(nLoa), pubLoa, vigLoa, "Lei Orçamentária Anual - Inicial");
    if (vigLoa.year < 2000) s.erro("MÓDULO ORÇAMENTO: DATA DE VIGÊNCIA DA LEI ORÇAMENTÁRIA INVÁLIDA!");
    if (pubLoa.year < 2000) s.erro("MÓDULO ORÇAMENTO: DATA DE PUBLICAÇÃO DA LEI ORÇAMENTÁRIA INVÁLIDA!");
    g.PartsComplete(1);
    const plat::ResultSet& ldo = c.chaves.linhaLdo;
    if (!ldo.empty()) {
        const plat::Date pub = data(ldo.rows[0][1]), vig = data(ldo.rows[0][2]);
        escreveLei(c, "03", texto(ldo.rows[0][0]), pub, vig, "Lei de Diretrizes Orçamentárias - Inicial");
        if (vig.year < 2000)
            s.erro("MÓDULO PPA/LDO: DATA DE VIGÊNCIA DA LEI DE DIRETRIZES ORÇAMENTÁRIAS (LDO) INVÁLIDA!");
        if (pub.year < 2000)
            s.erro("MÓDULO PPA/LDO: DATA DE PUBLICAÇÃO DA LEI DE DIRETRIZES ORÇAMENTÁRIAS (LDO) INVÁLIDA!");
    } else {
        s.erro("MÓDULO PPA/LDO: LEI DA LDO NÃO INFORMADA!");
    }
    g.PartsComplete(2);
    const plat::ResultSet& ppa = c.chaves.linhaPpa;
    if (!ppa.empty()) {
        const plat::Date pub = data(ppa.rows[0][1]);
        escreveLei(c, "03", texto(ppa.rows[0][0]), pub, pub, "Plano Plurianual - Inicial");
        if (pub.year < 2000) s.erro("MÓDULO PPA/LDO: DATA DE PUBLICAÇÃO DA LEI DO PPA INVÁLIDA!");
    } else {
        s.erro("MÓDULO PPA/LDO: LEI DO PPA NÃO INFORMADA!");
    }
    g.PartsComplete(3);
}

// The keys "number/year" of the LOA and of the plan's LDO and PPA laws, as
// the statements that read those laws give them (their first rows).
const char* const kChaveLoa =
    "(select first 1 paramorc.lei||'/'||extract(year from paramorc.dtlei) from paramorc)";

std::string chavePlano(const char* modulo) {
    return std::string("(SELECT FIRST 1 LEI||'/'||EXTRACT(YEAR FROM DTLEI) FROM PPA_CADASTRO WHERE MODULO = '") +
           modulo + "' AND TIPO_LANC = 'NV')";
}

// The quadrimester's laws and decrees on `q`: its supplementations and
// decrees, the plan's amendments and, in the first, the plan's own law.
void comandoLeisDoPeriodo(const Cadastro& c, plat::ClientDataSet& q) {
    if (c.periodo.fim.empty()) throw std::runtime_error("'' não é uma data válida (dd.mm.aaaa)");
    auto dataPeriodo = [](const std::string& t) {
        return plat::Date{std::stoi(t.substr(6)), std::stoi(t.substr(3, 2)), std::stoi(t.substr(0, 2))};
    };
    const plat::Date de = dataPeriodo(c.periodo.inicio), ate = dataPeriodo(c.periodo.fim);
    // A law that is not the LOA; the period's supplementation laws outside
    // the plan's module and its decrees.
    const std::string naoLoa =
        "A.LEI||'/'||EXTRACT(YEAR FROM A.DTLEI) <>  "
        "(select paramorc.lei||'/'||extract(year from paramorc.dtlei) from paramorc)  ";
    const std::string doPeriodo =
        "AND A.DTLAN >= ? AND A.dtlan <= ? AND NOT EXISTS (SELECT Z.LEI FROM PPA_CADASTRO Z WHERE "
        "Z.LEI = A.LEI AND EXTRACT(YEAR FROM Z.DTLEI) = EXTRACT(YEAR FROM A.DTLEI)) "
        "UNION SELECT A.DECRETO,EXTRACT(YEAR FROM A.DTLAN) AS ANOLEI,  '06' AS TIPO, cast(a.datapub "
        "as date), cast(a.dtlan as date) as vig, a.historico, 'CON' AS MODULO FROM CADDECRETO A  "
        "WHERE A.DTLAN >= ? AND A.dtlan <= ? ";
    std::string t;
    if (c.quadrimestre == "04") {
        t = "SELECT DISTINCT A.LEI,EXTRACT(YEAR FROM A.DTLEI) AS ANOLEI, '03' AS TIPO, Cast(a.dtlei as "
            "date) as dtpubl, cast(a.dtlei as date) as vigini, cast('Alteração do Orçamento Inicial' as "
            "varchar(250)) as historico, 'CON' AS MODULO FROM CADDECRETO A  WHERE " +
            naoLoa + doPeriodo +
            "union select DISTINCT a.lei,  extract(year from a.dtlei), '03' as tipo, a.dtpubl, "
            "a.dtinialt as vig, cast(SUBSTRING(a.justifica FROM 1 FOR 250) as varchar(250)) as "
            "historico, 'PPA' AS MODULO from ppa_cadastro a where a.modulo = 'ALT' and a.dtinialt <= ? "
            "and " +
            naoLoa +
            "union select a.lei,  extract(year from a.dtlei), '03' as tipo, a.dtpubl, a.dtpubl as vig, "
            "cast('Lei Inicial do Plano Plurianual' as varchar(250)) as historico, 'PPA' AS MODULO from "
            "ppa_cadastro a where a.modulo = 'PPA' ";
        q.params = {de, ate, de, ate, ate};
    } else {
        t = "SELECT DISTINCT A.LEI,EXTRACT(YEAR FROM A.DTLEI) AS ANOLEI, '03' AS TIPO, Cast(a.dtlan as "
            "date) as dtpubl, cast(a.dtlan as date) as vigini, a.historico, 'CON' AS MODULO FROM "
            "CADDECRETO A  WHERE " +
            naoLoa + doPeriodo +
            "union select a.lei,  extract(year from a.dtlei), '03' as tipo, a.dtpubl, a.dtinialt as vig, "
            "cast(SUBSTRING(a.justifica FROM 1 FOR 250) as varchar(250)) as historico, 'PPA' AS MODULO "
            "from ppa_cadastro a where a.modulo = 'ALT' and a.dtinialt >= ? and a.dtinialt <= ? "
            "and " +
            naoLoa;
        q.params = {de, ate, de, ate, de, ate};
    }
    // Whether a row is the LOA itself, by the engine's comparison of its key.
    q.commandText = "SELECT U.*, CASE WHEN U.LEI||'/'||U.ANOLEI = " + std::string(kChaveLoa) +
                    " THEN 1 ELSE 0 END AS PROPRIA FROM (" + t + ") U order by 2,1";
}

// The laws marked for re-sending on `q`, and whether each is the LOA, the
// LDO or the PPA, by the engine's comparison of their keys.
void comandoLeisReenvio(plat::ClientDataSet& q) {
    q.commandText =
        "SELECT NUMERO AS LEI, ANO AS ANOLEI, SUBSTRING(TIPO FROM 1 FOR 2) AS TIPO, DTPUBL, DTVIGE AS "
        "VIGINI, DESCRICAO AS HISTORICO, CASE WHEN NUMERO||'/'||ANO = " + std::string(kChaveLoa) +
        " OR NUMERO||'/'||ANO = " + chavePlano("LDO") + " OR NUMERO||'/'||ANO = " + chavePlano("PPA") +
        " THEN 1 ELSE 0 END AS PROPRIA FROM LEGIS_REZERE WHERE REENVIO = 'S'";
}

// A quadrimester law's date before 2000, logged by the law's module and kind.
void dataInvalida(Secao& s, const std::string& moduloLei, const std::string& tipo, const std::string& chave,
                  const char* oque) {
    std::string base;
    if (moduloLei == "PPA")
        base = std::string("MÓDULO PPA/LDO: DATA DE ") + oque + " DA LEI DE ALTERAÇÃO ";
    else if (tipo == "03")
        base = std::string("MÓDULO CONTAS: DATA DE ") + oque + " DA LEI DE SUPLEMENTAÇÃO ";
    else
        base = std::string("MÓDULO CONTAS: DATA DE ") + oque + " DO DECRETO DE SUPLEMENTAÇÃO ";
    s.erro(base + chave + " INVÁLIDA!");
}

// One law of the quadrimester or of the re-send, from q's current row.
void leiDaLista(Cadastro& c, plat::ClientDataSet& q, Secao& s) {
    // The law's key is compared with the plan's own: the blanks it has always lost.
    const std::string n = plat::trimmed(q.fieldByName("LEI").asString(), " \t\r\n");
    const std::string anoLei = plat::trimmed(q.fieldByName("ANOLEI").asString(), " \t\r\n");
    const std::string tipo = q.fieldByName("TIPO").asString();
    const std::string chave = n + "/" + anoLei;
    // Column names of a UNION come from its first part.
    const plat::Date pub = data(q.field(3).value());
    const plat::Date vig = data(q.field(4).value());
    std::string numero;
    if (q.fieldByName("PROPRIA").asInteger() == 1)
        numero = chave;
    else
        numero = numeroPadded(n, anoLei, s);
    escreveLei(c, tipo, numero, pub, vig, q.fieldByName("HISTORICO").asString());
    if (c.modo == "A") {
        const std::string moduloLei = q.fieldByName("MODULO").asString();
        if (vig.year < 2000) dataInvalida(s, moduloLei, tipo, chave, "VIGÊNCIA");
        if (pub.year < 2000) dataInvalida(s, moduloLei, tipo, chave, "PUBLICAÇÃO");
    }
}

// The laws of the quadrimester ("A") or those marked for re-sending ("R").
void leisDaLista(Cadastro& c, Secao& s) {
    plat::ClientDataSet& q = c.dm.QrGeral;
    c.g.PartsComplete(0);
    q.close();
    q.params.clear();
    if (c.modo == "A")
        comandoLeisDoPeriodo(c, q);
    else
        comandoLeisReenvio(q);
    q.open();
    c.g.TotalParts(q.recordCount());
    c.g.Insere("Legislacao");
    for (q.first(); !q.eof(); q.next()) {
        leiDaLista(c, q, s);
        c.g.AvancaParte();
    }
}

void escreveLegislacao(Cadastro& c) {
    Secao s{c.g};
    if (c.modo == "I")
        leisIniciais(c, s);
    else
        leisDaLista(c, s);
    s.termina();
}

// ---- 5. data ------------------------------------------------------------------------

void carregaDados(Cadastro& c) {
    TGeracaoPlanejamento& g = c.g;
    FuncoesInicial& funcoes = g.Funcoes();
    plat::ClientDataSet& sumario = c.dm.Sumario;
    sumario.close();
    sumario.createDataSet();
    sumario.append();
    g.testaCancelamento();
    funcoes.CARREGA_PROGRAMAS("CADASTRO", c.modo, c.quadrimestre, c.ano);
    g.testaCancelamento();
    funcoes.CARREGA_ACOES("CADASTRO", c.modo, c.quadrimestre, c.ano);
    c.indicadoresPorPrograma = funcoes.CARREGA_CADASTRO_INDICADORES(c.modo, c.periodo.inicio, c.periodo.fim);
    sumario.post();

    TDM::abre(c.dm.QrCliente);
    c.especiais = apara(c.dm.QrCliente.fieldByName("INDICADOR_REZERE").asString()) == "C";
}

// ---- 6. programs --------------------------------------------------------------------

// The register's TIPO and CLASSIF of each plan program, by the program's
// row key (CODPROG): the engine finds the register row of its number.
using TiposProgramas = std::map<int64_t, std::pair<Value, Value>>;

TiposProgramas tiposProgramas(plat::Database& db) {
    TiposProgramas t;
    for (const auto& r : db.select("SELECT A.CODPROG, B.TIPO, B.CLASSIF FROM PPA_PROGRAMA A INNER JOIN TABPROGRAMA B "
                                   "ON B.PROGRAMA = A.PROGRAMA")
                             .rows)
        t.emplace(r[0].asInt(), std::make_pair(r[1], r[2]));
    return t;
}

// A program's type and classification from its register.
void tipoEClassificacao(TXMLPrograma_t* p, const std::string& programa, const Value& codprog,
                        const TiposProgramas& cadastro, Secao& s) {
    auto c = codprog.isNull() ? cadastro.end() : cadastro.find(codprog.asInt());
    if (c == cadastro.end()) {
        s.erro("Tipo do Programa nº " + programa + " não encontrado!!!");
        return;
    }
    const std::string tipo = apara(texto(c->second.first));
    if (tipo.empty())
        s.erro("Tipo do Programa nº " + programa + " inválido!!!");
    else
        p->Set_TipoPrograma(tipo == "A" ? "1" : "2");
    const std::string classif = apara(texto(c->second.second));
    if (classif.empty()) {
        s.erro("Classificação do Programa nº " + programa + " não informado!!!\rEntre no Módulo PPA/LDO "
               "clique no \"Menu Tabelas Auxiliares > 5 - Programas\" e efetue o acerto!!!");
        p->Set_ClassificacaoPrograma("0");
    } else {
        p->Set_ClassificacaoPrograma(texto(c->second.second));
    }
}

// A program's name, objective and justification, the last two checked.
void textosDoPrograma(TXMLPrograma_t* p, plat::ClientDataSet& prog, const std::string& programa, Secao& s) {
    const std::string nome = prog.fieldByName("NOMEPROGRAMA").asString();
    p->Set_NomePrograma(limpa(primeiros(nome, 100)));
    const std::string objetivo = limpa(primeiros(prog.fieldByName("OBJETIVO").asString(), 300));
    p->Set_ObjetivoPrograma(objetivo);
    const std::string justificativa = limpa(primeiros(prog.fieldByName("JUSTIFICATIVA").asString(), 1000));
    p->Set_JustificativaPrograma(justificativa);
    if (apara(objetivo).empty())
        s.erro("MÓDULO PPA:OBJETIVO DO PROGRAMA NÃO INFORMADO - PROGRAMA:" + programa + "-" + nome);
    if (apara(justificativa).empty())
        s.erro("MÓDULO PPA:JUSTIFICATIVA DO PROGRAMA NÃO INFORMADO - PROGRAMA:" + programa + "-" + nome);
}

// The indicators of the program on prog's current row; one empty when it
// has none.
void indicadoresDoPrograma(Cadastro& c, TXMLPrograma_t* p, const std::string& programa, const std::string& codprog,
                           Secao& s) {
    // Which indicators the register sends with each program.
    std::string modoInd = "A", qInd = c.quadrimestre, anoInd = c.ano;
    if (c.modo == "I" || (c.modo == "R" && c.g.COMBOTIPO != 1)) modoInd = "I", qInd.clear(), anoInd.clear();
    c.g.Funcoes().CARREGA_INDICADORES("CADASTRO", codprog, modoInd, qInd, anoInd);
    plat::ClientDataSet& metas = c.dm.CdsMetasPPA;
    if (metas.isEmpty()) {
        s.erro("MÓDULO PPA: NÃO EXISTE INDICADOR CADASTRADO PARA O PROGRAMA " + programa);
        auto* ind = p->Get_Indicador()->Add();
        ind->Set_NomeIndicador("");
        ind->Set_UnidadeMedida("");
        return;
    }
    for (metas.first(); !metas.eof(); metas.next()) {
        auto* ind = p->Get_Indicador()->Add();
        ind->Set_NomeIndicador(c.nomeIndicador(primeiros(metas.fieldByName("INDICADOR").asString(), 100)));
        ind->Set_UnidadeMedida(limpa(primeiros(metas.fieldByName("UNIDADEMEDIDA").asString(), 100)));
    }
}

void escreveProgramas(Cadastro& c) {
    TGeracaoPlanejamento& g = c.g;
    plat::ClientDataSet& prog = c.dm.CdsPrograma;
    g.TotalParts(prog.recordCount());
    g.Insere("Programa");
    Secao s{g};
    const TiposProgramas cadastro = tiposProgramas(c.db);
    for (prog.first(); !prog.eof(); prog.next()) {
        g.testaCancelamento();
        g.EstadoLinha(IMAGEM_PREENCHENDO);
        const std::string programa = prog.fieldByName("PROGRAMA").asString();
        auto* p = c.raiz->Get_Programa()->Add();
        p->Set_NumeroPrograma(programa);
        tipoEClassificacao(p, programa, prog.fieldByName("CODPROG").value(), cadastro, s);
        textosDoPrograma(p, prog, programa, s);
        indicadoresDoPrograma(c, p, programa, prog.fieldByName("CODPROG").asString(), s);
        g.AvancaParte();
    }
    s.termina();
}

// ---- 7. actions ---------------------------------------------------------------------

const char* const kMenuAcoes =
    "Entre no módulo PPA/LDO no menu Tabelas Auxiliares > 06 - Projeto/Atividade/Operação Especial";

// The action's target indicator, checked as cleaned and as stored.
void verificaIndicadorAcao(const std::string& bruto, const std::string& indicador, const std::string& projativ,
                           Secao& s) {
    const std::string menu = kMenuAcoes;
    const std::string ind = apara(indicador);
    if (!ind.empty() && caracteres(ind) < 5)
        s.erro("ERRO: Indicador da Ação (" + ind + ") deve possuir no mínimo 5 caracteres!" + menu +
               " e informe outro indicador para o (Projativ " + projativ + ")");
    else if (ind.empty() && !apara(bruto).empty())
        s.erro("ERRO: Indicador da Ação inválido(" + ind + ")!" + menu +
               " e informe outro indicador para o (Projativ " + projativ + ")");
    else if (apara(bruto).empty())
        s.erro("ERRO: Indicador da Ação não pode ser vazio! " + menu + " - (Projativ " + projativ + ")");
}

// The action's unit of measure, checked as cleaned and as stored.
void verificaUnidadeAcao(const std::string& bruta, const std::string& unidade, const std::string& projativ,
                         Secao& s) {
    const std::string menu = kMenuAcoes;
    if (apara(unidade).empty() && !apara(bruta).empty())
        s.erro("ERRO: Unidade de Medida da Ação inválido(" + apara(unidade) + ")!" + menu +
               " e informe outra Unidade de Medida para o Projativ " + projativ);
    else if (apara(bruta).empty())
        s.erro("ERRO: Unidade de Medida da Ação não pode ser vazio! " + menu + " - (Projativ " + projativ + ")");
}

void escreveAcoes(Cadastro& c) {
    TGeracaoPlanejamento& g = c.g;
    plat::ClientDataSet& acoes = c.dm.CdsAcao;
    g.TotalParts(acoes.recordCount());
    g.Insere("Ações");
    g.EstadoLinha(IMAGEM_PREENCHENDO);
    Secao s{g};
    for (acoes.first(); !acoes.eof(); acoes.next()) {
        g.testaCancelamento();
        const std::string projativ = acoes.fieldByName("PROJATIV").asString();
        auto* a = c.raiz->Get_Acao()->Add();
        auto* ag = a->Get_AcaoGoverno();
        ag->Set_NumeroAcao(projativ);
        ag->Set_TipoAcao(acoes.fieldByName("TIPOACAO").asString());
        a->Set_NomeAcao(limpa(acoes.fieldByName("NOME").asString()));
        const std::string indicadorBruto = acoes.fieldByName("INDICADOR").asString();
        const std::string indicador = limpa(indicadorBruto);
        a->Set_MetaAcao(indicador);
        verificaIndicadorAcao(indicadorBruto, indicador, projativ, s);
        const std::string unidadeBruta = acoes.fieldByName("UNIDADEMEDIDA").asString();
        const std::string unidade = limpa(unidadeBruta);
        a->Set_UnidadeMedidaAcao(unidade);
        verificaUnidadeAcao(unidadeBruta, unidade, projativ, s);
    }
    s.termina();
}

// ---- 8. register of indicators ------------------------------------------------------

void escreveCadastroIndicadores(Cadastro& c) {
    TGeracaoPlanejamento& g = c.g;
    plat::ClientDataSet& pai = c.dm.CdsCadIndicadorPai;
    plat::ClientDataSet& filho = c.dm.CdsCadIndicador;
    filho.first();
    pai.first();
    g.TotalParts(filho.recordCount());
    g.Insere("CadastroIndicadores");
    g.EstadoLinha(IMAGEM_PREENCHENDO);
    // The list holds each program's indicators together, in the order of
    // its programs: one walk of both.
    size_t n = 0;
    for (pai.first(); !pai.eof(); pai.next(), ++n) {
        g.testaCancelamento();
        auto* ci = c.raiz->Get_CadastroIndicadores()->Add();
        ci->Set_NumeroPrograma(pai.fieldByName("NumeroPrograma").asString());
        for (size_t k = 0; k < c.indicadoresPorPrograma.at(n); ++k, filho.next()) {
            auto* ind = ci->Get_Indicador()->Add();
            ind->Set_NomeIndicador(c.nomeIndicador(filho.fieldByName("NomeIndicador").asString()));
            ind->Set_UnidadeMedida(limpa(filho.fieldByName("UnidadeMedida").asString()));
            g.AvancaParte();
        }
    }
    g.EstadoLinha(IMAGEM_GERADO);
}

}  // namespace

void TGeracaoPlanejamento::CADASTRO_PLANEJAMENTO(const std::string& modo, const std::string& quadrimestre,
                                                 const std::string& ano) {
    plat::Database& db = dm_.Conexao.database();
    // The register only reads: its statements share one transaction instead
    // of starting one each, which costs a write of the database's header.
    std::optional<plat::Transaction> leitura;
    if (!db.inTransaction()) leitura.emplace(db.startTransaction());
    funcoes_.INICIO();
    Cadastro c{*this, dm_, db, modo, quadrimestre, ano};

    const std::string arquivo = nomeArquivo(c);
    c.periodo = FuncoesInicial::PERIODO(quadrimestre, ano);
    DefineArquivo(arquivo);
    c.chaves = leChaves(db);
    TXMLDocument doc;
    c.raiz = NewCadastroPlanejamento(doc, XSD_CADASTRO_PLANEJAMENTO);
    escreveDescritor(c);
    escreveLegislacao(c);
    carregaDados(c);
    escreveProgramas(c);
    escreveAcoes(c);
    escreveCadastroIndicadores(c);

    testaCancelamento();
    if (leitura) leitura->commit();
    escritor::salvaDocumento(doc, DIRETORIO_PLANEJAMENTO + arquivo);
    ArquivoGerado();
}
