// The data module's connections follow ZORV.INI: through the server it names,
// or to the files themselves in local mode.

#include <gtest/gtest.h>

#include "app/dm.h"
#include "support/instalacao.h"
#include "support/scripted_prompts.h"

namespace {

TEST(ConexoesDoDm, GoThroughTheConfiguredServerOrEmbedded) {
    testsupport::ScriptedPrompts prompts;
    testsupport::Instalacao inst;
    inst.cliente();
    TDM& dm = inst.dm();
    const std::string sql =
        "SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION";
    for (plat::Connection* c : {&dm.Conexao, &dm.ConexaoPCASP}) {
        plat::Value protocolo = c->database().scalar(sql);
        if (testsupport::execucaoNoServidor()) {
            EXPECT_EQ(protocolo.asString().substr(0, 3), "TCP") << c->name();
            EXPECT_EQ(c->params.database.rfind(testsupport::servidorDeTeste() + ":", 0), 0u) << c->params.database;
        } else {
            EXPECT_TRUE(protocolo.isNull()) << c->name() << " " << protocolo.asString();
        }
    }
    EXPECT_TRUE(prompts.shown.empty());
}

}  // namespace
