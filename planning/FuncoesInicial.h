#pragma once
// The planning data routines: they select the programs, actions and
// indicators a planning document carries and copy them into the data
// module's planning sets (CdsPrograma, CdsMetasPPA, CdsAcao,
// CdsCadIndicadorPai, CdsCadIndicador) and the counts into Sumario.
//
// The plan's tables are read once, with one statement each, the first time a
// routine needs them after INICIO (a writer calls it when it starts), and
// every per-program call is answered from that copy: the rules of laws in
// force, removals and alterations are applied here, to the same rows the
// row-by-row statements would give. They only read the database.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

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

    // The columns of the plan's actions (and of their changes) a routine may
    // use besides their keys, entity, kind and law.
    enum Coluna : unsigned {
        LOCAL = 1,  // PODER||ORGAO||UNIDADE
        ANO1 = 2,
        ANO2 = 4,
        ANO3 = 8,
        ANO4 = 16,
        ANOS = ANO1 | ANO2 | ANO3 | ANO4,
        META1 = 32,
        META2 = 64,
        META3 = 128,
        META4 = 256,
        METAS = META1 | META2 | META3 | META4,
        UNIDADE = 512,     // PODER, ORGAO, UNIDADE apart (and LOCAL from them)
        FUNCIONAL = 1024,  // FUNCAO, SUBFUNCAO
        PROJATIV = 2048,
        TODAS = 4095
    };
    // Forgets the copy of the plan: the next routine reads the tables afresh,
    // the actions with the columns `colunas` the writer's routines will use
    // (a routine that needs others reads the actions again).
    void INICIO(unsigned colunas = TODAS);

    // kind "CADASTRO", "PPA" or "LDO"; mode "I", "A" or "R"; quadrimester
    // "04", "08", "12" or empty; the exercise year or empty.
    void CARREGA_PROGRAMAS(const std::string& tipo, const std::string& modo, const std::string& quadrimestre,
                           const std::string& ano);
    // The register's actions, one record per action code.
    void CARREGA_ACOES(const std::string& tipo, const std::string& modo, const std::string& quadrimestre,
                       const std::string& ano);
    // One program's indicators (`codprog` is PPA_PROGRAMA.CODPROG as text);
    // mode "I" or "A".
    void CARREGA_INDICADORES(const std::string& tipo, const std::string& codprog, const std::string& modo,
                             const std::string& quadrimestre, const std::string& ano);
    // The register's indicators of the programs it does not send; dates
    // "dd.mm.yyyy" or empty.
    void CARREGA_CADASTRO_INDICADORES(const std::string& modo, const std::string& inicio, const std::string& fim);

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
    // TABPROGRAMA's TIPO (empty when null) by program, from the plan's reading.
    std::map<std::string, std::string> TIPOS_PROGRAMA();
    // CAMPO_ANO_LDO(db, "CAMPO"), the column of the LDO's year among the
    // plan's ("ANO1" to "ANO4", else not a column), read once after INICIO.
    const std::string& COLUNA_ANO_LDO();
    // The initial LOA's checks against the LDO, from the budget lines and the
    // plan as the routines above read them: DESORC's distinct programs that
    // no plan program the LDO takes has (a null one first, then by number),
    // and the budget lines whose entity, unit, action, program, function and
    // subfunction are those of no action of such a program, by sheet (lines
    // of one sheet as stored).
    std::vector<plat::Value> PROGRAMAS_FORA_DA_LDO();
    struct FichaForaDaLDO {
        plat::Value ficha, empresa, codlo, cfpro;
    };
    std::vector<FichaForaDaLDO> FICHAS_FORA_DA_LDO();
    // The units of every plan action (consultas_loa::CHAVE of PODER, ORGAO and
    // UNIDADE) when a routine already read all the actions; empty otherwise.
    std::set<std::string> UNIDADES_DAS_ACOES() const;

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

    struct Plano;      // the copy of the plan's tables
    struct Orcamento;  // the budget lines and the court's codes, read once as the plan is

private:
    Plano& planoBase();                                 // laws and programs
    // With the actions' columns `colunas` at least:
    Plano& plano(unsigned colunas);                                       // every action and indicator
    Plano& planoDe(const std::vector<int>& programas, unsigned colunas);  // those of these programs at least
    Plano& planoIndicadores();                                            // every indicator, actions or not
    Plano& planoAcoes(unsigned colunas);                                  // every action, indicators or not
    void carregaDetalhe(const std::vector<int>* programas, bool acoes, bool indicadores, unsigned colunas);
    void polla();
    Medida& medida(const std::string& rotina) { return medidas_[rotina]; }
    plat::Date corteExercicio();  // 1 January of CADCLI.MEXER
    const Orcamento& orcamento(int& comandos);

    TDM& dm_;
    std::function<bool()> cancelado_;
    std::unique_ptr<Plano> plano_;
    unsigned previstas_ = TODAS;
    std::optional<std::string> colunaAnoLdo_;
    std::unique_ptr<Orcamento> orcamento_;
    std::map<std::string, Medida> medidas_;
    std::string rotina_;  // the routine being measured
};
