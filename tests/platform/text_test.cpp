/*
 * Table tests of plat::trimmed, which strips from both ends only the characters the caller names,
 * keeping those in the middle. A check that kControlAndSpace holds exactly every byte from 0
 * through the space. Checks that apara also strips tab, CR, LF and null while aparaBrancos strips
 * spaces only.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

struct CasoApara {
    const char* nome;
    std::string texto;
    std::string_view brancos;
    std::string esperado;
};

class Apara : public ::testing::TestWithParam<CasoApara> {};

TEST_P(Apara, TiraOsBrancosDasDuasPontas) {
    EXPECT_EQ(plat::trimmed(GetParam().texto, GetParam().brancos), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, Apara,
    ::testing::Values(CasoApara{"Vazio", "", " ", ""}, CasoApara{"SoBrancos", "   ", " ", ""},
                      CasoApara{"BrancosDoMeioFicam", "  a  b ", " ", "a  b"},
                      CasoApara{"TabulacaoNaoEhEspaco", "\ta ", " ", "\ta"},
                      CasoApara{"CadaChamadorNomeiaOsSeus", "\r\n\ta\t ", " \t\r\n", "a"},
                      CasoApara{"ControlesENulo", "\0\x1f a\x7f \x01\0"s, plat::kControlAndSpace, "a\x7f"},
                      CasoApara{"AcentosFicam", " \xC3\xA7\xC3\xA3 ", plat::kControlAndSpace, "\xC3\xA7\xC3\xA3"}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST(ControlesEEspaco, TodoCaractereAteOEspacoENenhumOutro) {
    // 33 characters: codes 0 to 32 inclusive.
    ASSERT_EQ(plat::kControlAndSpace.size(), 33u);
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(plat::kControlAndSpace.find(char(c)) != std::string_view::npos, c <= ' ') << c;
}

}  // namespace

namespace {

TEST(AparaDoPrograma, TabCrENuloSaemComoBrancosSoOsBrancosNoOutro) {
    using namespace std::string_literals;
    for (const std::string& sujo : {" 10A\t"s, "10A\r\n"s, "10A\0"s, "\t10A "s})
        EXPECT_EQ(plat::apara(sujo), "10A") << sujo.size();
    // Only spaces are removed here, so the tab before the last space survives: " 10A\t " gives
    // "10A\t".
    EXPECT_EQ(plat::aparaBrancos(" 10A\t "), "10A\t");
    EXPECT_EQ(plat::aparaBrancos("  "), "");
}

}  // namespace
