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
#include <string>
#include <vector>

class TDM;

namespace plat {
struct Date;
}

class FuncoesInicial {
public:
    // `cancelado` is the cancel mark of the planning window; the routines that
    // poll it raise plat::SilentAbort when it answers true.
    explicit FuncoesInicial(TDM& dm, std::function<bool()> cancelado = {});
    ~FuncoesInicial();
    FuncoesInicial(const FuncoesInicial&) = delete;
    FuncoesInicial& operator=(const FuncoesInicial&) = delete;

    // Forgets the copy of the plan: the next routine reads the tables afresh.
    void INICIO();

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
    Plano& plano();                                     // and every action and indicator
    Plano& planoDe(const std::vector<int>& programas);  // and those of these programs at least
    Plano& planoIndicadores();                          // and every indicator, actions or not
    Plano& planoAcoes();                                // and every action, indicators or not
    void carregaDetalhe(const std::vector<int>* programas, bool acoes = true, bool indicadores = true);
    void polla();
    Medida& medida(const std::string& rotina) { return medidas_[rotina]; }
    plat::Date corteExercicio();  // 1 January of CADCLI.MEXER
    const Orcamento& orcamento(int& comandos);

    TDM& dm_;
    std::function<bool()> cancelado_;
    std::unique_ptr<Plano> plano_;
    std::unique_ptr<Orcamento> orcamento_;
    std::map<std::string, Medida> medidas_;
    std::string rotina_;  // the routine being measured
};
