// Several programs on one database file, as the program runs beside the
// rest of the family: a second process (this test binary started again, see
// segundoPrograma below) attaches the file the test holds, reads it, and its
// update of a row waits on the test's uncommitted one.
//
// In the server run both processes are clients of the test server instead of
// two embedded engines; the contention is the same.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/trata_erro.h"
#include "platform/database.h"
#include "platform/prompts.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// Messages cross the pipe one a line.
std::string escapa(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

std::string desescapa(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            out += s[i + 1] == 'n' ? '\n' : s[i + 1];
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// --- The second program ------------------------------------------------------
// This binary started with REZERE_SEGUNDO_PROGRAMA=<database file> attaches
// the file and answers commands from its standard input, one a line, before
// any test of the binary runs:
//   LE                -> "OK " + CADCLI.CLNT1
//   ALTERA <texto>    -> "OK " + rows changed, or "ERRO " + the engine's message
// and ends at the end of its input.

int segundoPrograma(const std::string& banco) {
    try {
        plat::Database db = plat::Database::attach(testsupport::paramsFor(banco));
        std::string linha;
        while (std::getline(std::cin, linha)) {
            try {
                std::string resposta;
                if (linha == "LE")
                    resposta = db.scalar("SELECT CLNT1 FROM CADCLI").asString();
                else if (linha.rfind("ALTERA ", 0) == 0)
                    resposta = std::to_string(db.execute("UPDATE CADCLI SET CLNT1 = ?", {linha.substr(7)}));
                else
                    throw std::runtime_error("comando desconhecido: " + linha);
                std::cout << "OK " << resposta << std::endl;
            } catch (const std::exception& e) {
                std::cout << "ERRO " << escapa(e.what()) << std::endl;
            }
        }
        db.detach();
        return 0;
    } catch (const std::exception& e) {
        std::cout << "ERRO " << escapa(e.what()) << std::endl;
        return 1;
    }
}

[[maybe_unused]] const int comoSegundoPrograma = [] {
    if (const char* banco = std::getenv("REZERE_SEGUNDO_PROGRAMA")) std::_Exit(segundoPrograma(banco));
    return 0;
}();

// The test's handle on the second program.
class SegundoPrograma {
public:
    explicit SegundoPrograma(const std::string& banco) {
        int entrada[2], saida[2];
        if (pipe2(entrada, O_CLOEXEC) != 0 || pipe2(saida, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        posix_spawn_file_actions_adddup2(&acoes, entrada[0], 0);
        posix_spawn_file_actions_adddup2(&acoes, saida[1], 1);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back("REZERE_SEGUNDO_PROGRAMA=" + banco);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        char nome[] = "segundo-programa";
        char* argv[] = {nome, nullptr};
        int r = posix_spawn(&pid_, "/proc/self/exe", &acoes, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&acoes);
        close(entrada[0]);
        close(saida[1]);
        escreve_ = entrada[1];
        le_ = saida[0];
        if (r != 0) throw std::runtime_error("posix_spawn failed");
    }
    ~SegundoPrograma() {
        close(escreve_);  // end of input: the program detaches and ends
        for (int i = 0; i < 100 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) usleep(50'000);
        if (waitpid(pid_, nullptr, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(le_);
    }

    void envia(const std::string& linha) {
        std::string s = linha + "\n";
        ASSERT_EQ(write(escreve_, s.data(), s.size()), ssize_t(s.size()));
    }

    // The next answer, or nothing when none came within `espera`.
    std::optional<std::string> resposta(std::chrono::milliseconds espera) {
        auto fim = std::chrono::steady_clock::now() + espera;
        for (;;) {
            if (size_t nl = lido_.find('\n'); nl != std::string::npos) {
                std::string linha = lido_.substr(0, nl);
                lido_.erase(0, nl + 1);
                return linha;
            }
            auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fim - std::chrono::steady_clock::now());
            if (resta.count() <= 0) return std::nullopt;
            pollfd p{le_, POLLIN, 0};
            if (poll(&p, 1, int(resta.count())) <= 0) continue;
            char buf[4096];
            ssize_t n = read(le_, buf, sizeof buf);
            if (n <= 0) return std::nullopt;
            lido_.append(buf, size_t(n));
        }
    }

private:
    pid_t pid_ = -1;
    int escreve_ = -1, le_ = -1;
    std::string lido_;
};

TEST(VariosProgramas, SecondProgramSharesTheFileAndItsUpdateWaitsForTheFirstOnesCommit) {
    testsupport::TempDir dir;
    const std::string banco = testsupport::freshDatabaseFile(dir.path(), testsupport::Schema::Entity);
    plat::Database db = plat::Database::attach(testsupport::paramsFor(banco));
    db.execute("INSERT INTO CADCLI (EMPRESA, MEXER, CLNT1) VALUES (1, '2013', ?)", {"PREFEITURA"});

    // Both read while both hold the file.
    SegundoPrograma outro(banco);
    outro.envia("LE");
    EXPECT_EQ(outro.resposta(20s), "OK PREFEITURA");
    EXPECT_EQ(db.scalar("SELECT CLNT1 FROM CADCLI").asString(), "PREFEITURA");

    // An update waits on the first program's uncommitted one; a rollback lets it through.
    plat::Transaction tx = db.startTransaction();
    db.execute("UPDATE CADCLI SET CLNT1 = ?", {"CÂMARA"});
    outro.envia("ALTERA SÃO JOÃO");
    EXPECT_EQ(outro.resposta(400ms), std::nullopt) << "the update did not wait";
    tx.rollback();
    EXPECT_EQ(outro.resposta(20s), "OK 1");
    EXPECT_EQ(db.scalar("SELECT CLNT1 FROM CADCLI").asString(), "SÃO JOÃO");

    // After a commit the waiting update fails as a conflict ...
    tx = db.startTransaction();
    db.execute("UPDATE CADCLI SET CLNT1 = ?", {"PREFEITURA MUNICIPAL"});
    outro.envia("ALTERA OUTRA");
    EXPECT_EQ(outro.resposta(400ms), std::nullopt) << "the update did not wait";
    tx.commit();
    const std::optional<std::string> r = outro.resposta(20s);
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->rfind("ERRO ", 0), 0u) << *r;
    const std::string texto = desescapa(r->substr(5));
    EXPECT_NE(texto.find("update conflicts with concurrent update"), std::string::npos) << texto;
    EXPECT_EQ(db.scalar("SELECT CLNT1 FROM CADCLI").asString(), "PREFEITURA MUNICIPAL");
    outro.envia("LE");
    EXPECT_EQ(outro.resposta(20s), "OK PREFEITURA MUNICIPAL");

    // ... that the error translation shows as the deadlock message, ending the program.
    testsupport::ScriptedPrompts prompts;
    EXPECT_THROW(TRATA_ERRO(texto), plat::ProgramTerminated);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "Atenção");
    EXPECT_EQ(prompts.shown[0].icon, plat::Icon::Warning);
    EXPECT_EQ(prompts.shown[0].text,
              "Ocorreram Problemas e o sistema será finalizado!\r\rTente novamente! Se persistir o problema entre em "
              "contato com seu representante ou suporte técnico, informando o problema abaixo.\r\rDescrição do "
              "problema: \rOutro usuário ou programa está alterando os mesmos dados neste momento. Aguarde que ele "
              "termine e repita a operação.\r\rMensagem do banco de dados (para o suporte):\r" +
                  texto);
}

TEST(VariosProgramas, EmbeddedEngineRunsOnTheProgramsOwnConfiguration) {
    const std::string pasta = plat::engineConfigFolder();
    ASSERT_FALSE(pasta.empty());
    EXPECT_EQ(pasta.rfind("/etc/", 0), std::string::npos) << pasta;
    const std::string conf = testsupport::readFile(std::filesystem::path(pasta) / "firebird.conf");
    EXPECT_NE(conf.find("ServerMode = SuperClassic"), std::string::npos) << conf;
}

}  // namespace
