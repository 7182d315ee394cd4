/*
 * Builds the demo's three January XML documents of the principal entity from the demo database,
 * writes them, and checks each one against its schema in the collector. gravaArquivosXml first
 * sets the program folder and exercise, lays out the collector, and attaches the database. It then
 * builds a Janeiro query helper that the trial balance and the conta-corrente detail both query
 * for grouped opening balances and movements. The registers file is read separately from DESCON
 * and DESFOR. All three are written while a TDM lives. Validation runs only after the database is
 * detached, and the first file that fails throws.
 */
#include "tools/demo/arquivos_xml.h"

#include <stdexcept>

#include "app/configuracao.h"
#include "app/dm.h"
#include "app/rotinas.h"
#include "app/salva_xml.h"
#include "model/monthly/REZERE_CADASTROSCONTABEIS_2010_A.h"
#include "model/monthly/UContasContabeis.h"
#include "model/monthly/UContasCorrentes.h"
#include "platform/database.h"
#include "platform/text.h"
#include "platform/xmlschema.h"
#include "tools/demo/coletor.h"

namespace fs = std::filesystem;
using plat::Date;
using plat::Money;
using plat::Value;

namespace demo {

namespace {

// The day the demo's files say they were made: early February, as a
// January package is.
const Date kCriacao{2013, 2, 5};

// A null column becomes an empty string, so the plat::apara and emptiness checks below never see a
// null.
std::string texto(const Value& v) { return v.isNull() ? std::string() : v.asString(); }

// Balances as the documents carry them: absolute values with their nature.
struct Saldos {
    // Signed values, with a debit positive, as agrupa sums them as DEBIT minus CREDI.
    Money abertura, debito, credito;
    // Example: opening 100, debit 30, credit 50 gives a final balance of 80.
    Money final() const { return abertura + debito - credito; }
};

// A template, so that every binding type with these setters can be filled by the same code. A zero
// or positive balance is written with nature "D". Example: an opening of -200 becomes SaldoInicial
// 200 with NatInicial "C".
template <class Movimento>
void preencheMovimento(Movimento* m, const Saldos& s) {
    m->Set_SaldoInicial(s.abertura.abs());
    m->Set_NatInicial(s.abertura.isNegative() ? "C" : "D");
    m->Set_MovimentoCredito(s.credito);
    m->Set_MovimentoDebito(s.debito);
    m->Set_SaldoFinal(s.final().abs());
    m->Set_NatFinal(s.final().isNegative() ? "C" : "D");
}

// January of one entity: the opening entries of 1 January make the opening
// balance, the month's entries (closings excluded) its movement.
struct Janeiro {
    plat::Database& db;
    int ug;
    int ano;

    // Rows of `colunas` (a GROUP BY) with the three sums after them.
    std::vector<std::vector<Value>> agrupa(const std::string& colunas, const std::string& filtro) const {
        // Entries dated before 2 January count as opening and entries from 2 January on count as
        // movement; nothing after 31 January is read.
        const Date segundo{ano, 1, 2}, fim{ano, 1, 31};
        // The three sums always come after the grouping columns, which is the layout saldos relies
        // on; `filtro` is added with AND only when it is not empty.
        const std::string sql = "SELECT " + colunas +
                                ", SUM(CASE WHEN DATAE < ? THEN DEBIT - CREDI ELSE 0 END), "
                                "SUM(CASE WHEN DATAE >= ? THEN DEBIT ELSE 0 END), "
                                "SUM(CASE WHEN DATAE >= ? THEN CREDI ELSE 0 END) "
                                "FROM CONDIA_TCE WHERE UG = ? AND DATAE <= ? AND IE < 32" +
                                (filtro.empty() ? "" : " AND " + filtro) + " GROUP BY " + colunas + " ORDER BY " +
                                colunas;
        // The parameter order follows the placeholders: the three date cut-offs, then the UG, then
        // the last day.
        return db.select(sql, {segundo, segundo, segundo, ug, fim}).rows;
    }
    // Takes the last three columns whatever the number of grouping columns, so it serves every
    // agrupa call.
    static Saldos saldos(const std::vector<Value>& linha) {
        const size_t n = linha.size();
        return {linha[n - 3].asMoney(), linha[n - 2].asMoney(), linha[n - 1].asMoney()};
    }
};

fs::path balancete(const Janeiro& j, int entidade, const std::string& municipio, const fs::path& pasta) {
    using namespace UContasContabeis;
    TXMLDocument doc;
    // One MovimentoMensal per accounting account (BALCO), in account order, with the account's
    // opening balance and January movement.
    auto* root = NewBalanceteContabilGeral(doc, XSD_CONTASCONTABEIS);
    auto* d = root->Get_Descritor();
    d->Set_AnoExercicio(std::to_string(j.ano));
    d->Set_TipoDocumento("BALANCETE-ISOLADO-CONTA-CONTABIL");
    d->Set_Entidade(entidade);
    d->Set_Municipio(municipio);
    d->Set_DataCriacaoXML(kCriacao);
    d->Set_MesExercicio(1);
    for (const auto& linha : j.agrupa("BALCO", "")) {
        TXMLMovimentoMensal_t* item = root->Get_MovimentoMensal()->Add();
        auto* codigo = item->AddChild("CodigoContabil")->As<TXMLCodigoContabil_t>();
        // Account codes are trimmed, and a null account becomes an empty code.
        codigo->Set_ContaContabil(plat::apara(texto(linha[0])));
        codigo->Set_EntidadeCtb(entidade);
        preencheMovimento(item->AddChild("MovimentoContabil")->As<TXMLMovimentoContabil_t>(), Janeiro::saldos(linha));
    }
    const fs::path arquivo = pasta / ("BALANCETE-ISOLADO-01-" + std::to_string(j.ano) + ".XML");
    SALVA_XML(doc.XML(), arquivo.string(), "");
    return arquivo;
}

fs::path contasCorrentes(const Janeiro& j, int entidade, const std::string& municipio, const fs::path& pasta) {
    using namespace UContasCorrentes;
    TXMLDocument doc;
    // The conta-corrente schema name comes from SchemaBaseName for ANO_XSD and month 1, while the
    // other two documents use a fixed XSD name.
    auto* root = NewDetalheMovimentoMensal(doc, SchemaBaseName(ANO_XSD, 1));
    auto* d = root->Get_Descritor();
    d->Set_AnoExercicio(std::to_string(j.ano));
    d->Set_TipoDocumento("CONTAS-CORRENTES-ISOLADO");
    d->Set_Entidade(entidade);
    d->Set_Municipio(municipio);
    d->Set_DataCriacaoXML(kCriacao);
    d->Set_MesExercicio(1);
    auto* cc = root->Get_ContasCorrentes()->Add();

    // (1) Financial availability by source of funds and application code.
    for (const auto& l : j.agrupa("BALCO, FONGRUPO, VINGRUPO, VINCODIGO", "BALCO STARTING WITH '1111'")) {
        auto* i = cc->Get_DisponibilidadeFinanceira()->Add();
        i->Set_Entidade(entidade);
        i->Set_FonteRecursos(plat::apara(texto(l[1])));
        // The application code is the group followed by the code; for example "220" and "001" give
        // "220001".
        i->Set_CodigoAplicacao(plat::apara(texto(l[2])) + plat::apara(texto(l[3])));
        i->Set_ContaContabil(plat::apara(texto(l[0])));
        preencheMovimento(i->Get_MovimentoContabil(), Janeiro::saldos(l));
    }
    // (2) Bank domicile of each account.
    for (const auto& l : j.agrupa("BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML",
                                  "BALCO STARTING WITH '1111' AND BANCO IS NOT NULL")) {
        auto* i = cc->Get_DomicilioBancario()->Add();
        i->Set_Entidade(entidade);
        i->Set_Banco(plat::apara(texto(l[1])));
        i->Set_Agencia(plat::apara(texto(l[2])));
        // The check digits are set only when they are not blank, so a blank digit leaves the
        // element out instead of writing an empty one.
        if (!plat::apara(texto(l[3])).empty()) i->Set_DVAgencia(plat::apara(texto(l[3])));
        i->Set_ContaCorrente(plat::apara(texto(l[4])));
        if (!plat::apara(texto(l[5])).empty()) i->Set_DVContaCorrente(plat::apara(texto(l[5])));
        i->Set_ContaContabil(plat::apara(texto(l[0])));
        preencheMovimento(i->Get_MovimentoContabil(), Janeiro::saldos(l));
    }
    // (3) Creditors: "1" a CNPJ, "2" a CPF.
    for (const auto& l : j.agrupa("BALCO, FORN_TIPO, FORN_IDENT", "FORN_IDENT IS NOT NULL")) {
        auto* i = cc->Get_CredorFornecedor()->Add();
        i->Set_Entidade(entidade);
        // Only a type that becomes "02" is written as a CPF; any other type, blank included, goes
        // as a CNPJ with type "01".
        const std::string tipo = ZEROS_ESQUERDA(2, plat::apara(texto(l[1])));
        auto* credor = i->Get_Credor();
        if (tipo == "02") {
            credor->Get_CPF()->Set_Tipo(tipo);
            credor->Get_CPF()->Set_Numero(plat::apara(texto(l[2])));
        } else {
            credor->Get_CNPJ()->Set_Tipo("01");
            credor->Get_CNPJ()->Set_Numero(plat::apara(texto(l[2])));
        }
        i->Set_ContaContabil(plat::apara(texto(l[0])));
        preencheMovimento(i->Get_MovimentoContabil(), Janeiro::saldos(l));
    }
    const fs::path arquivo = pasta / ("CONTAS-CORRENTES-ISOLADO-01-" + std::to_string(j.ano) + ".XML");
    SALVA_XML(doc.XML(), arquivo.string(), "");
    return arquivo;
}

fs::path cadastros(plat::Database& db, const Janeiro& j, int entidade, const std::string& municipio,
                   const fs::path& pasta) {
    using namespace REZERE_CADASTROSCONTABEIS_2010_A;
    TXMLDocument doc;
    auto* root = NewCadastrosContabeis(doc, XSD_CADASTROSCONTABEIS);
    auto* d = root->Get_Descritor();
    d->Set_AnoExercicio(std::to_string(j.ano));
    d->Set_TipoDocumento("CADASTROS-CONTABEIS");
    d->Set_Entidade(entidade);
    d->Set_Municipio(municipio);
    d->Set_DataCriacaoXML(kCriacao);
    auto* lista = root->Get_ListaCadastros();

    // The entity's bank accounts.
    const plat::ResultSet contas = db.select(
        "SELECT BANCO, AGENCIA_XML, DVAGENCIA_XML, CONTA_XML, DV_CONTA_XML, NOME, FONGRUPO, VINGRUPO, VINCODIGO "
        "FROM DESCON WHERE EMPRESA = ? AND BANCO IS NOT NULL ORDER BY CONTA",
        {j.ug});
    // Rows come from DESCON in account order, limited to accounts of the UG that name a bank.
    for (const auto& c : contas.rows) {
        auto* r = lista->AddChild("DomicilioBancario")->As<TXMLDomicilioBancario_t>();
        r->Set_CodigoBanco(plat::apara(texto(c[0])));
        r->Set_CodigoAgencia(plat::apara(texto(c[1])));
        if (!plat::apara(texto(c[2])).empty()) r->Set_DVCodigoAgencia(plat::apara(texto(c[2])));
        // The agency name is made from its code, for example "AGENCIA 0270", because the query
        // reads no agency name.
        r->Set_NomeAgencia("AGENCIA " + plat::apara(texto(c[1])));
        r->Set_ContaCorrente(plat::apara(texto(c[3])));
        if (!plat::apara(texto(c[4])).empty()) r->Set_DVContaCorrente(plat::apara(texto(c[4])));
        // Every account is written with account type 1 and operation INCLUSAO.
        r->Set_TipoContaCorrente(1);
        r->Set_NomeContaCorrente(plat::apara(texto(c[5])));
        r->Set_CodigoFonteRecursos(plat::apara(texto(c[6])));
        r->Set_CodigoAplicacao(plat::apara(texto(c[7])) + plat::apara(texto(c[8])));
        r->Set_OperacaoCadastro("INCLUSAO");
    }
    // The creditors the entity's January entries name.
    const plat::ResultSet credores = db.select(
        "SELECT F.DOC_TIPO_XML, F.DOC_XML, F.NOME, F.ENDER, F.BAIRRO, F.CIDADE, F.UF, F.CEPCI FROM DESFOR F "
        "WHERE F.DOC_XML IS NOT NULL AND EXISTS (SELECT 1 FROM CONDIA_TCE C WHERE C.UG = ? AND C.DATAE <= ? "
        "AND C.FORN_IDENT = F.DOC_XML) ORDER BY F.CODIF",
        {j.ug, Date{j.ano, 1, 31}});
    // Each creditor whose document the UG's journal names on any date up to 31 January is written
    // once, with the same CPF/CNPJ rule as the conta-corrente file.
    for (const auto& f : credores.rows) {
        auto* r = lista->AddChild("CredorFornecedorDevedor")->As<TXMLCredor_t>();
        const std::string tipo = ZEROS_ESQUERDA(2, plat::apara(texto(f[0])));
        auto* id = r->Get_Identificacao();
        if (tipo == "02") {
            id->Get_CPF()->Set_Tipo(tipo);
            id->Get_CPF()->Set_Numero(plat::apara(texto(f[1])));
        } else {
            id->Get_CNPJ()->Set_Tipo("01");
            id->Get_CNPJ()->Set_Numero(plat::apara(texto(f[1])));
        }
        r->Set_Nome(plat::apara(texto(f[2])));
        auto* e = r->Get_Endereco();
        e->Set_Logradouro(plat::apara(texto(f[3])));
        e->Set_Bairro(plat::apara(texto(f[4])));
        e->Set_Cidade(plat::apara(texto(f[5])));
        e->Set_UF(plat::apara(texto(f[6])));
        e->Set_CEP(plat::apara(texto(f[7])));
        r->Set_OperacaoCadastro("INCLUSAO");
    }
    const fs::path arquivo = pasta / ("CADASTROS-CONTABEIS-01-" + std::to_string(j.ano) + ".XML");
    SALVA_XML(doc.XML(), arquivo.string(), "");
    return arquivo;
}

// The program's folder and exercise for the data module's routines, put
// back on every way out.
class ProgramaDaDemo {
public:
    // Sets the program folder with a trailing slash, then the exercise, then the XSD names for
    // that exercise; the XSD_ names used by the builders depend on this last step.
    ProgramaDaDemo(const fs::path& raiz, int ano) {
        DEFINE_DIRETORIO_PROGRAMA(raiz.string() + "/");
        ANO_EXERCICIO = std::to_string(ano);
        DEFINE_NOMES_XSD(ANO_EXERCICIO);
    }
    // Only the program folder is reset here; ANO_EXERCICIO and the XSD names keep the values set
    // by the constructor.
    ~ProgramaDaDemo() { DEFINE_DIRETORIO_PROGRAMA(""); }
};

}  // namespace

ArquivosXml gravaArquivosXml(const fs::path& raiz, const fs::path& base, const fs::path& pastaXml,
                             const fs::path& coletor, const fs::path& testes, int ano,
                             const std::string& municipioSiafi) {
    ArquivosXml r;
    // Constructed before MONTA_COLETOR and the builders, so the program folder and XSD names are
    // in place when they run, and reset when this function returns or throws.
    ProgramaDaDemo programa(raiz, ano);
    r.coletor = coletor;
    MONTA_COLETOR(coletor, testes);

    plat::Database db = plat::Database::attach(PARAMETROS_CONEXAO(base.string()));
    // The principal UG is the EMPRESA of CADCLI, and its entity number comes from
    // TABEMPRESA.CODREZERE.
    const int ug = int(db.scalar("SELECT EMPRESA FROM CADCLI").asInt());
    const int entidade = int(db.scalar("SELECT CODREZERE FROM TABEMPRESA WHERE EMPRESA = ?", {ug}).asInt());
    // Holds a reference to `db`, so it is used only before the detach below.
    const Janeiro janeiro{db, ug, ano};
    {
        // The data module records every written file among the recent ones.
        TDM dm;
        r.arquivos.push_back(balancete(janeiro, entidade, municipioSiafi, pastaXml));
        r.arquivos.push_back(contasCorrentes(janeiro, entidade, municipioSiafi, pastaXml));
        r.arquivos.push_back(cadastros(db, janeiro, entidade, municipioSiafi, pastaXml));
    }
    // The files are already written, so validation does not need the database.
    db.detach();

    // Pairs each file, by its position in the push order above, with the schema name it was built
    // for.
    const std::pair<const fs::path*, const std::string*> esquemas[] = {
        {&r.arquivos[0], &XSD_CONTASCONTABEIS}, {&r.arquivos[1], &XSD_CONTASCORRENTES}, {&r.arquivos[2], &XSD_CADASTROSCONTABEIS}};
    for (const auto& [arquivo, base] : esquemas) {
        fs::path xsd;
        // Scans every collector schema without stopping, so the last entry whose base matches
        // decides the path.
        for (const SchemaColetor& s : SCHEMAS_COLETOR())
            if (s.base == base) xsd = SCHEMA_NO_COLETOR(coletor, s);
        const plat::SchemaValidation v = plat::XmlSchema(xsd).validateFile(*arquivo);
        if (!v.ok()) throw std::runtime_error(arquivo->string() + " does not validate against " + xsd.string() + ":\n" + v.report());
    }
    return r;
}

}  // namespace demo
