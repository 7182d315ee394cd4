#pragma once
// The XML viewer's tests: a program folder with ZORV.INI (local mode,
// exercise 2013), an output folder, a collector laid out from the project's
// schemas, and conta-corrente files written by the file writer.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/salva_xml.h"
#include "model/monthly/UContasCorrentes.h"
#include "platform/inifile.h"
#include "support/coletor.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"

namespace visor_xml {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

inline const std::string kCnpj = "12.345.678/0001-90";

// A program folder with ZORV.INI (local mode, exercise 2013), an output
// folder and a collector laid out from the project's schemas.
class VisorXml : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    testsupport::ScriptedPrompts prompts;
    fs::path programa, coletor, saida, anoDados;

    void SetUp() override {
        programa = dir / "prog";
        coletor = dir / "Rezere" / "Coletor";
        saida = dir / "XML" / "2013";
        anoDados = dir / "ZORV_8" / "DADOS" / "ARQ2013";
        fs::create_directories(programa);
        fs::create_directories(saida);
        fs::create_directories(anoDados);
        writeFile(programa / "ZORV.INI",
                  "[ZORV]\r\nAno=2013\r\nCaminho_Base_Dados=" + dir.str() + "/ZORV_8/DADOS/\r\n");
        DEFINE_DIRETORIO_PROGRAMA(programa.string() + "/");
        ANO_EXERCICIO = "2013";
        DEFINE_NOMES_XSD("2013");
        CGC_MUNICIPIO = kCnpj;
        testsupport::montaColetor(coletor);
    }
    void TearDown() override { DEFINE_DIRETORIO_PROGRAMA(""); }

    // REZERE.INI with the collector key of the exercise (none when empty).
    void rezereIni(const std::string& coletorChave, bool comChave = true) {
        std::string texto = "[" + kCnpj + "]\r\nDIR2013=" + saida.string() + "/\r\n[PATH]\r\nFILETESTE2013=\r\n";
        if (comChave) texto += "FILEPRODUCAO2013=" + coletorChave + "\r\n";
        writeFile(programa / "REZERE.INI", texto);
    }
    std::string chaveColetor() const { return testsupport::pastaDoColetor(coletor); }
    std::string iniLido(const std::string& chave) {
        return plat::IniFile((programa / "REZERE.INI").string()).readString("PATH", chave, "<ausente>");
    }
};

// ---------------------------------------------------------------------------
// Generated files

// A conta-corrente detail of `mes` written by the file writer: three kinds.
inline std::string escreveContasCorrentes(const fs::path& pasta, int mes, const std::string& nome = "") {
    using namespace UContasCorrentes;
    TXMLDocument doc;
    auto* root = NewDetalheMovimentoMensal(doc, SchemaBaseName(ANO_XSD, mes));
    auto* d = root->Get_Descritor();
    d->Set_AnoExercicio("2013");
    d->Set_TipoDocumento("Movimento Contábil");
    d->Set_Entidade(7);
    d->Set_Municipio("6291");
    d->Set_DataCriacaoXML(plat::Date{2013, 2, 4});
    d->Set_MesExercicio(mes);
    auto* cc = root->Get_ContasCorrentes()->Add();
    auto mov = [](auto* m, const char* inicial, const char* natureza) {
        m->Set_SaldoInicial(plat::Money::parse(inicial));
        m->Set_NatInicial(natureza);
        m->Set_MovimentoCredito(plat::Money(20));
        m->Set_MovimentoDebito(plat::Money(10));
        m->Set_SaldoFinal(plat::Money::parse("160.5"));
        m->Set_NatFinal(natureza);
    };
    for (const char* conta : {"111110100", "111110200"}) {
        auto* i = cc->Get_DisponibilidadeFinanceira()->Add();
        i->Set_Entidade(7);
        i->Set_FonteRecursos("01");
        i->Set_CodigoAplicacao("11000");
        i->Set_ContaContabil(conta);
        mov(i->Get_MovimentoContabil(), "150.5", "D");
    }
    auto* r = cc->Get_IdentificadorReceitas()->Add();
    r->Set_Entidade(7);
    r->Set_ClassificacaoEconomicaReceita("11125001");
    r->Set_ContaContabil("621200000");
    mov(r->Get_MovimentoContabil(), "0", "C");
    // Its organs are named like two kinds: period 14 renames them too.
    auto* t = cc->Get_CronogramaTransferenciasFinanceiras()->Add();
    t->Set_Entidade(7);
    t->Set_OrgaoConcessor(2);
    t->Set_OrgaoRecebedor(3);
    t->Set_FonteRecursos("01");
    t->Set_Mes(mes);
    t->Set_ContaContabil("351200000");
    mov(t->Get_MovimentoContabil(), "0", "C");
    const std::string sufixo = mes == 13 ? "_13" : mes == 14 ? "_14" : "";
    const fs::path arquivo = pasta / (nome.empty() ? "CC-" + std::to_string(mes) + ".XML" : nome);
    SALVA_XML(doc.XML(), arquivo.string(), sufixo);
    return arquivo.string();
}

}  // namespace visor_xml
