#pragma once
// The updated LOA's heavy reads, each made of a few grouped statements and
// merged here: the row-by-row forms summed the decrees' entries, the
// alterations of each action and the targets of each key in a correlated
// subquery per row, which on a large budget took most of the writer's time.

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/database.h"
#include "platform/money.h"
#include "platform/value.h"

namespace consultas_loa {

// A functional key (entity, organ and unit codes, function, subfunction,
// program, action) as the statements compare it: blanks at the end do not
// count, and a key with a null part matches none.
std::string CHAVE(const std::vector<plat::Value>& partes);

// One action of a program's budget as of the closing date: its key and the
// appropriation plus the alterations of every line of that key.
struct Acao {
    plat::Value ug, uo, ue, funcao, subfuncao, projativ;
    plat::Money saldo;
};
// The six columns of Annex 18.
struct Colunas {
    plat::Money suplAnulacao, suplExcesso, suplSuperavit, espAnulacao, espExcesso, espSuperavit;
};
struct Decreto {
    plat::Value numero, ano, finalidade;
    Colunas colunas;
};
// A program of the budget of one type, as of the closing date: the entity
// and unit of its first budget line, its name and type, the appropriation
// of its lines in use plus the alterations of all its lines.
struct Programa {
    plat::Value empresa, programa, nome, tipo, codlo;
    plat::Money saldo;
};

// The court's codes of the entities, organs and units, by their local keys
// (EMPRESA; CHAVE of PODER and ORGAO; of PODER, ORGAO and UNIDADE).
struct CodigosRezere {
    std::map<int64_t, plat::Value> entidades;
    std::map<std::string, plat::Value> orgaos, unidades;
};

// The budget lines, the sums of their alterations up to the closing date
// and the codes of their entities and units, read once (a few plain
// statements: joining and grouping in the engine cost it most of the time)
// and put together here.
class Orcamento {
public:
    Orcamento(plat::Database& db, const plat::Date& fechamento, int* comandos = nullptr);
    // By program, each program's actions in the order of their key.
    std::map<std::string, std::vector<Acao>> acoes() const;
    // The programs of type `tipo` ("P" or "A") with lines in use, by number.
    std::vector<Programa> programas(const std::string& tipo) const;
    // The summary: how many programs have lines in use (appropriation other
    // than zero, or zero with entries up to the closing date), an empty
    // program counting once; and the appropriation of every line of the
    // budget plus every entry up to the closing date (zero without any
    // appropriation).
    size_t quantidadeProgramas() const;
    // The court's codes it read.
    const CodigosRezere& codigos() const { return codigos_; }
    // The units (CHAVE of PODER, ORGAO, UNIDADE) of the lines not extra.
    const std::set<std::string>& unidades() const { return unidades_; }
    plat::Money saldoTotal() const;
    // Annex 18 from the same lines and the budget alterations summed by
    // decree, line, kind, sign, year and whether up to the closing date
    // (read on the first call): see DECRETOS, SOMA_COLUNAS and TOTAIS.
    std::vector<Decreto> decretos();
    void somaColunas(std::vector<Decreto>& decretos, bool credito);
    Colunas totais();

    struct Linha {
        plat::Value credito;
        plat::Value ficha, programa, ug, uo, ue, funcao, subfuncao, projativ, codlo, empresa, dotac;
        bool extra = false;   // EXTRA other than 'N'
        bool codigos = false;  // its entity, organ and unit are registered
        int lancamentos = 0;   // entries up to the closing date
        plat::Value alteracoes;  // their sum
    };

private:
    struct Entrada {
        plat::Value decreto, ano;
        std::string chave;      // the decree without blanks at the end
        int ie = 0, sinal = 0;  // sinal 0: a zero or empty amount
        bool ateFechamento = false;
        const Linha* linha = nullptr;  // its budget line
        plat::Money valor;
    };
    struct Bruto {
        int64_t ficha = 0;
        bool temFicha = false;
        plat::Value decreto;
        int ie = 0;
        bool temIe = false;
        std::optional<plat::Money> valor;
        std::optional<int> ano;  // of DTLAN
        bool ateFechamento = false;
    };
    void leEntradas();
    // Tens of thousands of rows: kept in blocks, which a growing set never
    // copies (a vector doubling would touch its pages twice).
    std::deque<Bruto> brutos_;
    plat::Database* db_;
    plat::Date fechamento_;
    int* comandos_;
    bool entradasLidas_ = false;
    std::deque<Entrada> entradas_;
    std::unordered_map<std::string, plat::Value> historicos_;  // by decree
    std::deque<Linha> linhas_;  // in the table's own order
    std::set<std::string> unidades_;
    CodigosRezere codigos_;
    std::map<std::string, std::pair<plat::Value, plat::Value>> tabprograma_;  // name, type
};

inline std::map<std::string, std::vector<Acao>> ACOES(plat::Database& db, const plat::Date& fechamento,
                                                      int* comandos = nullptr) {
    return Orcamento(db, fechamento, comandos).acoes();
}

// The physical target of the LDO's year (`meta`: "META1" to "META4") of
// every key the plan's actions in force hold, with the alterations of laws
// in force by the closing date; a key missing here has target 0. The
// court's codes are read unless `codigos` gives them.
std::map<std::string, plat::Money> METAS(plat::Database& db, const plat::Date& fechamento, const std::string& meta,
                                         int* comandos = nullptr, const CodigosRezere* codigos = nullptr);

// The decrees that altered the budget up to the closing date, in the order
// of number, year and purpose; `colunas` false leaves their columns zero
// (when only their presence matters). `credito` chooses the line rules of
// the annex (supplementary lines also those of credit 'OR', special ones
// only those of credit 'ES' or none).
std::vector<Decreto> DECRETOS(plat::Database& db, const plat::Date& fechamento, bool credito, bool colunas,
                              int* comandos = nullptr);
// The columns of decrees already listed, by the same line rules.
void SOMA_COLUNAS(plat::Database& db, std::vector<Decreto>& decretos, bool credito, int* comandos = nullptr);
// The annex's totals: every entry up to the closing date.
Colunas TOTAIS(plat::Database& db, const plat::Date& fechamento, int* comandos = nullptr);

}  // namespace consultas_loa
