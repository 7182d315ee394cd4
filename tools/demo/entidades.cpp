#include "tools/demo/entidades.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <sstream>
#include <ostream>
#include <random>
#include <set>
#include <stdexcept>

#include "app/configuracao.h"
#include "app/dm.h"
#include "loading/CarregaXML.h"
#include "monthly/SelecaoMensal.h"
#include "monthly/UGeracaoMensal.h"
#include "monthly/contas_correntes/UContasCorrentesGeracao.h"
#include "platform/database.h"
#include "platform/prompts.h"
#include "platform/win1252.h"
#include "tools/demo/coletor.h"
#include "tools/demo/gerador.h"

namespace demo {

namespace fs = std::filesystem;

namespace {

std::string comBarra(const fs::path& p) {
    std::string s = p.string();
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

void gravaIni(const fs::path& arquivo, const std::string& texto) {
    std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
    out << plat::win1252::fromUtf8(texto);
    if (!out) throw std::runtime_error("cannot write " + arquivo.string());
}

// ---- the collector ----------------------------------------------------------------

// The planning documents' schemas, and the previous exercise's conta-corrente
// and closing trial-balance bases that the loader's previous-exercise mode
// names literally.
std::vector<fs::path> completaColetor(const fs::path& coletor, const fs::path& testes, int ano) {
    struct Schema {
        const char* subpasta;
        std::string base;
        const char* origem;
        const char* periodo;
    };
    const std::string anterior = std::to_string(ano - 1);
    const std::vector<Schema> schemas = {
        {"pecasplanejamento", XSD_CADASTRO_PLANEJAMENTO, "model/planning/xsd/cadastro_planejamento.xsd", ""},
        {"pecasplanejamento", XSD_PPA_INICIAL, "model/planning/xsd/ppa_inicial.xsd", ""},
        {"pecasplanejamento", XSD_PPA_ATUALIZADO, "model/planning/xsd/ppa_atualizado.xsd", ""},
        {"pecasplanejamento", XSD_LDO_INICIAL, "model/planning/xsd/ldo_inicial.xsd", ""},
        {"pecasplanejamento", XSD_LDO_ATUALIZADA, "model/planning/xsd/ldo_atualizada.xsd", ""},
        {"pecasplanejamento", XSD_LOA_INICIAL, "model/planning/xsd/loa_inicial.xsd", ""},
        {"pecasplanejamento", XSD_LOA_ATUALIZADA, "model/planning/xsd/loa_atualizada.xsd", ""},
        {"dadoscontabeis", "REZERE_CONTASCORRENTES_" + anterior + "_A", "model/monthly/xsd/contascorrentes.xsd", ""},
        {"dadoscontabeis", "REZERE_CONTASCORRENTES_13_" + anterior + "_A", "model/monthly/xsd/contascorrentes.xsd",
         "_13"},
        {"dadoscontabeis", "REZERE_CONTASCORRENTES_14_" + anterior + "_A", "model/monthly/xsd/contascorrentes.xsd",
         "_14"},
        {"dadoscontabeis", "REZERE_CONTASCONTABEIS_13_" + anterior + "_A", "model/monthly/xsd/contascontabeis_13.xsd",
         ""},
        {"dadoscontabeis", "REZERE_CONTASCONTABEIS_14_" + anterior + "_A", "model/monthly/xsd/contascontabeis_14.xsd",
         ""},
    };
    std::vector<fs::path> escritos;
    for (const Schema& s : schemas) {
        if (s.base.empty()) continue;
        const fs::path destino = coletor / "cfg" / "Parametros" / "xsd" / s.subpasta / (s.base + ".XSD");
        if (fs::exists(destino)) continue;
        GRAVA_SCHEMA(destino, testes / s.origem, s.periodo);
        escritos.push_back(destino);
    }
    return escritos;
}

// ---- an installation of one entity ------------------------------------------------

// The user of a run without a screen: questions answered Yes but the
// re-send file's, messages kept for the error text.
class UsuarioDemo : public plat::Prompts {
public:
    UsuarioDemo() { plat::setPrompts(this); }
    ~UsuarioDemo() override { plat::setPrompts(nullptr); }
    UsuarioDemo(const UsuarioDemo&) = delete;
    UsuarioDemo& operator=(const UsuarioDemo&) = delete;

    std::vector<std::string> textos;

    plat::Answer message(const std::string&, const std::string& text, plat::Icon, plat::Buttons b) override {
        textos.push_back(text);
        if (b == plat::Buttons::Ok) return plat::Answer::Ok;
        if (text.find("Reenvio") != std::string::npos) return plat::Answer::No;
        return b == plat::Buttons::OkCancel ? plat::Answer::Ok : plat::Answer::Yes;
    }
    std::string ultimo() const { return textos.empty() ? std::string() : textos.back(); }
};

// The program's folder, exercise and schema names for the data module, put
// back on every way out.
class Programa {
public:
    Programa(const fs::path& raiz, int ano) {
        DEFINE_DIRETORIO_PROGRAMA(comBarra(raiz));
        ANO_EXERCICIO = std::to_string(ano);
        DEFINE_NOMES_XSD(ANO_EXERCICIO);
    }
    ~Programa() {
        DEFINE_DIRETORIO_PROGRAMA("");
        CGC_MUNICIPIO.clear();
    }
    Programa(const Programa&) = delete;
    Programa& operator=(const Programa&) = delete;
};

// A folder of its own under the system's temporary folder, removed when
// the object goes.
class PastaTemporaria {
public:
    explicit PastaTemporaria(const std::string& prefixo) {
        std::random_device rd;
        path_ = fs::temp_directory_path() /
                (prefixo + "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
                 std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~PastaTemporaria() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    PastaTemporaria(const PastaTemporaria&) = delete;
    PastaTemporaria& operator=(const PastaTemporaria&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The vínculo group of the institute's fund in its own installation.
constexpr const char* GRUPO_FUNDO = "610";

struct Entidade {
    int64_t empresa = 0;
    std::string nome, cgc;
};

// The municipality's own entries of the settings file: the SIAFI entry the
// demo chose (the entity's own installation belongs to the same municipality).
std::string siafiDaDemo(const fs::path& raiz) {
    std::ifstream in(raiz / "REZERE.INI", std::ios::binary);
    std::string linha;
    while (std::getline(in, linha)) {
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        if (linha.rfind("SIAFI_CODIGO=", 0) == 0) return plat::win1252::toUtf8(linha.substr(13));
    }
    return {};
}

// The installation of `entidade` in `pasta`: copies of the two databases in
// which the entity is the parameter row's and generates its files, and the
// two settings files, whose output folder is `saida`.
void instala(const fs::path& pasta, const fs::path& pastaDemo, const fs::path& base, const fs::path& basePcasp,
             const fs::path& coletor, const fs::path& saida, int ano, const Entidade& entidade) {
    const std::string a = std::to_string(ano);
    const fs::path dados = pasta / "ZORV_8" / "DADOS";
    const fs::path copia = dados / ("ARQ" + a) / ("ZORV" + a + ".FDB");
    fs::create_directories(copia.parent_path());
    fs::create_directories(pasta / "ZORV_8" / "TABDEF");
    fs::copy_file(base, copia, fs::copy_options::overwrite_existing);
    fs::copy_file(basePcasp, pasta / "ZORV_8" / "TABDEF" / "TCE_PCASP.FDB", fs::copy_options::overwrite_existing);
    {
        plat::Database db = plat::Database::attach(PARAMETROS_CONEXAO(copia.string()));
        plat::Transaction tx = db.startTransaction();
        db.execute("UPDATE CADCLI SET EMPRESA = ?, CGC = ?", {entidade.empresa, entidade.cgc}, &tx);
        db.execute("UPDATE TABEMPRESA SET GERA_REZERE = 'S' WHERE EMPRESA = ?", {entidade.empresa}, &tx);
        // The demo books the institute's own fund under a vínculo group the
        // court's table lacks, which the loaded stand-ins never had to pass;
        // the institute's own installation uses one the writers accept.
        for (const char* t : {"VINGRUPO", "VINCODIGO", "CONDIA_TCE", "DESORC", "DESDIS", "DESPES", "RECDIS", "RECORC",
                              "RECORC_DEDUCOES", "DESCON", "CADCONV"})
            db.execute(std::string("UPDATE ") + t + " SET VINGRUPO = ? WHERE VINGRUPO = ?",
                       {std::string(GRUPO_FUNDO), std::string("802")}, &tx);
        // Its agreements are numbered with digits alone: a granted agreement's
        // number is loaded into the other installation as an integer.
        db.execute("UPDATE CONDIA_TCE SET NUMCONV = SUBSTRING(NUMCONV FROM 3) WHERE NUMCONV STARTING WITH 'CV'", {},
                   &tx);
        tx.commit();
        db.detach();
    }
    gravaIni(pasta / "ZORV.INI", "[ZORV]\r\nAno=" + a + "\r\nServidor=\r\nCaminho_Base_Dados=" + comBarra(dados) +
                                     "\r\nTERMINAL_SERVICES=N\r\n");
    const std::string siafi = siafiDaDemo(pastaDemo);
    gravaIni(pasta / "REZERE.INI", "[" + entidade.cgc + "]\r\nDIR" + a + "=" + comBarra(saida) +
                                       "\r\nSIAFI_CODIGO=" + siafi + "\r\nSIAFI_ITEM=0\r\n\r\n[PATH]\r\nFILETESTE" + a +
                                       "=\r\nFILEPRODUCAO" + a + "=" + comBarra(coletor) + "\r\n");
}

enum Documento { Cadastros = 0, Balancete = 1, Correntes = 2 };

struct Arquivo {
    int mes;
    Documento tipo;
    fs::path caminho;
};

// Runs the monthly writers of the selected entity for `mes`, the documents
// ticked; returns the files written. Throws with the error log when the run
// does not end cleanly.
std::vector<Arquivo> geraMes(TDM& dm, UsuarioDemo& usuario, const std::string& empresa, int mes,
                             std::array<bool, 4> documentos, const fs::path& saida, bool aceitaErros = false) {
    std::set<fs::path> antes;
    for (const auto& e : fs::directory_iterator(saida)) antes.insert(e.path());
    TGeracaoMensal g(dm);
    // The choices as the window makes them: month, then the isolated package.
    TSelecaoMensal selecao(g, dm);
    selecao.RzMesChange(mes);
    selecao.COMBOTIPOChange(0);
    g.Documentos = documentos;
    TGeracaoMensal::EMPRESA_SELECIONADA = empresa;
    const size_t vistos = usuario.textos.size();
    g.btngerarClick();
    std::string erros;
    for (const std::string& l : g.Memo1.Lines()) erros += l + "\n";
    const bool sucesso = std::find(usuario.textos.begin() + std::ptrdiff_t(vistos), usuario.textos.end(),
                                   std::string(TGeracaoMensal::MSG_SUCESSO)) != usuario.textos.end();
    if (aceitaErros ? usuario.ultimo() != TGeracaoMensal::MSG_COM_ERROS && !sucesso : !erros.empty() || !sucesso)
        throw std::runtime_error("the monthly run of entity " + empresa + ", month " + std::to_string(mes) +
                                 " did not end cleanly: " + usuario.ultimo() + "\n" + erros);
    std::vector<Arquivo> novos;
    for (const auto& e : fs::directory_iterator(saida)) {
        if (antes.count(e.path()) || !e.is_regular_file()) continue;
        const std::string nome = e.path().filename().string();
        if (nome.find("_Reenvio_") != std::string::npos) continue;
        if (nome.find("Cadastros-Contabeis") != std::string::npos)
            novos.push_back({mes, Cadastros, e.path()});
        else if (nome.find("CONTA-CONTABIL") != std::string::npos)
            novos.push_back({mes, Balancete, e.path()});
        else if (nome.find("CONTAS-CORRENTES") != std::string::npos)
            novos.push_back({mes, Correntes, e.path()});
    }
    std::sort(novos.begin(), novos.end(), [](const Arquivo& a, const Arquivo& b) { return a.tipo < b.tipo; });
    return novos;
}

// A file the monthly run wrote, kept under a name of its own: each entity's
// isolated files of a month share one name.
fs::path guarda(const Arquivo& a, const fs::path& destino) {
    fs::create_directories(destino);
    const fs::path alvo = destino / a.caminho.filename();
    if (alvo != a.caminho) fs::rename(a.caminho, alvo);
    return alvo;
}

// The previous exercise's final closing of the prefecture, from a database of
// that year made by the same generator; every month's detail is written in
// order, since each opens from the one before.
fs::path encerramentoAnterior(const InstalacaoDemo& demo, const fs::path& destino, std::ostream& log) {
    PastaTemporaria pasta("rezere-demo-anterior");
    Opcoes o;
    o.dir = pasta.path() / "demo";
    o.ano = demo.ano - 1;
    o.linhasDiario = std::min<int64_t>(demo.linhasDiario, Opcoes{}.linhasDiario);
    o.semente = demo.semente;
    o.scripts = demo.scripts;
    o.schemas = demo.testes;
    log << "Writing the prefecture's final closing of " << o.ano << "...\n" << std::flush;
    std::ostringstream silencio;
    const Resumo r = gerar(o, silencio);

    const fs::path saida = pasta.path() / "saida";
    fs::create_directories(saida);
    std::string empresa, cgc;
    {
        plat::Database db = plat::Database::attach(PARAMETROS_CONEXAO(r.base.string()));
        empresa = db.scalar("SELECT EMPRESA FROM CADCLI").asString();
        cgc = db.scalar("SELECT CGC FROM CADCLI").asString();
        // What the demo leaves for the checks to find, put right as that
        // year's installation would have before sending its closing.
        plat::Transaction tx = db.startTransaction();
        db.execute("UPDATE CONDIA_TCE SET VINGRUPO = '110', VINCODIGO = '000' WHERE EVENTO = '9.2.0.1' AND "
                   "(VINGRUPO IS NULL OR VINGRUPO = '')",
                   {}, &tx);
        db.execute("UPDATE CONDIA_TCE SET FORN_IDENT = REPLACE(REPLACE(REPLACE(FORN_IDENT, '.', ''), '/', ''), '-', '') "
                   "WHERE FORN_IDENT CONTAINING '/'",
                   {}, &tx);
        db.execute("UPDATE CONDIA_TCE SET FORN_IDENT = LPAD(CODIF, 14, '0'), FORN_TIPO = '01' "
                   "WHERE (FORN_IDENT IS NULL OR FORN_IDENT = '') AND CODIF IS NOT NULL AND IE = 4",
                   {}, &tx);
        tx.commit();
        db.detach();
    }
    const std::string a = std::to_string(o.ano);
    gravaIni(r.raiz / "REZERE.INI", "[" + cgc + "]\r\nDIR" + a + "=" + comBarra(saida) + "\r\nSIAFI_CODIGO=" +
                                        siafiDaDemo(r.raiz) + "\r\nSIAFI_ITEM=0\r\n\r\n[PATH]\r\nFILETESTE" + a +
                                        "=\r\nFILEPRODUCAO" + a + "=" + comBarra(r.coletor) + "\r\n");
    Programa programa(r.raiz, o.ano);
    UsuarioDemo usuario;
    std::vector<Arquivo> arquivos;
    {
        TGeracaoMensal::LIMPA_GLOBAIS();
        TDM dm;
        CGC_MUNICIPIO = cgc;
        for (int mes = 1; mes <= 14; ++mes) {
            arquivos = geraMes(dm, usuario, empresa, mes, {false, false, true, false}, saida);
        }
        dm.Conexao.close();
        dm.ConexaoPCASP.close();
    }
    if (arquivos.size() != 1) throw std::runtime_error("the previous exercise's closing file was not written");
    fs::create_directories(destino);
    const fs::path alvo = destino / arquivos[0].caminho.filename();
    fs::copy_file(arquivos[0].caminho, alvo, fs::copy_options::overwrite_existing);
    return alvo;
}

}  // namespace

std::vector<int> mesesDasEntidades(int64_t linhasDiario) {
    if (linhasDiario > Opcoes{}.linhasDiario) return {12};
    std::vector<int> m;
    for (int i = 1; i <= 12; ++i) m.push_back(i);
    return m;
}

ArquivosEntidades arquivosDasEntidades(const InstalacaoDemo& demo, std::ostream& log) {
    // The previous year's demo runs this too: it sends no files of its own.
    static bool dentro = false;
    if (dentro) return {};
    dentro = true;
    struct Sai {
        ~Sai() { dentro = false; }
    } sai;

    ArquivosEntidades r;
    const fs::path pastaEntidades = demo.raiz / "ENTIDADES";
    fs::create_directories(pastaEntidades);
    {
        Programa programa(demo.raiz, demo.ano);
        r.schemas = completaColetor(demo.coletor, demo.testes, demo.ano);
    }

    // The entities whose files are loaded here.
    std::vector<Entidade> entidades;
    {
        plat::Database db = plat::Database::attach(PARAMETROS_CONEXAO(demo.base.string()));
        for (const auto& l : db.select("SELECT EMPRESA, NOME, CGC FROM TABEMPRESA WHERE EMPRESA <> (SELECT EMPRESA "
                                       "FROM CADCLI) AND TIPO <> 1 AND (GERA_REZERE IS NULL OR GERA_REZERE <> 'S') "
                                       "ORDER BY EMPRESA")
                                 .rows)
            entidades.push_back({l[0].asInt(), l[1].asString(), l[2].asString()});
        db.detach();
    }

    TGeracaoMensal::REGISTRA_CONTAS_CORRENTES(contas_correntes::GERA_CONTAS_CORRENTES);
    struct Limpa {
        ~Limpa() {
            TGeracaoMensal::REGISTRA_CONTAS_CORRENTES(nullptr);
            TGeracaoMensal::LIMPA_GLOBAIS();
        }
    } limpa;

    std::vector<std::pair<Entidade, Arquivo>> carga;
    for (const Entidade& e : entidades) {
        log << "Writing the files of entity " << e.empresa << " in its own installation...\n" << std::flush;
        PastaTemporaria pasta("rezere-demo-entidade");
        const fs::path saida = pasta.path() / "saida";
        fs::create_directories(saida);
        instala(pasta.path() / "instalacao", demo.raiz, demo.base, demo.basePcasp, demo.coletor, saida, demo.ano, e);
        Programa programa(pasta.path() / "instalacao", demo.ano);
        UsuarioDemo usuario;
        TGeracaoMensal::LIMPA_GLOBAIS();
        TDM dm;
        CGC_MUNICIPIO = e.cgc;
        // The conta-corrente detail of a month opens from the one before:
        // every month is written in order, those not sent kept aside.
        const std::vector<int> meses = mesesDasEntidades(demo.linhasDiario);
        for (int mes = 1; mes <= meses.back(); ++mes) {
            const bool enviado = std::find(meses.begin(), meses.end(), mes) != meses.end();
            // The registers file is written with the data problems it lists
            // (the demo has some); those would keep the other two unwritten.
            std::vector<Arquivo> escritos;
            if (enviado)
                escritos = geraMes(dm, usuario, std::to_string(e.empresa), mes, {true, false, false, false}, saida,
                                   true);
            for (Arquivo& a : geraMes(dm, usuario, std::to_string(e.empresa), mes, {false, enviado, true, false},
                                      saida))
                escritos.push_back(a);
            for (Arquivo& a : escritos) {
                if (!enviado) continue;
                a.caminho = guarda(a, pastaEntidades);
                r.arquivos.push_back(a.caminho);
                carga.push_back({e, a});
            }
        }
        dm.Conexao.close();
        dm.ConexaoPCASP.close();
    }

    // Loaded as the user does it, each file in place of the month's rows.
    {
        Programa programa(demo.raiz, demo.ano);
        UsuarioDemo usuario;
        TDM dm;
        dm.QrCliente.open();
        CGC_MUNICIPIO = dm.QrCliente.fieldByName("CGC").asString();
        dm.QrCliente.close();
        const bool conversao = TCarregaXML::LE_CONVERSAO_DIARIO_CONJUNTO(dm);
        static const char* const rotulos[3] = {"ADP_CAD_*", "CONPLA_TCE_MES", "ADP_CCR_*"};
        for (const auto& [e, a] : carga) {
            TParametrosCargaXml p;
            p.modo = 0;
            p.tipo = TTipoArquivoXml(int(a.tipo));
            p.mes = a.mes;
            p.entidade = std::to_string(e.empresa);
            p.nomeEntidade = e.nome;
            p.conversaoDiarioConjunto = conversao;
            TCarregaXML c(dm, p);
            if (c.INSERE(a.caminho.string()) != TResultadoCargaXml::Gravado)
                throw std::runtime_error("loading " + a.caminho.string() + " failed: " + usuario.ultimo());
            r.linhas[rotulos[int(a.tipo)]] += c.registrosGravados();
        }
        dm.Conexao.close();
        dm.ConexaoPCASP.close();
    }

    r.anterior = encerramentoAnterior(demo, pastaEntidades / std::to_string(demo.ano - 1), log);
    return r;
}

}  // namespace demo
