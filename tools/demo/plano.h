#pragma once
// The court's chart of accounts of the demo installation: nine-digit codes
// under the mask 9.9.9.99.99.99 (levels of 1, 1, 1, 2, 2 and 2 digits),
// stored without points.

#include <array>
#include <string>
#include <vector>

namespace demo {

inline constexpr int kNiveis = 6;

struct Conta {
    std::string balco;       // "111110200"
    std::string titco;
    char tipo = 'S';         // 'A' posting account, 'S' synthetic
    char d_c = 'D';          // nature
    char grupo = 'P';        // P patrimonial, O budget, C control
    char isf = ' ';          // 'F' financial, 'P' permanent, ' ' none
    std::string especific;   // conta-corrente kinds "(n)"
    int nivel = 0;           // 1..6
    std::array<std::string, 7> n;  // N1..N7: the account of each level on the path
};

// Level of a code: the first level whose code is the code itself.
int nivelDe(const std::string& balco);
// The code of the account of level k (1..6) on the path of `balco`.
std::string ancestral(const std::string& balco, int k);
// "1.1.1.11.02.00"
std::string mascarada(const std::string& balco);

// The whole chart, ordered by code: the posting accounts and every account
// that encloses one.
std::vector<Conta> montaPlano();

}  // namespace demo
