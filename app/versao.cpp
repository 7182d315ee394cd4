#include "app/versao.h"

#include "app/versao_build.h"

std::string VERSAO_EXE() {
    return std::to_string(REZERE_VERSAO_MAJOR) + "." + std::to_string(REZERE_VERSAO_MINOR) + "." +
           std::to_string(REZERE_VERSAO_RELEASE) + "." + std::to_string(REZERE_VERSAO_BUILD);
}
