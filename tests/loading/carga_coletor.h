#pragma once
// The load with the court's schemas at hand: the project's schemas in a
// collector that REZERE.INI names for 2013, the municipality of the viewer's
// files, and the autarchy (entity 5, code 7) whose files they are.

#include "app/fixture_visor_xml.h"
#include "carga_fixture.h"
#include "support/coletor.h"

namespace carga {

struct CargaComColetor : CargaFixture {
    void SetUp() override {
        CargaFixture::SetUp();
        ANO_EXERCICIO = "2013";
        CGC_MUNICIPIO = visor_xml::kCnpj;
        const fs::path coletor = pasta / "Rezere" / "Coletor";
        testsupport::montaColetor(coletor);
        testsupport::writeFile(fs::path(inst.programa()) / "REZERE.INI",
                               "[PATH]\r\nFILEPRODUCAO2013=" + testsupport::pastaDoColetor(coletor) + "\r\n");
        db().execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODREZERE, TIPO) VALUES (5, 'AUTARQUIA', 7, 3)");
    }
};

}  // namespace carga
