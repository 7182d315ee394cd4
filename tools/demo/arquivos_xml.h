#pragma once
// The demo's files for the XML viewer: a collector folder laid out from the
// project's schemas, and three January documents of the principal entity
// built through the bindings from the demo's data and written by the file
// writer into the output folder, which records them among the recent files:
//
//   the trial balance (BalanceteContabilGeral),
//   the conta-corrente detail (DetalheMovimentoMensal) with three kinds:
//     financial availability, bank domicile and creditors,
//   the registers (CadastrosContabeis): bank domiciles and creditors.
//
// Each file is checked against its schema in the collector; one that does
// not validate stops the demo.

#include <filesystem>
#include <string>
#include <vector>

namespace demo {

struct ArquivosXml {
    std::filesystem::path coletor;                // with Coletor.bat and cfg/Parametros/xsd/
    std::vector<std::filesystem::path> arquivos;  // the documents written
};

// `raiz` holds ZORV.INI and REZERE.INI (the program's folder), `base` the
// exercise's database, `pastaXml` the output folder, `testes` the project's
// tests/ folder with the schemas. The collector lies in `coletor`.
ArquivosXml gravaArquivosXml(const std::filesystem::path& raiz, const std::filesystem::path& base,
                             const std::filesystem::path& pastaXml, const std::filesystem::path& coletor,
                             const std::filesystem::path& testes, int ano, const std::string& municipioSiafi);

}  // namespace demo
