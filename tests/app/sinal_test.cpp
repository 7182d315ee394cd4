// The end of the session ends the program in order: the event loop quits on
// SIGTERM, SIGINT and SIGHUP, the open transaction rolls back, the database
// is detached and stays sound, and the database client does not shut its
// engine down under the program first.

#include "app/ui/encerramento.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTimer>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "app/dm.h"
#include "support/instalacao.h"
#include "support/qtapp.h"
#include "support/scripted_prompts.h"
#include "support/testdb.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A program of this build: beside the test programs' folder.
fs::path construido(const char* relativo) {
    std::error_code ec;
    const fs::path testes = fs::read_symlink("/proc/self/exe", ec).parent_path();
    return testes.parent_path() / relativo;
}

fs::path geradorDemo() {
#ifdef GERA_DEMO
    return GERA_DEMO;
#else
    return construido("tools/gera_demo");
#endif
}

fs::path programa() {
#ifdef REZERE_PROGRAMA
    return REZERE_PROGRAMA;
#else
    return construido("app/rezere");
#endif
}

// The output of a command and its exit status.
std::pair<int, std::string> roda(const std::string& comando) {
    std::string saida;
    FILE* p = ::popen((comando + " 2>&1").c_str(), "r");
    if (!p) return {-1, "popen failed"};
    std::array<char, 512> buf{};
    while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) saida.append(buf.data(), n);
    const int status = ::pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, saida};
}

// Whether process `pid` holds `arquivo` open.
bool abriu(pid_t pid, const fs::path& arquivo) {
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code e2;
        if (fs::read_symlink(fd.path(), e2) == arquivo) return true;
    }
    return false;
}

// The exit status of `pid` within `prazo`, or nothing when it is still running.
std::optional<int> espera(pid_t pid, std::chrono::milliseconds prazo) {
    const auto fim = std::chrono::steady_clock::now() + prazo;
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        if (std::chrono::steady_clock::now() > fim) return std::nullopt;
        std::this_thread::sleep_for(20ms);
    }
}

// In the process itself: the loop ends on the signal, the engine still
// answers afterwards, and the data module's end rolls the open work back.
TEST(Encerramento, SignalEndsTheLoopAndTheOpenTransactionRollsBack) {
    testsupport::qtApp();
    testsupport::ScriptedPrompts prompts;
    TEncerramento encerramento;
    testsupport::Instalacao inst;
    inst.cliente();
    TDM& dm = inst.dm();
    const std::string antes = inst.db().scalar("SELECT CLNT1 FROM CADCLI").asString();
    TRANSACAO = dm.Conexao.database().startTransaction();
    dm.Conexao.database().execute("UPDATE CADCLI SET CLNT1 = 'ALTERADO NA SESSAO'");

    EXPECT_FALSE(TEncerramento::PEDIDO());
    QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
    QTimer reserva;
    reserva.setSingleShot(true);
    QObject::connect(&reserva, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    reserva.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(TEncerramento::PEDIDO());

    // The engine was not shut down: the open work is still there to undo.
    EXPECT_TRUE(TRANSACAO.active());
    EXPECT_EQ(dm.Conexao.database().scalar("SELECT CLNT1 FROM CADCLI").asString(), "ALTERADO NA SESSAO");
    inst.fechaDm();
    EXPECT_FALSE(TRANSACAO.active());
    TRANSACAO = plat::Transaction();
    EXPECT_EQ(inst.db().scalar("SELECT CLNT1 FROM CADCLI").asString(), antes);
}

// The program itself, on a copy of the demo, as a terminal server's logout
// or Ctrl+C reaches it.
TEST(Encerramento, ProgramEndsWithinSecondsOnTheSessionsSignalsAndItsDatabaseStaysSound) {
    testsupport::TempDir dir;
    const fs::path demo = dir / "demo";
    ASSERT_TRUE(fs::exists(geradorDemo())) << geradorDemo();
    ASSERT_TRUE(fs::exists(programa())) << programa();
    const auto [rcDemo, saidaDemo] =
        roda(geradorDemo().string() + " --dir '" + demo.string() + "' --journal-rows 300 --seed 5");
    ASSERT_EQ(rcDemo, 0) << saidaDemo;
    // The program reads its configuration from its own folder.
    fs::copy_file(programa(), demo / "rezere");
    const fs::path banco = demo / "ZORV_8/DADOS/ARQ2013/ZORV2013.FDB";
    ASSERT_TRUE(fs::exists(banco));

    for (int sinal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::strsignal(sinal));
        const fs::path log = dir / ("saida-" + std::to_string(sinal) + ".txt");
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (::chdir(demo.c_str()) != 0) ::_exit(126);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            if (FILE* f = std::freopen(log.c_str(), "w", stdout)) ::dup2(::fileno(f), 2);
            const std::string exe = (demo / "rezere").string();
            ::execl(exe.c_str(), exe.c_str(), "ZORV", "TESTE", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Up when it holds the exercise's database open. Started beside the
        // whole suite on a busy machine, it has once needed more than 30 s.
        // The program may open the database, close it and open it again as
        // it starts: the first time it is seen open counts.
        const auto limite = std::chrono::steady_clock::now() + 90s;
        std::optional<int> cedo;
        bool aberto = false;
        while (!(aberto = abriu(pid, banco)) && std::chrono::steady_clock::now() < limite &&
               !(cedo = espera(pid, 0ms)))
            std::this_thread::sleep_for(50ms);
        if (!aberto) {
            if (cedo) FAIL() << "ended before opening the database, status " << *cedo << "\n" << testsupport::readFile(log);
            // Where it waits: a box nobody sees here, or something slower.
            const std::string onde = roda("gdb -p " + std::to_string(pid) +
                                          " -batch -ex 'thread apply all bt' | grep -E '^(#|Thread)' | cut -c1-200")
                                         .second;
            ::kill(pid, SIGKILL);
            espera(pid, 5s);
            FAIL() << "did not open the database within 90 s\n" << testsupport::readFile(log) << onde;
        }
        std::this_thread::sleep_for(300ms);

        ASSERT_EQ(::kill(pid, sinal), 0);
        const std::optional<int> status = espera(pid, 5s);
        if (!status) {
            ::kill(pid, SIGKILL);
            espera(pid, 5s);
            FAIL() << "still running 5 s after the signal\n" << testsupport::readFile(log);
        }
        EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
        EXPECT_EQ(WIFEXITED(*status) ? WEXITSTATUS(*status) : -1, 0) << testsupport::readFile(log);

        // Nothing left for the engine to repair, and it opens as before.
        const auto [rc, validacao] = roda("gfix -v -full -user SYSDBA '" + banco.string() + "'");
        EXPECT_EQ(rc, 0) << validacao;
        EXPECT_EQ(validacao, "");
        plat::ConnectParams p;
        p.database = banco.string();
        plat::Database db = plat::Database::attach(p);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM CADCLI").asInt(), 1);
        db.detach();
    }
}

}  // namespace
