// Loads a large conta-corrente file of another entity with the entity-file
// loader and compares it with the database's own work: the same rows put into
// a fresh copy of the database with one prepared INSERT per table in one
// transaction.
//
//   bench_carga DIR [--items N] [--entity E] [--month M] [--hostile-only]
//
// DIR is a demo installation (tools/gera_demo --dir DIR --journal-rows 1000000);
// it is copied first and never changed. Each phase runs in a process of its
// own: writing the file through the conta-corrente binding and SALVA_XML,
// loading it (validation and both passes), inserting the loaded rows again.
// Then two hostile files, each loaded in a process of its own for its peak.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/salva_xml.h"
#include "bench/console.h"
#include "bench/processo.h"
#include "loading/CarregaXML.h"
#include "loading/regras.h"
#include "model/monthly/UContasCorrentes.h"
#include "platform/database.h"
#include "platform/prompts.h"
#include "tests/loading/carga_preenche.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Parametros {
    std::string dir;
    int itens = 200000;
    int entidade = 3;
    int mes = 3;
    bool soHostis = false;  // only the hostile files
};

std::string leArquivo(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The demo's settings name its own folder: the copy's name its copy.
void aponta(const fs::path& arquivo, const std::string& de, const std::string& para) {
    std::string t = leArquivo(arquivo);
    for (size_t i = t.find(de); i != std::string::npos; i = t.find(de, i + para.size())) t.replace(i, de.size(), para);
    std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << t;
}

// The installation a ZORV.INI names: a copy made with `cp -a` still names
// the one it was copied from.
std::string raizDoIni(const fs::path& zorvIni) {
    const std::string t = leArquivo(zorvIni);
    const std::string chave = "Caminho_Base_Dados=";
    for (size_t i = t.find(chave); i != std::string::npos; i = t.find(chave, i + 1)) {
        if (i > 0 && t[i - 1] != '\n') continue;
        std::string v = t.substr(i + chave.size(), t.find('\n', i) - i - chave.size());
        while (!v.empty() && (v.back() == '\r' || v.back() == ' ' || v.back() == '/')) v.pop_back();
        const std::string dados = "/ZORV_8/DADOS";
        if (v.size() > dados.size() && v.compare(v.size() - dados.size(), dados.size(), dados) == 0)
            return v.substr(0, v.size() - dados.size());
    }
    return {};
}

double segundos(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Phase 1: the file, every element of every item set through the binding.
int escreve(const Parametros& p, const fs::path& inst, const fs::path& arquivo) {
    DEFINE_DIRETORIO_PROGRAMA(inst.string() + "/");
    TDM dm;
    plat::Database& db = dm.Conexao.database();
    const std::string ano = db.scalar("SELECT MEXER FROM CADCLI").asString();
    const std::string codigo = db.scalar("SELECT CODREZERE FROM TABEMPRESA WHERE EMPRESA = ?", {p.entidade}).asString();
    DEFINE_NOMES_XSD(ano);
    carga::Preenchimento preenche;
    preenche.leSchemas(inst / "Rezere" / "Coletor");
    preenche.valores["gen:Entidade"] = codigo;
    preenche.valores["Entidade"] = codigo;
    preenche.valores["gen:AnoExercicio"] = ano;
    preenche.valores["gen:MesExercicio"] = std::to_string(p.mes);

    xmlbinding::TXMLDocument doc;
    auto* raiz = UContasCorrentes::NewDetalheMovimentoMensal(doc, UContasCorrentes::SchemaBaseName(ano, p.mes));
    // The descriptor, then the items grouped by kind in the kinds' order, as
    // the schema has them.
    preenche.pular.insert("ContasCorrentes");
    preenche.preenche(raiz, "#DetalheMovimentoMensal");
    xmlbinding::TXMLNode* lista = raiz->CollectionFor("ContasCorrentes")->AddItem(-1);
    std::vector<std::string> tags;
    for (const auto& [nome, tipo] : preenche.tipos["ListaContasCorrentes_t"]) tags.push_back(nome);
    int n = 0;
    for (size_t k = 0; k < tags.size(); ++k) {
        const int quantos = p.itens / int(tags.size()) + (int(k) < p.itens % int(tags.size()) ? 1 : 0);
        for (int j = 0; j < quantos; ++j) {
            preenche.semente = ++n;
            preenche.item(lista, "ListaContasCorrentes_t", tags[k]);
        }
    }
    SALVA_XML(ProdutorLinhas([&](const std::function<void(std::string &&)>& linha) { doc.WriteLines(linha); }),
              arquivo.string(), "");
    std::cout << "  kinds " << tags.size() << ", items " << p.itens << ", " << std::fixed << std::setprecision(1)
              << double(fs::file_size(arquivo)) / (1024.0 * 1024.0) << " MB\n";
    return 0;
}

// The moments of the load's steps, as the engine reports them. Pass one
// runs with the validation.
struct Marcas : plat::Progress {
    Clock::time_point inicio = Clock::now(), copiado, validado, segunda, fim;
    std::string passo;
    bool naSegunda = false;
    void beginStep(const std::string& t) override { passo = t; }
    void endStep() noexcept override {
        if (passo == "Carregando Arquivo...") copiado = Clock::now();
        if (passo == "Validando...") validado = Clock::now();
        if (passo == "Carregando XML...") fim = Clock::now();
        passo.clear();
    }
    void setStep(int total, int) override {
        // The first pass counts without a total, the second with one.
        if (total > 0 && !naSegunda) {
            naSegunda = true;
            segunda = Clock::now();
        }
    }
};

// The engine's load of a file in this process, as the load window runs it:
// the copy's database, its year's schema names, a console for the boxes.
struct Carga {
    TResultadoCargaXml resultado;
    Clock::time_point inicio, fim;  // of INSERE alone
    int64_t registros;
};
Carga cargaDoMotor(const Parametros& p, const fs::path& inst, const fs::path& arquivo, TTipoArquivoXml tipo,
                   plat::Progress& progresso) {
    bench::PromptsConsole console{plat::Answer::Yes};
    plat::setPrompts(&console);
    DEFINE_DIRETORIO_PROGRAMA(inst.string() + "/");
    TDM dm;
    const std::string ano = dm.Conexao.database().scalar("SELECT MEXER FROM CADCLI").asString();
    DEFINE_NOMES_XSD(ano);
    ANO_EXERCICIO = ano;
    TParametrosCargaXml par;
    par.tipo = tipo;
    par.mes = p.mes;
    par.entidade = std::to_string(p.entidade);
    par.conversaoDiarioConjunto = TCarregaXML::LE_CONVERSAO_DIARIO_CONJUNTO(dm);
    TCarregaXML motor(dm, par, progresso);
    const Clock::time_point t0 = Clock::now();
    const TResultadoCargaXml r = motor.INSERE(arquivo.string());
    return {r, t0, Clock::now(), motor.registrosGravados()};
}

// Phase 2: the engine's load, validation included.
int carrega(const Parametros& p, const fs::path& inst, const fs::path& arquivo) {
    Marcas m;
    const Carga c = cargaDoMotor(p, inst, arquivo, TTipoArquivoXml::ContasCorrentes, m);
    if (c.resultado != TResultadoCargaXml::Gravado) return 1;
    const double s = segundos(c.inicio, c.fim);
    std::cout << std::fixed << std::setprecision(2) << "  private copy " << segundos(c.inicio, m.copiado)
              << " s, validation with pass one " << segundos(m.copiado, m.validado) << " s, deletion "
              << segundos(m.validado, m.segunda) << " s, pass two " << segundos(m.segunda, m.fim) << " s, load " << s
              << " s, " << std::setprecision(0) << double(c.registros) / s << " rows/s\n";
    std::ofstream(arquivo.string() + ".carga") << s << " " << c.registros;
    return 0;
}

// Phase 3: the loaded rows, read back, into a fresh copy: one prepared
// INSERT per table, one transaction.
int insere(const Parametros& p, const fs::path& inst, const fs::path& limpo, const fs::path& arquivo) {
    plat::ConnectParams de, para;
    de.user = para.user = USUARIO_PRODUTO;
    de.password = para.password = SENHA_PRODUTO;
    de.database = (inst / "ZORV_8/DADOS").string();
    for (const auto& f : fs::recursive_directory_iterator(inst / "ZORV_8/DADOS"))
        if (f.path().extension() == ".FDB") de.database = f.path().string();
    para.database = limpo.string();
    plat::Database origem = plat::Database::attach(de);
    plat::Database destino = plat::Database::attach(para);
    const std::string mm = (p.mes < 10 ? "0" : "") + std::to_string(p.mes);

    // Read back first: the insert's time is the database's own work only.
    struct Lote {
        std::string sql;
        std::vector<std::vector<plat::Value>> linhas;
    };
    std::vector<Lote> lotes;
    int64_t total = 0;
    for (const TBlocoCarga& b : REGRAS_CONTAS_CORRENTES()) {
        plat::ResultSet rs = origem.select(
            std::string("SELECT * FROM ") + b.tabela + " WHERE ENTIDADE_ZORV = ? AND MES = ? ORDER BY CODIGO",
            {p.entidade, mm});
        std::string cols, marcas;
        int codigo = -1;
        for (size_t i = 0; i < rs.columns.size(); ++i) {
            cols += (i ? ", " : "") + rs.columns[i].name;
            marcas += i ? ", ?" : "?";
            if (rs.columns[i].name == "CODIGO") codigo = int(i);
        }
        for (auto& l : rs.rows)
            if (codigo >= 0) l[size_t(codigo)] = plat::Value(0);
        total += int64_t(rs.rows.size());
        lotes.push_back(
            {std::string("INSERT INTO ") + b.tabela + " (" + cols + ") VALUES (" + marcas + ")", std::move(rs.rows)});
    }
    const Clock::time_point t0 = Clock::now();
    plat::Transaction tx = destino.startTransaction();
    for (Lote& l : lotes) {
        plat::Statement st = destino.prepare(l.sql);
        for (const auto& linha : l.linhas) st.execute(linha, &tx);
    }
    tx.commit();
    const double s = segundos(t0, Clock::now());
    std::cout << std::fixed << std::setprecision(2) << "  " << total << " rows in " << s << " s, "
              << std::setprecision(0) << double(total) / s << " rows/s\n";
    std::ofstream(arquivo.string() + ".insercao") << s << " " << total;
    return 0;
}

// A phase in a child process of its own (its peak is its own); its failure
// told on the console, its exit code says it failed.
bench::Run fase(const std::function<int()>& f) {
    return bench::inChild([&] {
        try {
            const int rc = f();
            std::cout.flush();
            return rc;
        } catch (const std::exception& e) {
            std::cout << "  error: " << e.what() << "\n";
            std::cout.flush();
            return 1;
        }
    });
}

// ---- hostile files ----------------------------------------------------------
//
// Two files no court schema allows, generated on the fly: a conta-corrente
// file whose one record holds 3,000,000 empty elements (about 11 MB, naming
// no schema: only its reading checks it), and a registers file validated
// against the collector's schema whose one Nome holds 1 GiB. What counts is
// the load's peak memory and how soon it refuses; `xmllint --noout --stream`
// reading the same file is the yardstick.

std::string cabecalho(const std::string& raiz, const std::string& lista, const std::string& ano,
                      const std::string& codigo, int mes, const std::string& schema) {
    const std::string ns = xmlbinding::NamespaceURI("/rezere/xml/" + lista);
    std::string t = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<" + raiz + " xmlns=\"" + ns + "\" xmlns:gen=\"" +
                    xmlbinding::NamespaceURI("/rezere/xml/generico") + "\" xmlns:aux=\"" +
                    xmlbinding::NamespaceURI("/rezere/xml/auxiliar") + "\"";
    if (!schema.empty())
        t +=
            " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"" + ns + " " + schema + "\"";
    t += ">\n  <Descritor>\n    <gen:AnoExercicio>" + ano +
         "</gen:AnoExercicio>\n    <gen:TipoDocumento>X</gen:TipoDocumento>\n    <gen:Entidade>" + codigo +
         "</gen:Entidade>\n    <gen:Municipio>3550308</gen:Municipio>\n    <gen:DataCriacaoXML>2013-04-01"
         "</gen:DataCriacaoXML>\n";
    if (mes > 0) t += "    <gen:MesExercicio>" + std::to_string(mes) + "</gen:MesExercicio>\n";
    return t + "  </Descritor>\n";
}

int escreveHostis(const Parametros& p, const fs::path& inst, const fs::path& filhos, const fs::path& texto) {
    DEFINE_DIRETORIO_PROGRAMA(inst.string() + "/");
    TDM dm;
    plat::Database& db = dm.Conexao.database();
    const std::string ano = db.scalar("SELECT MEXER FROM CADCLI").asString();
    const std::string codigo = db.scalar("SELECT CODREZERE FROM TABEMPRESA WHERE EMPRESA = ?", {p.entidade}).asString();
    DEFINE_NOMES_XSD(ano);
    {
        std::ofstream f(filhos, std::ios::binary | std::ios::trunc);
        f << cabecalho("DetalheMovimentoMensal", "dadoscontabeis", ano, codigo, p.mes, "")
          << "  <ContasCorrentes>\n<DisponibilidadeFinanceira><FonteRecursos>1</FonteRecursos>";
        const std::string mil = [] {
            std::string m;
            for (int i = 0; i < 1000; ++i) m += "<x/>";
            return m;
        }();
        for (int i = 0; i < 3000; ++i) f << mil;
        f << "<ContaContabil>111110100</ContaContabil><MovimentoContabil><SaldoInicial>1.00</SaldoInicial>"
             "<NatInicial>D</NatInicial><MovimentoCredito>0.00</MovimentoCredito><MovimentoDebito>0.00"
             "</MovimentoDebito><SaldoFinal>1.00</SaldoFinal><NatFinal>D</NatFinal></MovimentoContabil>"
             "</DisponibilidadeFinanceira>\n  </ContasCorrentes>\n</DetalheMovimentoMensal>\n";
        if (!f) return 1;
    }
    {
        std::ofstream f(texto, std::ios::binary | std::ios::trunc);
        f << cabecalho("CadastrosContabeis", "cadastroscontabeis", ano, codigo, 0,
                       "../cadcontabeis/" + XSD_CADASTROSCONTABEIS + ".XSD")
          << "  <ListaCadastros>\n    <CredorFornecedorDevedor>\n      <Identificacao><gen:CNPJ Tipo=\"01\">"
             "<gen:Numero>1</gen:Numero></gen:CNPJ></Identificacao>\n      <Nome>";
        const std::string mega(1 << 20, 'N');
        for (int i = 0; i < 1024; ++i) f << mega;
        f << "</Nome>\n      <OperacaoCadastro>INCLUSAO</OperacaoCadastro>\n    </CredorFornecedorDevedor>\n"
             "  </ListaCadastros>\n</CadastrosContabeis>\n";
        if (!f) return 1;
    }
    std::cout << std::fixed << std::setprecision(1) << "  " << double(fs::file_size(filhos)) / (1024.0 * 1024.0)
              << " MB (3,000,000 empty elements in one record), " << double(fs::file_size(texto)) / (1024.0 * 1024.0)
              << " MB (a Nome of 1 GiB)\n";
    return 0;
}

// The engine's load of a hostile file: its outcome on the console; the exit
// code is 0 whatever the outcome, the figures are the time and the peak.
int carregaHostil(const Parametros& p, const fs::path& inst, const fs::path& arquivo, TTipoArquivoXml tipo) {
    const Carga c = cargaDoMotor(p, inst, arquivo, tipo, plat::silentProgress());
    std::cout << "  outcome: " << (c.resultado == TResultadoCargaXml::Gravado ? "loaded" : "refused") << "\n";
    return 0;
}

void hostis(const Parametros& p, const fs::path& inst, const fs::path& trabalho) {
    std::string mes = MESES_CARGA_XML()[size_t(p.mes - 1)];
    for (size_t i = mes.find("\xC3\x87"); i != std::string::npos; i = mes.find("\xC3\x87", i)) mes.replace(i, 2, "C");
    const fs::path filhos = trabalho / "HOSTIL-ELEMENTOS.XML";
    const fs::path texto = trabalho / ("HOSTIL-CADASTROS-" + mes + ".XML");
    std::cout << "hostile files:\n";
    std::cout.flush();
    const bench::Run w = fase([&] { return escreveHostis(p, inst, filhos, texto); });
    if (!w.ok) {
        std::cout << "  the hostile files could not be written\n";
        return;
    }
    const std::pair<const char*, std::pair<fs::path, TTipoArquivoXml>> casos[] = {
        {"3,000,000 empty elements in one record", {filhos, TTipoArquivoXml::ContasCorrentes}},
        {"a Nome of 1 GiB, validated", {texto, TTipoArquivoXml::CadastrosContabeis}},
    };
    for (const auto& [nome, caso] : casos) {
        std::cout << nome << ":\n";
        std::cout.flush();
        const bench::Run l = fase([&] { return carregaHostil(p, inst, caso.first, caso.second); });
        const bench::Run x = bench::xmllint({"--noout", "--stream", caso.first.string()});
        std::cout << std::fixed << std::setprecision(2) << "  load " << l.seconds << " s, peak " << std::setprecision(0)
                  << l.peakMiB << " MiB (goal: below 256); xmllint --stream " << std::setprecision(2) << x.seconds
                  << " s, peak " << std::setprecision(0) << x.peakMiB << " MiB; ratio load / xmllint "
                  << std::setprecision(2) << (x.seconds > 0 ? l.seconds / x.seconds : 0.0) << "\n";
        std::cout.flush();
    }
    std::error_code ec;
    fs::remove(filhos, ec);
    fs::remove(texto, ec);
}

}  // namespace

int main(int argc, char** argv) {
    Parametros p;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--items" && i + 1 < argc)
            p.itens = std::atoi(argv[++i]);
        else if (a == "--entity" && i + 1 < argc)
            p.entidade = std::atoi(argv[++i]);
        else if (a == "--month" && i + 1 < argc)
            p.mes = std::atoi(argv[++i]);
        else if (a == "--hostile-only") p.soHostis = true;
        else if (!a.empty() && a[0] != '-' && p.dir.empty())
            p.dir = a;
        else
            p.dir.clear(), i = argc;
    }
    if (p.dir.empty() || !fs::exists(fs::path(p.dir) / "ZORV.INI") || p.itens < 34 || p.mes < 1 || p.mes > 12) {
        std::cerr << "usage: bench_carga DIR [--items N] [--entity E] [--month M] [--hostile-only]\n"
                     "DIR: a demo installation with ZORV.INI, made by\n"
                     "  tools/gera_demo --dir DIR --journal-rows 1000000\n";
        return 2;
    }
    const fs::path origem = fs::absolute(p.dir).lexically_normal();
    const fs::path trabalho = fs::temp_directory_path() / ("bench_carga_" + std::to_string(::getpid()));
    const fs::path inst = trabalho / "inst";
    fs::create_directories(trabalho);
    fs::copy(origem, inst, fs::copy_options::recursive);
    std::string de = origem.string();
    if (de.back() == '/') de.pop_back();
    const std::string deIni = raizDoIni(inst / "ZORV.INI");
    for (const char* ini : {"ZORV.INI", "REZERE.INI"})
        if (fs::exists(inst / ini))
            for (const std::string& raiz : {de, deIni})
                if (!raiz.empty() && raiz != inst.string()) aponta(inst / ini, raiz, inst.string());
    // Never load into the installation the copy came from.
    if (raizDoIni(inst / "ZORV.INI") != inst.string()) {
        std::cerr << "ZORV.INI of " << p.dir << " names a database outside it (" << deIni << "); stopped\n";
        std::error_code ec;
        fs::remove_all(trabalho, ec);
        return 2;
    }
    fs::path banco;
    for (const auto& f : fs::recursive_directory_iterator(inst / "ZORV_8/DADOS"))
        if (f.path().extension() == ".FDB") banco = f.path();
    const fs::path limpo = trabalho / "LIMPO.FDB";
    fs::copy_file(banco, limpo);
    const fs::path arquivo = trabalho / "CONTAS-CORRENTES-ENTIDADE.XML";

    int rc = 0;
    if (p.soHostis) {
        hostis(p, inst, trabalho);
        std::error_code ec;
        fs::remove_all(trabalho, ec);
        return rc;
    }
    std::cout << "write (binding + SALVA_XML):\n";
    std::cout.flush();
    const bench::Run w = fase([&] { return escreve(p, inst, arquivo); });
    std::cout << std::fixed << std::setprecision(2) << "  " << w.seconds << " s, peak " << std::setprecision(0)
              << w.peakMiB << " MiB\n";
    std::cout << "load (engine: validation with pass one, pass two in one transaction):\n";
    std::cout.flush();
    const bench::Run l = w.ok ? fase([&] { return carrega(p, inst, arquivo); }) : bench::Run{};
    std::cout << std::fixed << std::setprecision(2) << "  process " << l.seconds << " s, peak " << std::setprecision(0)
              << l.peakMiB << " MiB\n";
    std::cout << "bulk insert (read back, one prepared INSERT per table, one transaction):\n";
    std::cout.flush();
    const bench::Run b = l.ok ? fase([&] { return insere(p, inst, limpo, arquivo); }) : bench::Run{};
    std::cout << std::fixed << std::setprecision(2) << "  process " << b.seconds << " s, peak " << std::setprecision(0)
              << b.peakMiB << " MiB\n";
    double carga = 0, insercao = 0;
    int64_t n1 = 0, n2 = 0;
    std::ifstream(arquivo.string() + ".carga") >> carga >> n1;
    std::ifstream(arquivo.string() + ".insercao") >> insercao >> n2;
    // The insert reads back what the load wrote: the same rows or no figure.
    if (w.ok && l.ok && b.ok && n1 > 0 && n1 == n2) {
        std::cout << std::fixed << std::setprecision(2) << "ratio load / bulk insert: " << carga / insercao
                  << " (goal: within 2), load peak " << std::setprecision(0) << l.peakMiB
                  << " MiB (goal: below 512), rows " << n1 << " loaded, " << n2 << " inserted\n";
    } else {
        std::cout << "a phase failed (rows " << n1 << " loaded, " << n2 << " read back and inserted)\n";
        rc = 1;
    }
    hostis(p, inst, trabalho);
    std::error_code ec;
    fs::remove_all(trabalho, ec);
    return rc;
}
