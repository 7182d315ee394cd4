#pragma once
// The ends a value read from the database may carry that a trim drops like a
// blank: a blank, a tab, a carriage return and a NUL, one case each.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace testsupport {

struct FimDeValor {
    const char* nome;
    std::string fim;
};
inline void PrintTo(const FimDeValor& c, std::ostream* os) { *os << c.nome; }

inline auto finsDeValor() {
    return ::testing::Values(FimDeValor{"Branco", " "}, FimDeValor{"Tabulacao", "\t"},
                             FimDeValor{"RetornoDeCarro", "\r"}, FimDeValor{"Nulo", std::string(1, '\0')});
}

inline std::string nomeDoFim(const ::testing::TestParamInfo<FimDeValor>& i) { return i.param.nome; }

}  // namespace testsupport
