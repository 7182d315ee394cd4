#pragma once
// The data work of the program's start, without a screen: what the main
// window shows in its caption and status bar, the structure gate and the
// reset of the budget classification at a new PPA cycle. The main window
// calls it and only shows what it returns.

#include <string>

// PPA cycle of an exercise year given as text: "2006".."2009" is 1,
// "2010".."2013" 2, and so on every four years; 0 for a text that is not a
// year from 2006 on (no reset is made then).
int CICLO_PPA_DO_ANO(const std::string& ano);

class TInicioRezere {
public:
    struct Criacao {
        std::string cliente;    // CADCLI.CLNT1
        std::string exercicio;  // CADCLI.MEXER
    };
    // Event-table version, the client's name and year, and the chart of
    // accounts loaded when CONPLA_TCE is still empty.
    static Criacao CRIACAO();
    // The structure gate: an outdated script ends the program after its
    // message (plat::ProgramTerminated).
    static void VERIFICA_ESTRUTURA();
    // CGC_MUNICIPIO, and the REZERE codes of entities, organs and units
    // cleared in one transaction when the exercise starts another PPA cycle.
    static void CICLO_PPA();

    // A database the start cannot read ends the program with its reason in
    // Portuguese (plat::ProgramTerminated), as a missing one does: the main
    // window is never left empty.
    [[noreturn]] static void BASE_ILEGIVEL(const std::string& erroDoBanco);

private:
    static Criacao criacao();
    static void resetaCicloPPA(int ciclo);
};
