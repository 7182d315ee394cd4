#pragma once
// The planning data routines: they select the programs, actions and
// indicators a planning document carries and copy them into the data
// module's planning sets (CdsPrograma, CdsMetasPPA, CdsAcao, CdsDadosAcao,
// CdsCadIndicadorPai, CdsCadIndicador, CdsReceita) and the counts into
// Sumario.
//
// The database selects: laws in force, removals, alterations, joins, DISTINCT
// and ordering are its statements'. What was asked once per program, per
// indicator or per key is asked once, grouped by that key, and the rows are
// looked up by it when it is an integer code; rows matched by a text are
// matched by the engine, in the statement that returns them. The indicators
// of every plan program are read once per cut and kept until the next INICIO,
// so that a writer's program loop costs no statement per program.
// They only read the database.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/database.h"
#include "platform/value.h"

class TDM;

class FuncoesInicial {
public:
    // `cancelado` is the cancel mark of the planning window; the routines that
    // poll it raise plat::SilentAbort when it answers true.
    explicit FuncoesInicial(TDM& dm, std::function<bool()> cancelado = {});
    ~FuncoesInicial();
    FuncoesInicial(const FuncoesInicial&) = delete;
    FuncoesInicial& operator=(const FuncoesInicial&) = delete;

    // A writer starts: what the writer before kept (the indicators read for
    // its programs, the LDO's year column) is forgotten.
    void INICIO();

    // kind "CADASTRO", "PPA" or "LDO"; mode "I", "A" or "R"; quadrimester
    // "04", "08", "12" or empty; the exercise year or empty.
    void CARREGA_PROGRAMAS(const std::string& tipo, const std::string& modo, const std::string& quadrimestre,
                           const std::string& ano);
    // The register's actions, one record per action code.
    void CARREGA_ACOES(const std::string& tipo, const std::string& modo, const std::string& quadrimestre,
                       const std::string& ano);
    // One program's indicators (`codprog` is PPA_PROGRAMA.CODPROG as text);
    // mode "I" or "A". After CARREGA_PROGRAMAS in mode "R", for the programs
    // it selected.
    void CARREGA_INDICADORES(const std::string& tipo, const std::string& codprog, const std::string& modo,
                             const std::string& quadrimestre, const std::string& ano);
    // The register's indicators of the programs it does not send (those of
    // CdsPrograma); dates "dd.mm.yyyy" or empty. Program numbers are one
    // program blank-padded and without regard to case, compared by the
    // engine. Returns how many indicators each parent record has, in order:
    // each program's indicators follow one another.
    std::vector<size_t> CARREGA_CADASTRO_INDICADORES(const std::string& modo, const std::string& inicio,
                                                     const std::string& fim);

    // The LDO's programs in force on 1 January and their amounts in the LDO's year.
    void CARREGA_TOTAIS_PROGRAMAS();
    // The budget's programs with their REZERE codes and allotments; polls the cancel.
    void CARREGA_PROGRAMAS_ORCAMENTO();
    // The indicators of every plan program with that number, at the cut "dd.mm.yyyy".
    void CARREGA_METAS_PROGRAMA(const std::string& programa, const std::string& corte);
    // The actions by budget location in force on the quadrimester's last day (kind "PPA", mode "A").
    void CARREGA_DADOS_ACOES(const std::string& tipo, const std::string& modo, const std::string& quadrimestre,
                             const std::string& ano);
    // The budget's functional keys, their allotment and the plan's target for the LDO's year.
    void CARREGA_METAS_ACAO();
    // The plan's revenue estimates by budget category.
    void CARREGA_RECEITAS();
    // CAMPO_ANO_LDO(db, "CAMPO"), the column of the LDO's year among the
    // plan's ("ANO1" to "ANO4", else not a column), read once after INICIO.
    const std::string& COLUNA_ANO_LDO();
    // The initial LOA's checks against the LDO: DESORC's distinct programs
    // that no plan program the LDO takes has, and the budget lines whose
    // entity, unit, action, program, function and subfunction are those of no
    // action of such a program, by sheet.
    std::vector<plat::Value> PROGRAMAS_FORA_DA_LDO();
    struct FichaForaDaLDO {
        plat::Value ficha, empresa, codlo, cfpro;
    };
    std::vector<FichaForaDaLDO> FICHAS_FORA_DA_LDO();

    // An indicator of a program as CdsMetasPPA takes it: its values with
    // its alterations in force added.
    struct Indicador {
        plat::Value descricao, unidade;
        std::array<plat::Money, 6> valores;  // INDICER, INDICEF, ANO1..ANO4
    };
    // The initial LOA's data at once, every match made by the engine:
    // CdsPrograma, CdsDadosAcao and Sumario as CARREGA_PROGRAMAS_ORCAMENTO
    // and CARREGA_METAS_ACAO fill them (the keys in the order of their
    // programs), and for each CdsPrograma record, in its order, the
    // indicators of its program at `corte` ("dd.mm.yyyy"), the keys of its
    // program and whether its register row was joined. Polls the cancel as CARREGA_PROGRAMAS_ORCAMENTO does.
    struct AcaoOrcamento {
        plat::Value orgao, uo, ue, funcao, subfuncao, projativ, meta, valor;
    };
    struct ProgramaOrcamento {
        std::vector<Indicador> indicadores;  // those whose values are not all zero
        std::vector<AcaoOrcamento> acoes;
        // The engine joined the program's register row: TIPOPROGRAMA is its type.
        bool cadastrado = false;
    };
    std::vector<ProgramaOrcamento> CARREGA_LOA_INICIAL(const std::string& corte);
    // CdsMetasPPA filled, as CARREGA_METAS_PROGRAMA fills it, with the
    // indicators read with a program.
    void CARREGA_METAS_PROGRAMA(const std::string& programa, const std::vector<Indicador>& indicadores);

    // The updated LOA's Annex 18 at the closing date: every decree with an
    // entry of its selection up to that date, by number and year, with the
    // sums of all its entries by kind (columns TIPO, NUMERO, ANONUMERO,
    // FINALIDADE, SUPLANULACAO, SUPLEXCESSO, SUPLSUPERAVIT, ESPANULACAO,
    // ESPEXCESSO, ESPSUPERAVIT), and the same six sums over every entry up
    // to the date, one row per row of CADCLI.
    plat::ResultSet DEMONSTRATIVO_ANEXO18(const plat::Date& fechamento);
    plat::ResultSet TOTAIS_ANEXO18(const plat::Date& fechamento);

    // A statement whose markers "@x" are bound, in order of appearance, to
    // the values of `valores` under x, and whose "@M" is `coluna` (a fixed
    // column name, never outside text; "@M" stays when it is empty).
    struct Comando {
        std::string sql;
        plat::Params params;
    };
    static Comando prepara(const std::string& texto, const std::map<char, plat::Value>& valores,
                           const std::string& coluna = {});

    // The quadrimester's bounds "dd.mm.yyyy"; both empty unless both
    // arguments are given.
    struct Periodo {
        std::string inicio, fim;
    };
    static Periodo PERIODO(const std::string& quadrimestre, const std::string& ano);

    // What each routine cost since the object was made: time and statements.
    struct Medida {
        double segundos = 0;
        int comandos = 0;
        int chamadas = 0;
    };
    const std::map<std::string, Medida>& medidas() const { return medidas_; }

    struct Indicadores;  // the indicators of every program at one cut

private:
    // The initial LOA's statement and its steps: the rows sorted by the
    // engine's numbers, the keys into CdsDadosAcao (by their program's
    // group), the programs into CdsPrograma with their indicators and keys.
    struct LeituraLoaInicial;
    static std::string COMANDO_LOA_INICIAL(const std::string& colunaAnoLdo);
    static LeituraLoaInicial SEPARA_LOA_INICIAL(const plat::ResultSet& rs);
    std::map<int64_t, std::vector<AcaoOrcamento>> GRAVA_CHAVES_ORCAMENTO(const LeituraLoaInicial& l, bool temColuna);
    std::vector<ProgramaOrcamento> GRAVA_PROGRAMAS_ORCAMENTO(const LeituraLoaInicial& l,
                                                             std::map<int64_t, std::vector<AcaoOrcamento>>& acoes);

    plat::ResultSet seleciona(const std::string& sql, const plat::Params& params = {});
    void polla();
    Medida& medida(const std::string& rotina) { return medidas_[rotina]; }

    TDM& dm_;
    std::function<bool()> cancelado_;
    std::optional<std::string> colunaAnoLdo_;
    // Kept for the writer's program loop, by mode and cut.
    std::unique_ptr<Indicadores> porCodprog_;
    // CARREGA_PROGRAMAS last selected the re-send register's programs: the
    // indicators CARREGA_INDICADORES reads for the register's loop are theirs.
    bool selecaoReenvio_ = false;
    std::map<std::string, Medida> medidas_;
    std::string rotina_;  // the routine being measured
};
