/*
 * Builds the hand-worked planning database that the planning tests read, and the installation that
 * holds it. Small insert helpers each write one row of one table, filling the columns the cases
 * never vary with fixed values. plano composes them into the plan described below, entidade adds
 * the entity, organ and unit with their REZERE codes, and orcamento adds budget lines and revenue
 * estimates. Ambiente ties these together. Its constructor calls LIMPA_GLOBAIS, creates the client
 * installation, sets CGC_MUNICIPIO, writes REZERE.INI and the output folder, then runs entidade
 * and plano. orcamento is left to each suite's SetUp. The destructor clears the globals and
 * CGC_MUNICIPIO again.
 */
#pragma once
// A small plan whose selections are worked out by hand: the PPA 2010-2013
// of the exercise 2013, with laws in force before the exercise and in each
// quadrimester, base, included, removed and altered programs, actions and
// indicators, the budget law, decrees, and re-send marks.
//
// Laws (PPA_CADASTRO): 1 the PPA "100/2009"; 2 the LDO "200/2012" (ANOINI
// 2013, so the plan's fourth year); 10 "12/2012" in force 01.06.2012; 11
// "15/2013" in force 10.03.2013 (first quadrimester); 12 "33/2013" in force
// 15.06.2013 (second); 13 "41/2013" in force 15.10.2013 (third), published
// in 1999 by mistake.
//
// Programs: 0001 base; 0002 base, removed by law 11; 0003 base, removed by
// law 10; 0004 included by law 10; 0005 by law 11; 0006 by law 12; 0007 by
// law 13.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/dm.h"
#include "planning/GeracaoPlanejamento.h"
#include "support/instalacao.h"
#include "support/scripted_progress.h"
#include "support/scripted_prompts.h"

namespace plano_teste {

namespace fs = std::filesystem;
using plat::Date;
using plat::Value;

// One text serves both as CGC_MUNICIPIO and as the section header that ini writes into REZERE.INI,
// so the two always agree.
constexpr const char* kCnpj = "12.345.678/0001-90";
// Written as the SIAFI_CODIGO value: a padded name ending in the code 7107, the same code that the
// writers' fixture sets in CODIGO_MUNICIPIO_SIAFI.
constexpr const char* kSiafi = "SAO PAULO DO TESTE - SP      7107";

// Shorthand for a date Value, taken in year, month, day order, as in d(2013, 3, 10).
inline Value d(int a, int m, int dia) { return Value(Date{a, m, dia}); }

// A written file with the descriptor's creation date, the one thing that
// changes from day to day, as "@HOJE@".
inline std::string semData(std::string t) {
    // Only the first occurrence of the tag is masked, and exactly the 10 characters after it are
    // replaced; text without the tag comes back unchanged.
    const std::string tag = "<gen:DataCriacaoXML>";
    const size_t p = t.find(tag);
    if (p != std::string::npos) t.replace(p + tag.size(), 10, "@HOJE@");
    return t;
}

// Passing a null anoini or justifica stores an empty Value. That is how each altering law ends up
// with no ANOINI.
inline void lei(plat::Database& db, int codlei, const char* numero, Value dtlei, Value dtpubl, Value vigini,
                Value dtinialt, const char* tipo, const char* modulo, const char* anoini = nullptr,
                const char* justifica = nullptr) {
    db.execute(
        "INSERT INTO PPA_CADASTRO (CODLEI, LEI, DTLEI, DTPUBL, VIGINI, DTINIALT, TIPO_LANC, MODULO, ANOINI, "
        "JUSTIFICA) VALUES (?,?,?,?,?,?,?,?,?,?)",
        {codlei, numero, dtlei, dtpubl, vigini, dtinialt, tipo, modulo, anoini ? Value(anoini) : Value(),
         justifica ? Value(justifica) : Value()});
}

// ppa and ldo default to "S". An empty codlei stores an empty Value. JUSTIF is derived from the
// number, as in "Justificativa do programa 0001".
inline void programa(plat::Database& db, int codprog, const char* numero, const char* tipoLanc,
                     std::optional<int> codlei, const char* ppa = "S", const char* ldo = "S") {
    db.execute("INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA, JUSTIF, TIPO_LANC, CODLEI, PPA, LDO) VALUES "
               "(?,?,?,?,?,?,?)",
               {codprog, numero, std::string("Justificativa do programa ") + numero, tipoLanc,
                codlei ? Value(*codlei) : Value(), ppa, ldo});
}

inline void tabprograma(plat::Database& db, const char* numero, const char* nome, const char* tipo,
                        const char* classif, const char* objetivo, const char* reenvio = nullptr,
                        const char* tipoReenvio = nullptr) {
    db.execute("INSERT INTO TABPROGRAMA (PROGRAMA, NOME, TIPO, CLASSIF, OBJETIVO, REENVIO, TIPOREENVIO) VALUES "
               "(?,?,?,?,?,?,?)",
               {numero, nome, tipo, classif, objetivo, reenvio ? Value(reenvio) : Value(),
                tipoReenvio ? Value(tipoReenvio) : Value()});
}

// Every action goes to entity 1, power 01, organ 02, unit 03, the keys that entidade registers.
// META1..META4 are 1..4, and ANO1..ANO4 are valor times 1..4, so valor 100 gives 100, 200, 300,
// 400.
inline void acao(plat::Database& db, int codacao, int codprog, const char* projativ, const char* tipoLanc,
                 int codlei, int valor, const char* funcao = "04", const char* subfuncao = "122") {
    db.execute("INSERT INTO PPA_ACOES (CODACAO, CODPROG, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, "
               "PROJATIV, META1, META2, META3, META4, ANO1, ANO2, ANO3, ANO4, TIPO_LANC, CODLEI) VALUES "
               "(?,?,1,'01','02','03',?,?,?,?,?,?,?,?,?,?,?,?,?)",
               {codacao, codprog, funcao, subfuncao, projativ, 1, 2, 3, 4, valor, valor * 2, valor * 3, valor * 4,
                tipoLanc, codlei});
}

// All four targets are 1, and all four years take the same valor.
inline void acaoAlt(plat::Database& db, int codacao, int codprog, int codlei, const char* situacao, int valor) {
    db.execute("INSERT INTO PPA_ACAOALT (CODACAO, CODPROG, CODLEI, SITUACAO, META1, META2, META3, META4, ANO1, "
               "ANO2, ANO3, ANO4) VALUES (?,?,?,?,1,1,1,1,?,?,?,?)",
               {codacao, codprog, codlei, situacao, valor, valor, valor, valor});
}

inline void projativ(plat::Database& db, const char* codigo, const char* nome, const char* tipo,
                     const char* indicador, const char* unidade, const char* reenvio = nullptr) {
    db.execute("INSERT INTO TABPROJATIV (PROJATIV, NOME, TIPO, INDICADOR, UNIDADE, REENVIO) VALUES (?,?,?,?,?,?)",
               {codigo, nome, tipo, indicador, unidade, reenvio ? Value(reenvio) : Value()});
}

// INDICER, INDICEF and all four years take the single valor.
inline void meta(plat::Database& db, int codmeta, int codprog, const char* descricao, const char* unidade,
                 int valor, const char* tipoLanc, int codlei, const char* reenvio = nullptr) {
    db.execute("INSERT INTO PPA_METAS (CODMETA, CODPROG, DESCRICAO, UNIDADE, INDICER, INDICEF, ANO1, ANO2, ANO3, "
               "ANO4, TIPO_LANC, CODLEI, REENVIO) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
               {codmeta, codprog, descricao, unidade, valor, valor, valor, valor, valor, valor, tipoLanc, codlei,
                reenvio ? Value(reenvio) : Value()});
}

// Only INDICER is set on the alteration row.
inline void metaAlt(plat::Database& db, int codmeta, int codlei, const char* situacao, int indicer) {
    db.execute("INSERT INTO PPA_METAALT (CODMETA, CODLEI, SITUACAO, INDICER) VALUES (?,?,?,?)",
               {codmeta, codlei, situacao, indicer});
}

// The plan described above.
inline void plano(plat::Database& db) {
    lei(db, 1, "100", d(2009, 6, 10), d(2009, 6, 15), d(2010, 1, 1), d(2010, 1, 1), "NV", "PPA", "2010");
    lei(db, 2, "200", d(2012, 7, 1), d(2012, 7, 5), d(2013, 1, 1), d(2013, 1, 1), "NV", "LDO", "2013");
    // The altering laws leave VIGINI empty; their in-force dates, as given above, sit in DTINIALT.
    lei(db, 10, "12", d(2012, 5, 20), d(2012, 5, 25), Value(), d(2012, 6, 1), "AL", "ALT", nullptr,
        "Inclui o programa 0004");
    lei(db, 11, "15", d(2013, 3, 1), d(2013, 3, 5), Value(), d(2013, 3, 10), "AL", "ALT", nullptr,
        "Altera o PPA no primeiro quadrimestre");
    lei(db, 12, "33", d(2013, 6, 1), d(2013, 6, 2), Value(), d(2013, 6, 15), "AL", "ALT", nullptr,
        "Altera o PPA no segundo quadrimestre");
    lei(db, 13, "41", d(2013, 10, 1), d(1999, 10, 2), Value(), d(2013, 10, 15), "AL", "ALT", nullptr,
        "Altera o PPA no terceiro quadrimestre");

    programa(db, 1, "0001", "NV", 1);
    programa(db, 2, "0002", "NV", 1);
    programa(db, 3, "0003", "NV", 1);
    programa(db, 4, "0004", "IN", 10);
    // The only program with LDO = 'N': it is in the PPA but outside the LDO.
    programa(db, 5, "0005", "IN", 11, "S", "N");
    programa(db, 6, "0006", "IN", 12);
    programa(db, 7, "0007", "IN", 13);
    // The removals recorded for programs 0002 and 0003 use situation 'EX'.
    db.execute("INSERT INTO PPA_PROGALT (CODPROG, CODLEI, SITUACAO) VALUES (2, 11, 'EX')");
    db.execute("INSERT INTO PPA_PROGALT (CODPROG, CODLEI, SITUACAO) VALUES (3, 10, 'EX')");

    // Only 0001 and 0005 carry re-send marks (types A and I). 0005 has an empty classification,
    // 0006 an empty objective and 0007 an empty type.
    tabprograma(db, "0001", "Gestão Administrativa", "B", "3", "Manter a administração", "S", "A");
    tabprograma(db, "0002", "Saúde da Família", "A", "1", "Atender as famílias");
    tabprograma(db, "0003", "Programa Extinto", "A", "1", "Extinto em 2012");
    tabprograma(db, "0004", "Educação Básica", "A", "1", "Ensinar");
    tabprograma(db, "0005", "Obras Urbanas", "A", "", "Pavimentar ruas", "S", "I");
    tabprograma(db, "0006", "Cultura", "B", "2", "");
    tabprograma(db, "0007", "Esporte", "", "2", "Praticar esportes");

    // Program 1 holds three actions, of which 103 comes from law 11. Action 107 of program 7
    // reuses project 2001.
    acao(db, 101, 1, "2001", "NV", 1, 100);
    acao(db, 102, 1, "2002", "NV", 1, 10);
    acao(db, 103, 1, "1001", "IN", 11, 5);
    acao(db, 104, 4, "2003", "IN", 10, 50);
    acao(db, 105, 5, "1002", "IN", 11, 7);
    acao(db, 106, 6, "1003", "IN", 12, 8);
    acao(db, 107, 7, "2001", "IN", 13, 9);
    acao(db, 108, 2, "2004", "NV", 1, 1);
    // Action 101 is altered twice, by law 10 with value 1 and by law 12 with value 20. Action 102
    // is removed by law 11.
    acaoAlt(db, 101, 1, 10, "AL", 1);
    acaoAlt(db, 101, 1, 12, "AL", 20);
    acaoAlt(db, 102, 1, 11, "EX", 0);

    // Projects 2001 and 1002 are marked for re-send. 1001 has the indicator "abc", 1002 an empty
    // indicator, and 1003 an empty unit.
    projativ(db, "2001", "Manutenção da Secretaria", "2", "Número de atendimentos", "un", "S");
    projativ(db, "2002", "Frota Municipal", "2", "Veículos mantidos", "un");
    projativ(db, "1001", "Construção de Creche", "1", "abc", "m2");
    projativ(db, "1002", "Pavimentação", "1", "", "km", "S");
    projativ(db, "1003", "Centro Cultural", "1", "Obras concluídas", "");
    projativ(db, "2003", "Merenda Escolar", "2", "Alunos atendidos", "aluno");
    projativ(db, "2004", "Agentes de Saúde", "2", "Visitas realizadas", "visit");

    // Program 1 has a zero indicator (2), one altered by law 10 to INDICER 5 (3), one removed by
    // law 11 (4), and one included by law 11 (9). Meta 7 belongs to the removed program 0003.
    meta(db, 1, 1, "Taxa de cobertura", "%", 10, "NV", 1, "S");
    meta(db, 2, 1, "Indicador zerado", "un", 0, "NV", 1);
    meta(db, 3, 1, "Indicador alterado", "un", 0, "NV", 1);
    meta(db, 4, 1, "Indicador removido", "un", 3, "NV", 1);
    meta(db, 5, 4, "Índice de leitura", "%", 1, "IN", 10);
    meta(db, 6, 5, "Meta da inclusão", "km", 2, "IN", 11);
    meta(db, 7, 3, "Meta órfã", "un", 1, "NV", 1);
    meta(db, 8, 2, "Meta do programa 2", "un", 1, "NV", 1, "S");
    meta(db, 9, 1, "Nova meta do quadrimestre", "un", 4, "IN", 11);
    metaAlt(db, 3, 10, "AL", 5);
    metaAlt(db, 4, 11, "EX", 0);

    // The budget law 300 with PERCE 10, in force from the start of 2013.
    db.execute("INSERT INTO PARAMORC (LEI, DTLEI, DTPUBLICACAO, DTVIGENCIA, PERCE) VALUES ('300', ?, ?, ?, 10)",
               {d(2012, 11, 20), d(2012, 11, 25), d(2013, 1, 1)});
    // DATAPUB is always the same as DTLAN.
    auto decreto = [&](const char* numero, const char* leiDecreto, Value dtlei, Value dtlan, const char* hist) {
        db.execute("INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, DTLAN, DATAPUB, HISTORICO) VALUES (?,?,?,?,?,?)",
                   {numero, leiDecreto, dtlei, dtlan, dtlan, hist});
    };
    // The decrees cite the budget law 300, the PPA-altering law 12, a law 55 that is absent from
    // the plan, and a law number "L/A" that has no digits.
    decreto("1001", "300", d(2012, 11, 20), d(2013, 2, 10), "Suplementação pela LOA");
    decreto("1002", "12", d(2012, 5, 20), d(2013, 3, 15), "Crédito da lei do PPA");
    decreto("2001", "55", d(2013, 5, 1), d(2013, 5, 20), "Crédito especial");
    decreto("D-7", "L/A", d(2013, 9, 1), d(2013, 9, 10), "Lei sem número");

    // Three laws are marked for re-send. Decree 99 has no REENVIO.
    db.execute("INSERT INTO LEGIS_REZERE (NUMERO, ANO, TIPO, DTPUBL, DTVIGE, DESCRICAO, REENVIO) VALUES "
               "('300', '2012', '03 - LEI', ?, ?, 'Lei Orçamentária', 'S')",
               {d(2012, 11, 25), d(2013, 1, 1)});
    db.execute("INSERT INTO LEGIS_REZERE (NUMERO, ANO, TIPO, DTPUBL, DTVIGE, DESCRICAO, REENVIO) VALUES "
               "('12', '2012', '03 - LEI', ?, ?, 'Alteração do PPA', 'S')",
               {d(2012, 5, 25), d(2012, 6, 1)});
    db.execute("INSERT INTO LEGIS_REZERE (NUMERO, ANO, TIPO, DTPUBL, DTVIGE, DESCRICAO, REENVIO) VALUES "
               "('100', '2009', '03 - LEI', ?, ?, 'PPA', 'S')",
               {d(2009, 6, 15), d(2010, 1, 1)});
    db.execute("INSERT INTO LEGIS_REZERE (NUMERO, ANO, TIPO, DTPUBL, DTVIGE, DESCRICAO) VALUES "
               "('99', '2013', '06 - DECRETO', ?, ?, 'Não marcado')",
               {d(2013, 1, 5), d(2013, 1, 5)});
}

// The entity, its organ and unit with their REZERE codes, and one budget
// row so that the data module's lookups find them.
inline void entidade(plat::Database& db) {
    // The REZERE codes 77 (entity), 5 (organ) and 9 (unit) are what the documents tests expect as
    // ORGAO, UO and UE.
    db.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO) VALUES (1, 'PREFEITURA', 77, 1)");
    db.execute("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODREZERE) VALUES ('01', '02', 'GABINETE', 5)");
    db.execute("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODREZERE) VALUES "
               "('01', '02', '03', '010203', 'SECRETARIA', 9)");
    db.execute("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, DOTAC, EXTRA) VALUES "
               "(1, 1, '01', '02', '03', '010203', 0, 'N')");
}

// A small budget (two lines of one key, a program the plan lacks) and the
// plan's revenue estimates.
inline void orcamento(plat::Database& db) {
    auto linha = [&](int codigo, const char* funcao, const char* sub, const char* programa, const char* projativ,
                     int dotac) {
        db.execute("INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, "
                   "DOTAC) VALUES (?, 1, '01', '02', '03', ?, ?, ?, ?, ?)",
                   {codigo, funcao, sub, programa, projativ, dotac});
    };
    linha(1, "04", "122", "0001", "2001", 1000);
    linha(2, "04", "122", "0001", "2001", 500);
    linha(3, "12", "361", "0004", "2003", 300);
    linha(4, "04", "122", "0009", "2999", 50);
    // Four revenue codes, all type C except code 6 ('X'). ADM varies between NULL, 'D' and 'I',
    // and code 59 carries negative yearly values.
    db.execute("INSERT INTO PPA_CADREC (CODIGO, DESCRICAO, NIVEL) VALUES (2, 'Impostos', 1)");
    db.execute("INSERT INTO PPA_CADREC (CODIGO, DESCRICAO, NIVEL) VALUES (17, 'Transferências', 1)");
    db.execute("INSERT INTO PPA_CADREC (CODIGO, DESCRICAO, NIVEL) VALUES (59, 'Dedução', 1)");
    db.execute("INSERT INTO PPA_CADREC (CODIGO, DESCRICAO, NIVEL) VALUES (6, 'Contribuições', 1)");
    db.execute("INSERT INTO PPA_RECEITA (CODIGO, TIPO, ADM, ANO1, ANO2, ANO3, ANO4) VALUES (2, 'C', NULL, 5, 5, 5, 5)");
    db.execute("INSERT INTO PPA_RECEITA (CODIGO, TIPO, ADM, ANO1, ANO2, ANO3, ANO4) VALUES (17, 'C', 'D', 100, 100, 100, 100)");
    db.execute("INSERT INTO PPA_RECEITA (CODIGO, TIPO, ADM, ANO1, ANO2, ANO3, ANO4) VALUES (59, 'C', 'I', -10, -10, -10, -10)");
    db.execute("INSERT INTO PPA_RECEITA (CODIGO, TIPO, ADM, ANO1, ANO2, ANO3, ANO4) VALUES (6, 'X', 'D', 7, 7, 7, 7)");
}

// A column that compares without regard to case or accents (WIN_PTBR), as a
// real database's domain may declare it; `tipo` its type. A key column keeps
// its key.
inline void semCaixa(plat::Database& db, const std::string& tabela, const std::string& coluna,
                     const std::string& tipo) {
    // One domain per table and column, named from both, so two calls on different columns never
    // collide.
    const std::string dominio = "D_CI_" + tabela + "_" + coluna;
    db.execute("CREATE DOMAIN " + dominio + " AS " + tipo + " CHARACTER SET WIN1252 COLLATE WIN_PTBR");
    // Only TABPROGRAMA.PROGRAMA is treated as a key. Its primary key is dropped before the type
    // change and added back after it.
    const bool chave = tabela == "TABPROGRAMA" && coluna == "PROGRAMA";
    if (chave) db.execute("ALTER TABLE TABPROGRAMA DROP CONSTRAINT PK_TABPROGRAMA");
    db.execute("ALTER TABLE " + tabela + " ALTER " + coluna + " TYPE " + dominio);
    if (chave) db.execute("ALTER TABLE TABPROGRAMA ADD CONSTRAINT PK_TABPROGRAMA PRIMARY KEY (PROGRAMA)");
}

// An installation with the plan, REZERE.INI and an output folder.
struct Ambiente {
    testsupport::ScriptedPrompts prompts;
    testsupport::ScriptedProgress progresso;
    testsupport::Instalacao inst;
    fs::path saida;

    // LIMPA_GLOBAIS runs before the installation is built. inst.cliente() must come before db() is
    // used, and entidade runs before plano.
    Ambiente() {
        TGeracaoPlanejamento::LIMPA_GLOBAIS();
        inst.cliente();
        CGC_MUNICIPIO = kCnpj;
        saida = inst.dir() / "saida";
        fs::create_directories(saida);
        // The output folder is passed with a trailing '/', because the directory is used as a path
        // prefix.
        ini(saida.string() + "/", kSiafi);
        entidade(db());
        plano(db());
        // The family's planning program beside this one, as the LDO asks.
        testsupport::writeFile(inst.dir() / "kovra81.exe", "");
    }
    ~Ambiente() {
        TGeracaoPlanejamento::LIMPA_GLOBAIS();
        CGC_MUNICIPIO.clear();
    }
    plat::Database& db() { return inst.db(); }
    TDM& dm() { return inst.dm(); }
    // Lines end in CRLF. The section always carries kCnpj, and an empty dir or siafi leaves its
    // key out, so ini("", "") writes only the section header. The directory key is fixed to
    // DIR2013.
    void ini(const std::string& dir, const std::string& siafi) {
        std::string t = std::string("[") + kCnpj + "]\r\n";
        if (!dir.empty()) t += "DIR2013=" + dir + "\r\n";
        if (!siafi.empty()) t += "SIAFI_CODIGO=" + siafi + "\r\n";
        testsupport::writeFile(inst.dir() / "REZERE.INI", t);
    }
};

}  // namespace plano_teste
