/*
 * Writes the demo municipality's planning data into a database whose budget already exists, then
 * two LDO data files and an empty file beside the program. geraPlanejamento opens one transaction
 * and runs the steps in a fixed order; every step shares a Ctx that carries the database, the
 * transaction, the options, one seeded random generator and the running count of rows written per
 * table. The order matters because later steps read what earlier ones wrote: the plan's programs
 * and actions are read from DESORC after the large budget and the contingency reserve are added,
 * and the legislation register copies the laws and the decrees written before it. Grava prepares
 * each repeated INSERT once and counts how many times it ran.
 */
#include "tools/demo/planejamento.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "platform/clientdataset.h"
#include "platform/money.h"
#include "platform/value.h"
#include "tools/demo/sorteio.h"

namespace demo {

namespace {

using plat::Date;
using plat::Money;
using plat::Value;

// One statement prepared once, run with many rows, in the plan's transaction.
class Grava {
public:
    // Prepares the SQL once here; each call then only binds new parameters, which matters for the
    // thousands of rows the large demo writes.
    Grava(plat::Database& db, plat::Transaction& tx, const std::string& sql) : tx_(&tx), st_(db.prepare(sql)) {}
    // Runs inside the shared transaction, so later SELECTs through Ctx see the row before the
    // commit.
    void operator()(const plat::Params& p) {
        st_.execute(p, tx_);
        ++linhas_;
    }
    // Counts calls, not rows the database reports as affected; for an UPDATE that matches nothing
    // it still adds one.
    int64_t linhas() const { return linhas_; }

private:
    plat::Transaction* tx_;
    plat::Statement st_;
    int64_t linhas_ = 0;
};

// A budget key: entity, unit and functional classification.
struct Chave {
    int empresa;
    std::string poder, orgao, unidade, funcao, subfuncao, programa, projativ;
    // Orders keys lexicographically with programa and projativ first, then the entity and unit,
    // then the functional pair, which matches the program-then-action order the plan's SELECTs
    // use.
    bool operator<(const Chave& o) const {
        return std::tie(programa, projativ, empresa, poder, orgao, unidade, funcao, subfuncao) <
               std::tie(o.programa, o.projativ, o.empresa, o.poder, o.orgao, o.unidade, o.funcao, o.subfuncao);
    }
};

// The laws of the plan (PPA_CADASTRO.CODLEI).
enum Lei : int { kLeiPpa = 1, kLeiLdo = 2, kLeiAlt2012 = 3, kLeiAltQ1 = 4, kLeiAltQ2 = 5, kLeiAltQ3 = 6 };

// Carries the state every step shares; the generator is the only source of randomness, so the same
// seed gives the same plan.
struct Ctx {
    plat::Database& db;
    plat::Transaction& tx;
    const OpcoesPlanejamento& op;
    Sorteio rng;
    // Rows written per table name; geraPlanejamento returns this map as it stands after the last
    // step.
    std::map<std::string, int64_t> linhas;

    // select, scalar and execute all go through the open transaction, so each step sees the
    // uncommitted rows of the steps before it.
    plat::ResultSet select(const std::string& sql, const plat::Params& p = {}) { return db.select(sql, p, &tx); }
    Value scalar(const std::string& sql, const plat::Params& p = {}) { return db.scalar(sql, p, &tx); }
    int64_t execute(const std::string& sql, const plat::Params& p = {}) { return db.execute(sql, p, &tx); }
    // Adds to an existing count, so a table written by several steps, such as DESDIS, gets their
    // sum.
    void conta(const char* tabela, int64_t n) { linhas[tabela] += n; }
};

// Function and subfunction pairs that the large demo draws from at random for each new action.
const char* const kFuncionais[][2] = {{"04", "122"}, {"12", "361"}, {"10", "301"}, {"15", "452"}, {"08", "244"},
                                      {"04", "123"}, {"12", "365"}, {"10", "302"}, {"15", "451"}, {"27", "812"}};

// The large demo's extra programs, actions and budget lines, on the
// prefecture's units, so that the plan has the size of a large municipality.
void orcamentoGrande(Ctx& c) {
    struct Un {
        std::string poder, orgao, unidade;
    };
    // Holds the prefecture's distinct units, in order, so the generator's draws pick the same unit
    // for the same seed.
    std::vector<Un> unidades;
    for (const auto& r : c.select("SELECT DISTINCT PODER, ORGAO, UNIDADE FROM DESORC WHERE EMPRESA = 1 "
                                  "ORDER BY 1, 2, 3")
                             .rows)
        unidades.push_back({r[0].asString(), r[1].asString(), r[2].asString()});
    // Takes the fund fields of the first line with VINGRUPO '110' as the template for every new
    // line; at(0) throws std::out_of_range when no such line exists, which aborts the whole plan
    // before the commit.
    const auto modelo = c.select("SELECT FIRST 1 FONGRUPO, VINGRUPO, VINCODIGO FROM DESORC WHERE EMPRESA = 1 "
                                 "AND VINGRUPO = '110' ORDER BY CODIGO")
                            .rows.at(0);
    // Counts programs already in the budget, so the loop below only tops the total up to 198; at
    // 198 or more it adds none.
    const int64_t programas = c.scalar("SELECT COUNT(DISTINCT PROGRAMA) FROM DESORC").asInt();
    // New FICHA and CODIGO values continue from the current maxima, so they never collide with
    // existing lines.
    int64_t ficha = c.scalar("SELECT MAX(FICHA) FROM DESDIS").asInt();
    int64_t codigo = c.scalar("SELECT MAX(CODIGO) FROM DESORC").asInt();
    Grava prog(c.db, c.tx, "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, TIPO) VALUES (?, ?, 'P')");
    Grava pa(c.db, c.tx, "INSERT INTO TABPROJATIV (PROJATIV, NOME) VALUES (?, ?)");
    Grava orc(c.db, c.tx,
              "INSERT INTO DESORC (CODIGO, FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, "
              "PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CFPRO, FONGRUPO, VINGRUPO, VINCODIGO, DOTAC) "
              "VALUES (?,?,1,?,?,?,?,?,?,?,?,'3','3','90',?,'00',?,?,?,?,?)");
    Grava dis(c.db, c.tx,
              "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, "
              "PROJATIV, CFPRO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, BALCO, FONGRUPO, VINGRUPO, "
              "VINCODIGO, DOTAC, CREDITO, EXTRA) "
              "VALUES (?,1,?,?,?,?,?,?,?,?,?,'3','3','90',?,'00','522110100',?,?,?,?,'OR','N')");
    // Action codes run upward from 3000 across all new programs, so each new action has its own
    // code.
    int projativ = 3000;
    // Each new program gets 27 actions with two lines each, so 54 rows in DESORC and 54 in DESDIS.
    // With 20 existing programs, 178 are added, giving 9,612 rows in each table.
    for (int64_t p = programas; p < 198; ++p) {
        const std::string programa = zeros(4, 100 + p);
        prog({programa, "PROGRAMA MUNICIPAL " + programa});
        for (int a = 0; a < 27; ++a) {
            const std::string codigo4 = std::to_string(projativ++);
            pa({codigo4, "AÇÃO " + codigo4 + " DO PROGRAMA " + programa});
            // Each draw of next() changes every later draw, so adding or reordering calls here
            // changes the whole generated plan for the same seed.
            const Un& u = unidades[size_t(c.rng.next() % unidades.size())];
            const auto* f = kFuncionais[c.rng.next() % std::size(kFuncionais)];
            // The classification joins function, subfunction, program and action with dots, as the
            // one-time update in geraPlanejamento builds it for older rows.
            const std::string cfpro = std::string(f[0]) + "." + f[1] + "." + programa + "." + codigo4;
            // Elements "30" and "39" give each action two lines, each with its own random
            // appropriation.
            for (const char* elemento : {"30", "39"}) {
                const Money dotac = centavos(c.rng.entre(100000, 5000000));
                ++ficha;
                ++codigo;
                // The DESORC row and the DESDIS row share the FICHA and the appropriation, so both
                // tables hold the same budget total.
                orc({codigo, ficha, u.poder, u.orgao, u.unidade, u.poder + u.orgao + u.unidade, f[0], f[1], programa,
                     codigo4, elemento, cfpro, modelo[0], modelo[1], modelo[2], dotac});
                dis({ficha, u.poder, u.orgao, u.unidade, u.poder + u.orgao + u.unidade, f[0], f[1], programa, codigo4,
                     cfpro, elemento, modelo[0], modelo[1], modelo[2], dotac});
            }
        }
    }
    // Only the two line tables are counted; the new TABPROGRAMA and TABPROJATIV rows are not added
    // to the returned map.
    c.conta("DESORC", orc.linhas());
    c.conta("DESDIS", dis.linhas());
}

// The contingency reserve, 9.9.99.99.99 in program and action 9999, taken
// from the largest appropriation so that the budget's total stays.
void reservaContingencia(Ctx& c) {
    // Picks the single largest appropriation of entity 1; with the large demo this runs after its
    // lines were added, so it may be one of them.
    const auto maior = c.select("SELECT FIRST 1 D.CODIGO, D.FICHA, D.DOTAC, D.PODER, D.ORGAO, D.UNIDADE, D.FONGRUPO, "
                                "D.VINGRUPO, D.VINCODIGO FROM DESORC D WHERE D.EMPRESA = 1 ORDER BY D.DOTAC DESC")
                           .rows.at(0);
    // The reserve is a twentieth of that appropriation, computed with integer division on the raw
    // value scaled by Money::kScale / 100 and rebuilt with centavos.
    const Money reserva = centavos(maior[2].asMoney().raw() / (Money::kScale / 100) / 20);
    // Subtracting the reserve from the same line in both tables and adding it back as a new line
    // keeps the budget's total unchanged.
    c.execute("UPDATE DESORC SET DOTAC = DOTAC - ? WHERE CODIGO = ?", {reserva, maior[0]});
    c.execute("UPDATE DESDIS SET DOTAC = DOTAC - ? WHERE FICHA = ?", {reserva, maior[1]});
    // Read after the large demo's inserts, so the reserve line takes the next free FICHA and
    // CODIGO.
    const int64_t ficha = c.scalar("SELECT MAX(FICHA) FROM DESDIS").asInt() + 1;
    const int64_t codigo = c.scalar("SELECT MAX(CODIGO) FROM DESORC").asInt() + 1;
    // CODLO is the concatenation of poder, orgao and unidade, as for the other lines.
    const std::string codlo = maior[3].asString() + maior[4].asString() + maior[5].asString();
    // The reserve line keeps the source line's unit and fund fields and takes 9s for every
    // classification part.
    c.execute("INSERT INTO DESORC (CODIGO, FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, "
              "PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CFPRO, FONGRUPO, VINGRUPO, "
              "VINCODIGO, DOTAC) VALUES (?,?,1,?,?,?,?,'99','999','9999','9999','9','9','99','99','99',"
              "'99.999.9999.9999',?,?,?,?)",
              {codigo, ficha, maior[3], maior[4], maior[5], codlo, maior[6], maior[7], maior[8], reserva});
    c.execute("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, "
              "PROJATIV, CFPRO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, BALCO, FONGRUPO, VINGRUPO, "
              "VINCODIGO, DOTAC, CREDITO, EXTRA) VALUES (?,1,?,?,?,?,'99','999','9999','9999','99.999.9999.9999',"
              "'9','9','99','99','99','522110100',?,?,?,?,'OR','N')",
              {ficha, maior[3], maior[4], maior[5], codlo, maior[6], maior[7], maior[8], reserva});
    // UPDATE OR INSERT with MATCHING lets this run even when program or action 9999 is already
    // registered.
    c.execute("UPDATE OR INSERT INTO TABPROGRAMA (PROGRAMA, NOME) VALUES ('9999', 'RESERVA DE CONTINGÊNCIA') "
              "MATCHING (PROGRAMA)");
    c.execute("UPDATE OR INSERT INTO TABPROJATIV (PROJATIV, NOME) VALUES ('9999', 'RESERVA DE CONTINGÊNCIA') "
              "MATCHING (PROJATIV)");
    c.conta("DESORC", 1);
    c.conta("DESDIS", 1);
}

// Writes the plan's six laws and the budget law's parameters; the law numbers written here are the
// ones decretos and legislacao refer to later.
void leis(Ctx& c) {
    const int ano = c.op.ano;
    Grava lei(c.db, c.tx,
              "INSERT INTO PPA_CADASTRO (CODLEI, LEI, DTLEI, DTPUBL, VIGINI, DTINIALT, TIPO_LANC, MODULO, ANOINI, "
              "JUSTIFICA) VALUES (?,?,?,?,?,?,?,?,?,?)");
    // The PPA law's dates are fixed because the plan covers 2010 to 2013 whatever the exercise;
    // the other laws are dated from op.ano.
    lei({kLeiPpa, "1200", Date{2009, 11, 20}, Date{2009, 11, 25}, Date{2010, 1, 1}, Date{2010, 1, 1}, "NV", "PPA",
         "2010", "Plano plurianual 2010-2013"});
    // The LDO is enacted in the year before the exercise and takes effect on its first day.
    lei({kLeiLdo, "1450", Date{ano - 1, 6, 28}, Date{ano - 1, 7, 2}, Date{ano, 1, 1}, Date{ano, 1, 1}, "NV", "LDO",
         std::to_string(ano), "Diretrizes orçamentárias de " + std::to_string(ano)});
    lei({kLeiAlt2012, "1380", Date{ano - 1, 2, 10}, Date{ano - 1, 2, 15}, Date{ano - 1, 3, 1}, Date{ano - 1, 3, 1},
         "AL", "ALT", "2010", "Revisão do plano plurianual"});
    lei({kLeiAltQ1, "1520", Date{ano, 2, 5}, Date{ano, 2, 8}, Date{ano, 2, 15}, Date{ano, 2, 15}, "AL", "ALT", "2010",
         "Inclusão de programa no plano plurianual"});
    lei({kLeiAltQ2, "1560", Date{ano, 6, 3}, Date{ano, 6, 5}, Date{ano, 6, 10}, Date{ano, 6, 10}, "AL", "ALT", "2010",
         "Alteração de metas do plano plurianual"});
    lei({kLeiAltQ3, "1610", Date{ano, 9, 20}, Date{ano, 9, 24}, Date{ano, 10, 1}, Date{ano, 10, 1}, "AL", "ALT", "2010",
         "Alteração de ações do plano plurianual"});
    c.conta("PPA_CADASTRO", lei.linhas());
    // Law "1500" here is the budget law that decretos cites for every decree and that legislacao
    // registers again.
    c.execute("INSERT INTO PARAMORC (LEI, DTLEI, DTPUBLICACAO, DTVIGENCIA, PERCE) VALUES ('1500', ?, ?, ?, 20)",
              {Date{ano - 1, 11, 30}, Date{ano - 1, 12, 3}, Date{ano, 1, 1}});
    c.conta("PARAMORC", 1);
}

// One plan program: codprog numbers the program in the plan, numero is its code in the budget.
struct Programa {
    int codprog;
    std::string numero;
    bool naoContinuado;
};

// Programs, actions and indicators of the plan, from the budget's own keys.
void plano(Ctx& c) {
    // Every budget program is in the plan and the LDO.
    std::vector<Programa> programas;
    // Programs are numbered 1, 2, ... in ascending program code, and this includes 9999 from the
    // reserve.
    for (const auto& r : c.select("SELECT DISTINCT PROGRAMA FROM DESORC ORDER BY 1").rows)
        programas.push_back({int(programas.size()) + 1, r[0].asString(), false});
    // One program included by a law of the exercise's first quadrimester and
    // one removed by the 2012 revision: neither has budget lines.
    const int incluido = int(programas.size()) + 1, removido = incluido + 1;
    // Programs 0090 and 0091 exist only in the plan; neither gets a budget line.
    c.execute("UPDATE OR INSERT INTO TABPROGRAMA (PROGRAMA, NOME) VALUES ('0090', 'CIDADE DIGITAL') MATCHING (PROGRAMA)");
    c.execute("UPDATE OR INSERT INTO TABPROGRAMA (PROGRAMA, NOME) VALUES ('0091', 'TURISMO RURAL') MATCHING (PROGRAMA)");

    Grava prog(c.db, c.tx,
               "INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA, JUSTIF, TIPO_LANC, CODLEI, PPA, LDO) "
               "VALUES (?,?,?,?,?,'S',?)");
    for (Programa& p : programas) {
        // Every fifth program (codprog 5, 10, 15, ...) is marked not continued, which gives it
        // type "A" below.
        p.naoContinuado = p.codprog % 5 == 0;
        prog({p.codprog, p.numero, "Justificativa do programa " + p.numero + ": atender à demanda do município.",
              "NV", kLeiPpa, "S"});
    }
    // Tagged "IN", tied to the first-quadrimester law and left out of the LDO.
    prog({incluido, "0090", "Levar acesso à internet aos bairros.", "IN", kLeiAltQ1, "N"});
    // Written as an original PPA program; the PPA_PROGALT row below marks it removed by the 2012
    // revision.
    prog({removido, "0091", "Fomento ao turismo rural.", "NV", kLeiPpa, "N"});
    c.conta("PPA_PROGRAMA", prog.linhas());
    c.execute("INSERT INTO PPA_PROGALT (CODPROG, CODLEI, SITUACAO) VALUES (?, ?, 'EX')", {removido, kLeiAlt2012});
    c.conta("PPA_PROGALT", 1);

    // The program register: type, classification, objective (TABPROGRAMA
    // has no justification of its own).
    Grava tab(c.db, c.tx, "UPDATE TABPROGRAMA SET TIPO = ?, CLASSIF = ?, OBJETIVO = ? WHERE PROGRAMA = ?");
    // CLASSIF cycles with codprog: 1 gives "2", 2 gives "3", 3 gives "1".
    for (const Programa& p : programas)
        tab({p.naoContinuado ? "A" : "P", std::to_string(1 + p.codprog % 3),
             "Objetivo do programa " + p.numero + ": melhorar os serviços prestados à população, com metas "
             "acompanhadas por indicadores e revistas a cada exercício do plano plurianual.",
             p.numero});
    tab({"P", "2", "Ampliar o acesso à internet.", "0090"});
    tab({"P", "2", "Desenvolver o turismo no campo.", "0091"});
    // Maps a budget program code to its codprog; the action loop relies on every DESORC program
    // being here, otherwise at() throws.
    std::map<std::string, int> codprog;
    for (const Programa& p : programas) codprog[p.numero] = p.codprog;

    // Actions: one per budget key, with the four years' targets and amounts;
    // the exercise's amount is the key's appropriation.
    c.execute("DELETE FROM PPA_ACOES");
    // Runs after PPA_ACOES was emptied above, so actions are numbered from 1 and never collide
    // with earlier rows.
    Grava acao(c.db, c.tx,
               "INSERT INTO PPA_ACOES (CODACAO, CODPROG, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROJATIV, "
               "META1, META2, META3, META4, ANO1, ANO2, ANO3, ANO4, TIPO_LANC, CODLEI) "
               "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    Grava alt(c.db, c.tx,
              "INSERT INTO PPA_ACAOALT (CODACAO, CODPROG, CODLEI, SITUACAO, META1, META2, META3, META4, ANO1, ANO2, "
              "ANO3, ANO4) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
    int codacao = 0;
    Chave primeira{};
    // One action per distinct budget key, summing the key's appropriation over its lines; the
    // order makes codacao deterministic.
    for (const auto& r : c.select("SELECT EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, "
                                  "SUM(DOTAC) FROM DESORC GROUP BY 1, 2, 3, 4, 5, 6, 7, 8 ORDER BY 7, 8, 1, 2, 3, 4")
                             .rows) {
        const int cp = codprog.at(r[6].asString());
        const Money ano4 = r[8].asMoney();
        // The earlier years take 95, 90 and 85 percent, by integer division on the raw value: a
        // raw 1,000,000 gives 9,500 for ano3 before centavos.
        const Money ano3 = centavos(ano4.raw() / 100 * 95 / 100), ano2 = centavos(ano4.raw() / 100 * 90 / 100),
                    ano1 = centavos(ano4.raw() / 100 * 85 / 100);
        const int meta = int(c.rng.entre(10, 500));
        ++codacao;
        // Keeps the first key's unit for the plan-only actions written after the loop.
        if (codacao == 1)
            primeira = {int(r[0].asInt()), r[1].asString(), r[2].asString(), r[3].asString(), r[4].asString(),
                        r[5].asString(), r[6].asString(), r[7].asString()};
        acao({codacao, cp, r[0], r[1], r[2], r[3], r[4], r[5], r[7], meta, meta + 5, meta + 10, meta + 15, ano1, ano2,
              ano3, ano4, "NV", kLeiPpa});
        // A tenth of the actions altered: more target and amount, by the
        // 2012 revision or by the second quadrimester's law.
        if (codacao % 10 == 3) {
            // Actions 3, 13, 23, 33, ... are altered; 3, 23, 43 use the 2012 revision, and 13, 33,
            // 53 the second quadrimester's law.
            const int lei = codacao % 20 == 3 ? kLeiAlt2012 : kLeiAltQ2;
            alt({codacao, cp, lei, "AL", 0, 0, 2, 5, 0, 0, Money(1000), Money(2000)});
        }
    }
    // The included program's actions, one of them removed again in the third quadrimester.
    for (const char* pa : {"2090", "2091"}) {
        ++codacao;
        acao({codacao, incluido, primeira.empresa, primeira.poder, primeira.orgao, primeira.unidade, "04", "126", pa,
              0, 0, 10, 20, Money(0), Money(0), Money(50000), Money(80000), "IN", kLeiAltQ1});
    }
    // codacao is now the second included action, 2091, which the third quadrimester's law
    // excludes.
    alt({codacao, incluido, kLeiAltQ3, "EX", 0, 0, 0, 0, 0, 0, 0, 0});
    ++codacao;
    // The removed program's only action keeps its original PPA tag; its removal is recorded on the
    // program.
    acao({codacao, removido, primeira.empresa, primeira.poder, primeira.orgao, primeira.unidade, "23", "695", "2095", 5,
          5, 5, 5, Money(10000), Money(10000), Money(10000), Money(10000), "NV", kLeiPpa});
    c.conta("PPA_ACOES", acao.linhas());
    c.conta("PPA_ACAOALT", alt.linhas());

    // The action register: kind, target and unit of every action.
    for (const auto& [pa, nome] : std::map<std::string, std::string>{
             {"2090", "IMPLANTAÇÃO DE PONTOS DE ACESSO"}, {"2091", "MANUTENÇÃO DA REDE PÚBLICA"},
             {"2095", "APOIO AO TURISMO RURAL"}})
        c.execute("UPDATE OR INSERT INTO TABPROJATIV (PROJATIV, NOME) VALUES (?, ?) MATCHING (PROJATIV)", {pa, nome});
    // Applies to every registered action: TIPO comes from the first digit of PROJATIV, '1' giving
    // '1', '0' giving '3' and any other giving '2'.
    c.execute("UPDATE TABPROJATIV SET TIPO = CASE SUBSTRING(PROJATIV FROM 1 FOR 1) WHEN '1' THEN '1' "
              "WHEN '0' THEN '3' ELSE '2' END, INDICADOR = 'Atendimentos realizados', UNIDADE = 'unidade'");

    // Indicators: one to three per program, a tenth altered by the first
    // quadrimester's law.
    Grava meta(c.db, c.tx,
               "INSERT INTO PPA_METAS (CODMETA, CODPROG, DESCRICAO, UNIDADE, INDICER, INDICEF, ANO1, ANO2, ANO3, ANO4, "
               "TIPO_LANC, CODLEI) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
    // Only INDICEF, ANO3 and ANO4 are bound here; the other values are fixed in the SQL.
    Grava metaAlt(c.db, c.tx,
                  "INSERT INTO PPA_METAALT (CODMETA, CODLEI, SITUACAO, INDICER, INDICEF, ANO1, ANO2, ANO3, ANO4) "
                  "VALUES (?,?,'AL',0,?,0,0,?,?)");
    const char* const nomes[] = {"Taxa de cobertura do serviço", "Índice de satisfação da população",
                                 "Número de pessoas atendidas"};
    const char* const unidades[] = {"%", "índice", "pessoas"};
    int codmeta = 0;
    // The large demo gives programs up to fifteen indicators, the small one up to three.
    const int quantos = c.op.grande ? 15 : 3;
    // codmeta runs across all programs, so the alteration rule below depends on the order of
    // calls.
    auto indicadores = [&](int cp, int n, const char* tipo, int lei) {
        for (int i = 0; i < n; ++i) {
            ++codmeta;
            const int k = i % 3;
            const int base = int(c.rng.entre(10, 90));
            // Names repeat every three indicators; from the fourth on a number is appended, so the
            // fourth is "Taxa de cobertura do serviço 4".
            meta({codmeta, cp, std::string(nomes[k]) + (i >= 3 ? " " + std::to_string(i + 1) : ""), unidades[k],
                  base, base + 10, base + 2, base + 4, base + 6, base + 8, tipo, lei});
            // Indicators 4, 14, 24, ... get an alteration by the first-quadrimester law.
            if (codmeta % 10 == 4) metaAlt({codmeta, kLeiAltQ1, 5, 3, 4});
        }
    };
    // With quantos 3, codprog 1 gets one indicator, 2 gets two, 3 gets three and 4 starts again
    // with one.
    for (const Programa& p : programas) indicadores(p.codprog, 1 + (p.codprog + quantos - 1) % quantos, "NV", kLeiPpa);
    indicadores(incluido, 1, "IN", kLeiAltQ1);
    indicadores(removido, 1, "NV", kLeiPpa);
    c.conta("PPA_METAS", meta.linhas());
    c.conta("PPA_METAALT", metaAlt.linhas());

    // The planning register's re-send marks: one program, one action, one indicator.
    c.execute("UPDATE TABPROGRAMA SET REENVIO = 'S', TIPOREENVIO = 'A' WHERE PROGRAMA = ?", {programas.at(0).numero});
    c.execute("UPDATE TABPROJATIV SET REENVIO = 'S', TIPOREENVIO = 'A' WHERE PROJATIV = ?", {primeira.projativ});
    c.execute("UPDATE PPA_METAS SET REENVIO = 'S' WHERE CODMETA = 1");
}

// The plan's fourteen revenue lines and their estimates for 2010-2013.
void receitasPlano(Ctx& c) {
    // Each code is written to both PPA_CADREC and PPA_RECEITA, so they must be unique.
    const std::pair<int, const char*> linhas[] = {
        {2, "RECEITA TRIBUTÁRIA"},
        {6, "RECEITA DE CONTRIBUIÇÕES"},
        {9, "RECEITA PATRIMONIAL"},
        {14, "RECEITA AGROPECUÁRIA"},
        {15, "RECEITA INDUSTRIAL"},
        {16, "RECEITA DE SERVIÇOS"},
        {17, "TRANSFERÊNCIAS CORRENTES"},
        {39, "OUTRAS RECEITAS CORRENTES"},
        {45, "OPERAÇÕES DE CRÉDITO"},
        {49, "ALIENAÇÃO DE BENS"},
        {50, "AMORTIZAÇÃO DE EMPRÉSTIMOS"},
        {51, "TRANSFERÊNCIAS DE CAPITAL"},
        {58, "OUTRAS RECEITAS DE CAPITAL"},
        {59, "DEDUÇÕES DA RECEITA"},
    };
    Grava cad(c.db, c.tx, "INSERT INTO PPA_CADREC (CODIGO, DESCRICAO, NIVEL) VALUES (?,?,1)");
    Grava rec(c.db, c.tx,
              "INSERT INTO PPA_RECEITA (CODIGO, TIPO, ADM, ANO1, ANO2, ANO3, ANO4) VALUES (?, 'C', ?, ?, ?, ?, ?)");
    for (const auto& [codigo, nome] : linhas) {
        cad({codigo, nome});
        const int64_t base = c.rng.entre(100000, 20000000);
        // Code 6 alone is marked "I". The later years add 5, 10 and 15 percent by integer
        // arithmetic: a base of 200,000 gives 210,000, 220,000 and 230,000.
        rec({codigo, codigo == 6 ? "I" : "D", Money(base), Money(base * 105 / 100), Money(base * 110 / 100),
             Money(base * 115 / 100)});
    }
    c.conta("PPA_CADREC", cad.linhas());
    c.conta("PPA_RECEITA", rec.linhas());
}

// Decrees: the journal's supplements gathered in monthly decrees numbered
// plainly and spread over the three kinds of resource, then the decrees of each quadrimester, each a set
// of pairs that move an amount from one line to another (the budget's total
// stays), one of them onto a special-credit line.
void decretos(Ctx& c) {
    const int ano = c.op.ano;
    // The journal's supplements ("1001/2013", one each) become one decree a month.
    c.execute("UPDATE DESALD SET DECRETO = '4' || LPAD(EXTRACT(MONTH FROM DTLAN), 3, '0') "
              "WHERE POSITION('/' IN DECRETO) > 1");
    // The update above renames every supplement numbered with a slash to one decree per month, so
    // March's become "4003". This one sets IE to 1, 2 or 3 from NLANC modulo 3, for every row of
    // DESALD.
    c.execute("UPDATE DESALD SET IE = MOD(NLANC, 3) + 1");

    // The special-credit line: a new line of an existing classification, no appropriation.
    const int64_t especial = c.scalar("SELECT MAX(FICHA) FROM DESDIS").asInt() + 1;
    // Copies the first qualifying line's unit and classification into a new line with zero
    // appropriation, so that line is never among the ones drawn below, which need DOTAC above
    // zero.
    c.execute("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, "
              "PROJATIV, CFPRO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, BALCO, FONGRUPO, VINGRUPO, "
              "VINCODIGO, DOTAC, CREDITO, EXTRA) "
              "SELECT FIRST 1 ?, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CFPRO, "
              "'4', '4', '90', '52', '00', BALCO, FONGRUPO, VINGRUPO, VINCODIGO, 0, 'ES', 'N' FROM DESDIS "
              "WHERE EMPRESA = 1 AND EXTRA = 'N' AND DOTAC > 0 AND PROGRAMA <> '9999' ORDER BY FICHA",
              {especial});
    c.conta("DESDIS", 1);

    // The larger lines take the changes; a tiny demo may have none of them.
    std::vector<int64_t> fichas;
    // Tries lines above 10000 first and falls back to any positive line; the first floor that
    // finds lines ends the search.
    for (const char* piso : {"10000", "0"}) {
        for (const auto& r : c.select(std::string("SELECT FICHA FROM DESDIS WHERE EMPRESA = 1 AND EXTRA = 'N' "
                                                  "AND DOTAC > ") + piso + " AND PROGRAMA <> '9999' ORDER BY FICHA")
                                 .rows)
            fichas.push_back(r[0].asInt());
        if (!fichas.empty()) break;
    }
    // With no positive line, every change moves between the special-credit line and itself.
    if (fichas.empty()) fichas.push_back(especial);
    // The revenue line that receives the RECALP entries; MIN gives NULL when RECDIS has no such
    // line.
    const int64_t receita = c.scalar("SELECT MIN(FICHA) FROM RECDIS WHERE EMPRESA = 1 AND EXTRA = 'N'").asInt();

    // COALESCE makes the numbering start at 1 when DESALD is empty.
    int64_t nlanc = c.scalar("SELECT COALESCE(MAX(NLANC), 0) FROM DESALD").asInt();
    Grava ald(c.db, c.tx, "INSERT INTO DESALD (NLANC, FICHA, DECRETO, IE, VALOR, DTLAN) VALUES (?,?,?,?,?,?)");
    Grava alp(c.db, c.tx, "INSERT INTO RECALP (FICHA, VALOR, DTLAN) VALUES (?,?,?)");
    // Small demo: 3 quadrimesters × 2 decrees × 3 pairs give 36 DESALD rows. Large demo: 402
    // decrees × 25 pairs give 20,100 rows.
    const int porQuadrimestre = c.op.grande ? 134 : 2;
    const int pares = c.op.grande ? 25 : 3;
    int numero = 5000;
    for (int q = 0; q < 3; ++q) {
        for (int d = 0; d < porQuadrimestre; ++d) {
            const std::string decreto = std::to_string(++numero);
            // Each decree falls in its quadrimester's four months: q = 0 and d = 0 give January 5,
            // q = 2 and d = 3 give December 8.
            const Date data{ano, 4 * q + 1 + d % 4, 5 + d % 20};
            for (int p = 0; p < pares; ++p) {
                const int ie = p % 3 + 1;
                const Money valor = centavos(c.rng.entre(10000, 500000));
                // The first pair of each quadrimester's first decree goes to the special-credit
                // line, so it gets three supplements.
                const int64_t para = d == 0 && p == 0 ? especial : fichas[size_t(c.rng.next() % fichas.size())];
                int64_t de = fichas[size_t(c.rng.next() % fichas.size())];
                // A single redraw from the neighbouring index; with one line in the list, it still
                // gives the same line.
                if (de == para) de = fichas[(size_t(c.rng.next()) + 1) % fichas.size()];
                // The pair's two rows, plus and minus the same value, leave the budget's total
                // unchanged.
                ald({++nlanc, para, decreto, ie, valor, data});
                ald({++nlanc, de, decreto, ie, -valor, data});
                // p == 1 always gives ie == 2, so each decree with at least two pairs adds exactly
                // one RECALP row.
                if (ie == 2 && p == 1) alp({receita, valor, data});
            }
        }
    }
    c.conta("DESALD", ald.linhas());
    c.conta("RECALP", alp.linhas());

    // Every decree of the budget changes, authorised by the budget law; one
    // of the first quadrimester by a law of its own.
    const Date dtLoa{ano - 1, 11, 30};
    Grava cad(c.db, c.tx,
              "INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, DTLAN, DATAPUB, HISTORICO) VALUES (?,?,?,?,?,?)");
    // One register row per distinct decree in DESALD, the monthly ones included, dated by its
    // first change.
    for (const auto& r : c.select("SELECT DECRETO, MIN(DTLAN) FROM DESALD GROUP BY DECRETO ORDER BY 2, 1").rows) {
        // "5002" is the second decree of the first quadrimester, the one with a law of its own.
        const bool propria = r[0].asString() == "5002";
        cad({r[0], propria ? "1530" : "1500", propria ? Date{ano, 3, 20} : dtLoa, r[1], r[1],
             "Abre crédito adicional no orçamento vigente"});
    }
    c.conta("CADDECRETO", cad.linhas());
}

// The planning documents' own legislation register, with the re-send marks
// of one law and one decree.
void legislacao(Ctx& c) {
    Grava leg(c.db, c.tx,
              "INSERT INTO LEGIS_REZERE (NUMERO, ANO, TIPO, DTPUBL, DTVIGE, DESCRICAO, REENVIO, TIPOREENVIO) "
              "VALUES (?,?,?,?,?,?,?,?)");
    // Copies every PPA_CADASTRO law; it must run after leis.
    for (const auto& r : c.select("SELECT LEI, EXTRACT(YEAR FROM DTLEI), DTPUBL, VIGINI, JUSTIFICA, CODLEI "
                                  "FROM PPA_CADASTRO ORDER BY CODLEI")
                             .rows) {
        // Only the first-quadrimester law carries the re-send mark, as "S" with type "A"; the
        // others get NULLs.
        const bool marca = r[5].asInt() == kLeiAltQ1;
        leg({r[0], r[1].asString(), "03 - LEI", r[2], r[3], r[4], marca ? Value("S") : Value(),
             marca ? Value("A") : Value()});
    }
    // Registers the budget law "1500" with the dates written to PARAMORC.
    leg({"1500", std::to_string(c.op.ano - 1), "03 - LEI", Date{c.op.ano - 1, 12, 3}, Date{c.op.ano, 1, 1},
         "Orçamento anual", Value(), Value()});
    bool marcado = false;
    for (const auto& r : c.select("SELECT DECRETO, EXTRACT(YEAR FROM DTLAN), DATAPUB, DTLAN, HISTORICO FROM CADDECRETO "
                                  "ORDER BY DTLAN, DECRETO")
                             .rows) {
        // Only the first decree by date gets the re-send mark, with type "I"; every later one gets
        // NULLs.
        leg({r[0], r[1].asString(), "06 - DECRETO", r[2], r[3], r[4], marcado ? Value() : Value("S"),
             marcado ? Value() : Value("I")});
        marcado = true;
    }
    c.conta("LEGIS_REZERE", leg.linhas());
}

// Revenue deductions' inputs: the deduction revenue 9510 beside the
// deductible ones; the deduction rows are left for the initial LOA to write.
void deducoes(Ctx& c) {
    // Registers 9510.00.00 or renames it if it is already there.
    c.execute("UPDATE OR INSERT INTO RECTAB (CODRE, NOMRE, NIVEL) VALUES ('9510.00.00', "
              "'DEDUÇÃO DA RECEITA PARA A FORMAÇÃO DO FUNDEB', 8) MATCHING (CODRE)");
    // Takes the fund fields from the first revenue under 1722.01.01 and starts the deduction at
    // zero; if there is no such revenue, nothing is inserted.
    c.execute("INSERT INTO RECORC (EMPRESA, CODRE, FONGRUPO, VINGRUPO, VINCODIGO, TOTOR) "
              "SELECT FIRST 1 1, '9510.00.00', FONGRUPO, VINGRUPO, VINCODIGO, 0 FROM RECORC "
              "WHERE CODRE STARTING WITH '1722.01.01'");
    c.conta("RECORC", 1);
}

// The LDO's fiscal targets and debts, as the planning module leaves them.
void arquivosLdo(const OpcoesPlanejamento& op) {
    // Runs after the commit, so a failure here leaves the database plan in place without the
    // files.
    std::filesystem::create_directories(op.pastaArquivos);
    // Writes one file of two columns: a code of up to ten characters and a numeric value with two
    // decimals.
    auto grava = [&](const char* arquivo, const char* campoCodigo, const char* campoValor,
                     std::initializer_list<std::pair<const char*, Money>> linhas) {
        plat::ClientDataSet ds;
        ds.defineField({campoCodigo, plat::FieldType::VarChar, 10});
        ds.defineField({campoValor, plat::FieldType::Numeric, 0, false, 2});
        ds.createDataSet();
        for (const auto& [codigo, valor] : linhas) {
            ds.append();
            ds.fieldByName(campoCodigo).set(Value(codigo));
            ds.fieldByName(campoValor).set(Value(valor));
            ds.post();
        }
        // Saves under the files folder with the given name, replacing any earlier file.
        ds.saveToFile((op.pastaArquivos / arquivo).string());
    };
    // Money::parse is used for the values with cents and for the negative target.
    grava("LDOMETAS.XML", "COD", "VCRRA",
          {{"1", Money(48500000)}, {"3", Money(47900000)}, {"5", Money::parse("650000.00")},
           {"6", Money::parse("-120000.50")}});
    grava("LDOREZERE.XML", "codigo", "valor", {{"1", Money(3200000)}, {"2", Money::parse("410000.75")}});
    // The family's planning module is not part of this system; the planning
    // window only asks that it be installed beside the program.
    std::filesystem::create_directories(op.pastaPrograma);
    // Creating and closing the stream leaves an empty file, or empties an existing one.
    std::ofstream(op.pastaPrograma / "KOVRA81.EXE", std::ios::binary);
}

}  // namespace

// Runs every step in one transaction; a throw skips the commit and the files, and the returned map
// is only produced after both succeed.
std::map<std::string, int64_t> geraPlanejamento(plat::Database& db, const OpcoesPlanejamento& op) {
    plat::Transaction tx = db.startTransaction();
    // Derives the generator's seed from op.semente, so a given seed always yields the same plan.
    Ctx c{db, tx, op, Sorteio(op.semente * 31 + 7), {}};
    // Budget rows written before the plan's columns existed: their line,
    // classification and category parts.
    c.execute("UPDATE DESORC SET FICHA = CODIGO WHERE FICHA IS NULL");
    // Fills FICHA and CFPRO on lines that lack them before any step reads DESORC; a line with
    // FUNCAO "04", SUBFUNCAO "122", PROGRAMA "0100" and PROJATIV "3000" gets "04.122.0100.3000".
    c.execute("UPDATE DESORC SET CFPRO = FUNCAO || '.' || SUBFUNCAO || '.' || PROGRAMA || '.' || PROJATIV "
              "WHERE CFPRO IS NULL");
    c.execute("UPDATE DESDIS SET CATEGORIA = SUBSTRING(CATEC FROM 1 FOR 1), GRUPO = SUBSTRING(CATEC FROM 3 FOR 1), "
              "MODALIDADE = SUBSTRING(CATEC FROM 5 FOR 2), ELEMENTO = SUBSTRING(CATEC FROM 8 FOR 2), "
              "DESDOBRO = COALESCE(DESDOBRO, '00') WHERE CATEGORIA IS NULL AND CATEC IS NOT NULL");
    // The large budget comes first so the reserve, programs, actions and decrees all include its
    // lines.
    if (op.grande) orcamentoGrande(c);
    reservaContingencia(c);
    leis(c);
    plano(c);
    receitasPlano(c);
    decretos(c);
    legislacao(c);
    deducoes(c);
    // Commits before the files are written.
    tx.commit();
    arquivosLdo(op);
    return c.linhas;
}

}  // namespace demo
