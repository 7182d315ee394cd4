/*
 * Builds the resend file of accounting registers for one admitted entity and month. ADMITE checks
 * a typed entity number against the admission condition, and btngerarClick refuses to run without
 * a month and an accepted entity. executa then reads the client row for the exercise and CGC,
 * takes the folder and municipality code from the ini, and writes the descriptor. It fills the
 * register list from each of the nine kind tables, row by row, through preenche and Registro.
 * Progress lives in lstArqs, progresso/progressoMax and progtotal/progtotalMax, each change pushed
 * through avisa, and the document is saved only after every kind was read.
 */
#include "loading/CadastrosReenvio.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <stdexcept>

#include "app/dm.h"
#include "app/erro_banco.h"
#include "app/rezere_ini.h"
#include "app/rotinas.h"
#include "app/salva_xml.h"
#include "app/trata_erro.h"
#include "model/monthly/UCadastrosContabeis.h"
#include "platform/progress.h"
#include "platform/prompts.h"
#include "platform/text.h"

namespace reenvio_entidade {

using namespace UCadastrosContabeis;
using plat::ClientDataSet;
using plat::Value;

// Twelve month names plus a thirteenth closing entry, so a valid month index runs from 0 to 12;
// btngerarClick checks against this size and NOME_ARQUIVO indexes it with at().
const std::array<const char*, 13>& MESES() {
    static const std::array<const char*, 13> m = {"Janeiro", "Fevereiro", "Março",    "Abril",
                                                  "Maio",    "Junho",     "Julho",    "Agosto",
                                                  "Setembro", "Outubro",  "Novembro", "Dezembro",
                                                  "13º Encerramento "};
    return m;
}

// An entity is admitted only when it is no CADCLI row's company and its flag is not 'S', a null
// flag admitting it; the IS NOT NULL filter matters because one null inside NOT IN would make the
// test unknown for every row and admit none.
const char* const CONDICAO_ADMISSAO =
    "EMPRESA NOT IN (SELECT EMPRESA FROM CADCLI WHERE EMPRESA IS NOT NULL) AND "
    "(GERA_REZERE IS NULL OR GERA_REZERE <> 'S')";

// The search and ADMITE share the one condition, so the list offered and the typed number accept
// the same entities.
std::string SQL_PESQUISA_ENTIDADES() { return std::string("SELECT * FROM TABEMPRESA WHERE ") + CONDICAO_ADMISSAO; }

// Only spaces are trimmed, e.g. "  42 " becomes "42"; an all-space text is cleared by the first
// erase, and the second then erases from position 0 harmlessly.
std::optional<EntidadeAdmitida> ADMITE(plat::Database& db, const std::string& texto) {
    std::string t = texto;
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    // The column is an integer: anything but a plain number names no entity.
    if (t.empty() || t.size() > 9 || !E_NUMERICO(t)) return std::nullopt;
    const plat::ResultSet rs = db.select(
        std::string("SELECT EMPRESA, NOME FROM TABEMPRESA WHERE EMPRESA = ? AND ") + CONDICAO_ADMISSAO,
        {Value(std::stoll(t))});
    // No row means the number is unknown or belongs to an entity that fails the admission
    // condition; both are refused alike.
    if (rs.empty()) return std::nullopt;
    return EntidadeAdmitida{rs.rows[0][0].asString(), rs.rows[0][1].asString()};
}

// For entity "42", exercise "2013" and index 4 the name ends "_42_2013_Maio.XML"; an index outside
// 0 to 12 makes at() throw std::out_of_range.
std::string NOME_ARQUIVO(const std::string& entidade, const std::string& exercicio, int mesIndice) {
    return "CadastrosContabeis_A_Reenvio_entidade_zorv_" + entidade + "_" + exercicio + "_" +
           MESES().at(size_t(mesIndice)) + ".XML";
}

// The position of each pair is the case number preenche switches on, so reordering this table
// would write rows of one table as another kind's element.
const std::array<TipoCadastro, 9>& TIPOS() {
    static const std::array<TipoCadastro, 9> t = {{{"CodigoAplicacao", "ADP_CAD_APLICACAO"},
                                                   {"DomicilioBancario", "ADP_CAD_BANCARIO"},
                                                   {"CredorFornecedorDevedor", "ADP_CAD_FORNECEDOR"},
                                                   {"InscricaoGenerica", "ADP_CAD_GENERICA"},
                                                   {"HistoricoEmpenho", "ADP_CAD_HISTORICO"},
                                                   {"ConvenioInicial", "ADP_CAD_CONVENIOINICIAL"},
                                                   {"ContratoInicial", "ADP_CAD_CONTRATOINICIAL"},
                                                   {"TermosAditivosConvenio", "ADP_CAD_ADCONVENIO"},
                                                   {"TermosAditivosContrato", "ADP_CAD_ADCONTRATO"}}};
    return t;
}

std::string MSG_NAO_NUMERO(const std::string& elemento, const std::string& coluna, const std::string& valor) {
    return "O campo " + coluna + " de " + elemento + " não é um número: '" + valor + "'";
}

std::string MSG_ENVIO(const std::string& labelempresa) {
    return "O ARQUIVO DEVERÁ SER ENVIADO PELO USUÁRIO REZERE DA ENTIDADE " + labelempresa + "!!!";
}

namespace {

// The value rules of the kinds' table.
struct Registro {
    // The data set positioned on the current row; each accessor reads the field of that row only.
    ClientDataSet& ds;
    // The kind's element name, carried so that a conversion failure says which kind held the bad
    // value.
    const char* elemento;
    std::string texto(const char* coluna) { return ds.fieldByName(coluna).asString(); }
    // A null field counts as 0; any other text must convert whole and fit in 32 bits, else the
    // read throws with the field named.
    int inteiro(const char* coluna) {
        const Value v = ds.fieldByName(coluna).value();
        return v.isNull() ? 0 : int(comoNumero(v.asString(), coluna, v.asString(), true));
    }
    // Only the digits, as a number: leading zeros and separators go, and a
    // text without digits fails the conversion as an empty number.
    std::string numero(const char* coluna) {
        const std::string t = texto(coluna);
        // The text before digit stripping is kept for the message, so the user sees the value as
        // stored; e.g. digits "0012345" come back as "12345".
        return std::to_string(comoNumero(SO_NUMEROS(t), coluna, t, false));
    }
    // The failure names the field, so that the user finds the register.
    int64_t comoNumero(const std::string& digitos, const char* coluna, const std::string& valor, bool inteiro32) {
        // Only std::invalid_argument from the conversion is turned into the field message; any
        // other exception passes through unchanged.
        int64_t n = 0;
        bool ok = true;
        try {
            n = Value(digitos).asInt();
        } catch (const std::invalid_argument&) {
            ok = false;
        }
        if (ok && inteiro32 && (n < INT32_MIN || n > INT32_MAX)) ok = false;
        // The invalid_argument reaches executa's outer catch, which stops the whole file with this
        // text.
        if (!ok) throw std::invalid_argument(MSG_NAO_NUMERO(elemento, coluna, valor));
        return n;
    }
    // Blank means only spaces, tabs, CR or LF; optional elements are set only when their column is
    // not blank, so empty columns leave them out.
    bool definido(const char* coluna) {
        const std::string t = texto(coluna);
        return t.find_first_not_of(" \t\r\n") != std::string::npos;
    }
};

// The child chosen by the type code; any code but the three named ones is a
// generic inscription.
void identifica(TXMLIdentificacaoCadastral_t* id, const std::string& tipo, const std::string& numero) {
    // Both fields go to whichever child is chosen; e.g. "02" fills CPF, while "04" or an empty
    // code fills the generic inscription.
    auto preenche = [&](auto* doc) {
        doc->Set_Tipo(tipo);
        doc->Set_Numero(numero);
    };
    if (tipo == "01") preenche(id->Get_CNPJ());
    else if (tipo == "02") preenche(id->Get_CPF());
    else if (tipo == "03") preenche(id->Get_IdentificacaoEspecial());
    else preenche(id->Get_InscricaoGenerica());
}

// tipo must be 0 to 8, since TIPOS() is indexed without a bounds check; the Registro copy still
// refers to the same data set and row.
void preenche(int tipo, TXMLListaCadastros_t* lista, Registro r) {
    const char* tag = TIPOS()[size_t(tipo)].elemento;
    switch (tipo) {
        case 0: {
            auto* x = AddRegister<TXMLCodigoAplicacao_t>(lista, tag);
            // Only exactly "N" writes the plain codes; any other value, empty included, writes the
            // Fundeb pair.
            if (r.texto("FUNDEB") == "N") {
                x->Set_CodigoAplicacaoFixo(r.inteiro("FIXO"));
                x->Set_CodigoAplicacaoVariavel(r.inteiro("VARIAVEL"));
            } else {
                x->Set_CodigoAplicacaoFixoFundeb(r.inteiro("FIXO"));
                x->Set_CodigoAplicacaoVariavelFundeb(r.inteiro("VARIAVEL"));
            }
            x->Set_NomeCodigoAplicacao(r.texto("NOME"));
            x->Set_OperacaoCadastro(r.texto("OPERACAO"));
            break;
        }
        case 1: {
            auto* x = AddRegister<TXMLDomicilioBancario_t>(lista, tag);
            x->Set_CodigoBanco(r.texto("CODIGOBANCO"));
            x->Set_CodigoAgencia(r.texto("CODIGOAGENCIA"));
            if (r.definido("DVCODIGOAGENCIA")) x->Set_DVCodigoAgencia(r.texto("DVCODIGOAGENCIA"));
            x->Set_NomeAgencia(r.texto("NOMEAGENCIA"));
            x->Set_ContaCorrente(r.texto("CONTACORRENTE"));
            if (r.definido("DVCONTACORRENTE")) x->Set_DVContaCorrente(r.texto("DVCONTACORRENTE"));
            x->Set_TipoContaCorrente(r.inteiro("TIPOCONTACORRENTE"));
            x->Set_NomeContaCorrente(r.texto("NOMECONTACORRENTE"));
            x->Set_CodigoFonteRecursos(r.texto("CODFONTEREC"));
            if (r.definido("CODIGOAPLICACAO")) x->Set_CodigoAplicacao(r.texto("CODIGOAPLICACAO"));
            x->Set_OperacaoCadastro(r.texto("OPERACAO"));
            break;
        }
        case 2: {
            auto* x = AddRegister<TXMLCredorFornecedorDevedor_t>(lista, tag);
            identifica(x->Get_Identificacao(), r.texto("TIPO"), r.texto("NUMERO"));
            x->Set_Nome(r.texto("NOME"));
            // The address comes into being with its first written line.
            TXMLEndereco_t* endereco = nullptr;
            // The pointer is cached, so Get_Endereco is called at most once, and never when all
            // five address columns are blank.
            auto end = [&] { return endereco ? endereco : (endereco = x->Get_Endereco()); };
            if (r.definido("LOGRADOURO")) end()->Set_Logradouro(r.texto("LOGRADOURO"));
            if (r.definido("BAIRRO")) end()->Set_Bairro(r.texto("BAIRRO"));
            if (r.definido("CIDADE")) end()->Set_Cidade(r.texto("CIDADE"));
            if (r.definido("UF")) end()->Set_UF(r.texto("UF"));
            if (r.definido("CEP")) end()->Set_CEP(r.texto("CEP"));
            if (r.definido("FORNECIMENTO")) x->Set_Fornecimento(r.texto("FORNECIMENTO"));
            x->Set_OperacaoCadastro(r.texto("OPERACAO"));
            break;
        }
        case 3: {
            auto* x = AddRegister<TXMLInscricaoGenerica_t>(lista, tag);
            // Type and number are written as stored, with no choice of child as identifica makes.
            x->Get_InscricaoGenerica()->Set_Tipo(r.texto("TIPO"));
            x->Get_InscricaoGenerica()->Set_Numero(r.texto("NUMERO"));
            x->Set_Nome(r.texto("NOME"));
            x->Set_OperacaoCadastro(r.texto("OPERACAO"));
            break;
        }
        case 4: {
            auto* x = AddRegister<TXMLHistoricoEmpenho_t>(lista, tag);
            x->Get_NumeroEmpenho()->Set_Numero(r.texto("NUMERO"));
            x->Get_NumeroEmpenho()->Set_Ano(r.texto("ANO"));
            x->Set_UnidadeOrcamentaria(r.inteiro("UO"));
            x->Set_UnidadeExecutora(r.inteiro("UE"));
            if (r.definido("NUMEROCONTRATO")) x->Get_NumeroContrato()->Set_Numero(r.texto("NUMEROCONTRATO"));
            if (r.definido("ANOCONTRATO")) x->Get_NumeroContrato()->Set_Ano(r.texto("ANOCONTRATO"));
            x->Set_Historico(r.texto("HISTORICO"));
            x->Set_OperacaoCadastro(r.texto("OPERACAO"));
            break;
        }
        case 5: {
            auto* x = AddRegister<TXMLConvenioInicial_t>(lista, tag);
            // Convênio and contract numbers go through numero, so "000123" is written as "123" and
            // a text without digits fails the row.
            x->Get_Numero()->Set_Numero(r.numero("NUMEROCONVENIO"));
            x->Get_Numero()->Set_Ano(r.texto("ANOCONVENIO"));
            x->Set_TipoConvenio(r.texto("TIPOCONVENIO"));
            x->Set_OrgaoConcedente(r.texto("ORGAOCONCEDENTE"));
            x->Set_FonteRecursos(r.texto("FONTERECURSO"));
            x->Set_CodigoAplicacao(r.texto("CODIGOAPLICACAO"));
            identifica(x->Get_IdentificacaoFavorecido(), r.texto("TIPODOCUMENTO"), r.texto("NUMERODOCUMENTO"));
            x->Get_Legislacao()->Set_Tipo(r.inteiro("TIPOLEGISLACAO"));
            x->Get_Legislacao()->Set_Numero(r.texto("NUMEROLEGISLACAO"));
            x->Set_NumeroProcessoNoOrgao(r.texto("NUMEROPROCESSOORGAO"));
            x->Set_DataAssinatura(r.texto("DATAASSINATURA"));
            x->Set_DataTermino(r.texto("DATATERMINIO"));
            x->Set_Objeto(r.texto("OBJETO"));
            x->Set_OperacaoCadastro(r.texto("OPERACAO"));
            break;
        }
        case 6: {
            auto* x = AddRegister<TXMLContratoInicial_t>(lista, tag);
            x->Get_Numero()->Set_Numero(r.numero("NUMEROCONTRATO"));
            x->Get_Numero()->Set_Ano(r.texto("ANOCONTRATO"));
            x->Set_TipoContratacao(r.inteiro("TIPOCONTRATACAO"));
            identifica(x->Get_IdentificacaoContratado(), r.texto("TIPODOCUMENTO"), r.texto("NUMERODOCUMENTO"));
            x->Set_NumeroProcessoNoOrgao(r.texto("NUMEROPROCESSOORGAO"));
            x->Set_Objeto(r.texto("OBJETO"));
            x->Set_DataAssinatura(r.texto("DATAASSINATURA"));
            x->Set_DataTermino(r.texto("DATATERMINO"));
            x->Set_OperacaoCadastro(r.texto("OPERACAO"));
            break;
        }
        case 7: {
            auto* x = AddRegister<TXMLTermosAditivosConvenio_t>(lista, tag);
            x->Set_NumeroTermo(r.texto("NUMEROTERMO"));
            x->Set_AnoEmissao(r.texto("ANOEMISSAO"));
            x->Get_NumeroConvenio()->Set_Numero(r.numero("NUMEROCONVENIO"));
            x->Get_NumeroConvenio()->Set_Ano(r.texto("ANOCONVENIO"));
            x->Set_DescricaoAlteracao(r.texto("DESCRICAOALTERACAO"));
            x->Set_DataAssinatura(r.texto("DATAASSINATURA"));
            x->Set_OperacaoCadastro(r.texto("OPERACAO"));
            break;
        }
        case 8: {
            // The amended contract's number and year live in the convênio columns.
            auto* x = AddRegister<TXMLTermosAditivosContrato_t>(lista, tag);
            x->Set_NumeroTermo(r.texto("NUMEROTERMO"));
            x->Set_AnoEmissao(r.texto("ANOEMISSAO"));
            x->Get_NumeroContrato()->Set_Numero(r.numero("NUMEROCONVENIO"));
            x->Get_NumeroContrato()->Set_Ano(r.texto("ANOCONVENIO"));
            x->Set_DescricaoAlteracao(r.texto("DESCRICAOALTERACAO"));
            x->Set_DataAssinatura(r.texto("DATAASSINATURA"));
            x->Set_OperacaoCadastro(r.texto("OPERACAO"));
            break;
        }
    }
}

// A failure of the save step, told apart from the others by its first message.
struct FalhaGravacao : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

// Only references are kept: the data module, prompts and progress must outlive this object.
Cadastros::Cadastros(TDM& dm, plat::Prompts& prompts, plat::Progress& espera)
    : dm_(dm), prompts_(prompts), espera_(espera) {}

// With no callback set, progress changes are recorded but nobody is told.
void Cadastros::avisa() {
    if (atualiza) atualiza();
}

// The entry records progressoMax as text, so callers set the kind's row count before calling;
// progresso restarts at 0 and progtotal is held at progtotalMax.
void Cadastros::Insere(const std::string& descricao) {
    lstArqs.push_back({lblarqatu, std::to_string(progressoMax), descricao, ESTADO_PREENCHENDO});
    progresso = 0;
    progtotal = std::min(progtotal + 1, progtotalMax);
    avisa();
}

// Empty, "0", non-numeric or unknown numbers all give 0; otherwise the code comes from the
// CODREZERE field of the located row.
int Cadastros::RETORNA_ENTIDADE(const std::string& numero) {
    if (numero.empty() || numero == "0" || !E_NUMERICO(numero)) return 0;
    TDM::abre(dm_.CdsEntidade);
    if (!dm_.CdsEntidade.locate("EMPRESA", {Value(std::stoll(numero))})) return 0;
    return int(dm_.CdsEntidade.fieldByName("CODREZERE").asInteger());
}

bool Cadastros::btngerarClick() {
    // Valid indices are 0 to 12, matching the thirteen names of MESES.
    if (mesIndice < 0 || mesIndice >= int(MESES().size())) {
        prompts_.message(TITULO_APLICACAO, MSG_SEM_MES, plat::Icon::None);
        return false;
    }
    // An edit the admission refused is cleared with the choice, so a typed
    // text never names a file without an accepted entity behind it.
    if (plat::apara(editempresa).empty() || Entidade.empty()) {
        prompts_.message(TITULO_APLICACAO, MSG_SEM_ENTIDADE, plat::Icon::None);
        return false;
    }
    return executa();
}

bool Cadastros::executa() {
    // Every progress field is reset first, so nothing from an earlier run stays on show.
    lstArqs.clear();
    progresso = progressoMax = progtotal = progtotalMax = 0;
    lblarqatu.clear();
    avisa();

    // Closing before opening forces a fresh read of the client row; it is closed again once the
    // exercise and CGC are taken.
    dm_.QrCliente.close();
    dm_.QrCliente.open();
    const std::string mexer = plat::apara(dm_.QrCliente.fieldByName("MEXER").asString());
    const std::string cgc = dm_.QrCliente.fieldByName("CGC").asString();
    dm_.QrCliente.close();

    // The folder key joins "DIR" and the exercise, e.g. "DIR2013"; the file name is appended as
    // is, so any separator comes from the stored folder.
    const std::string pasta = TRezereIni::LE(cgc, "DIR" + mexer);
    const std::string nome = NOME_ARQUIVO(editempresa, mexer, mesIndice);
    arquivo = pasta + nome;
    const std::string municipio = TRezereIni::CODIGO_SIAFI(TRezereIni::LE(cgc, "SIAFI_CODIGO"));
    // A blank municipality stops the run before any register is read.
    if (plat::apara(municipio).empty()) {
        prompts_.message("Atenção", MSG_SEM_SIAFI, plat::Icon::Warning);
        return false;
    }
    const std::string base = "REZERE_CADASTROSCONTABEIS_" + mexer + "_A";
    // An entity without a located row gives 0, which the descriptor then carries.
    const int entidade = RETORNA_ENTIDADE(Entidade);
    // mesIndice 4 gives "05" and 12 gives "13"; the REENVIO column is compared with this text.
    const std::string mes = (mesIndice < 9 ? "0" : "") + std::to_string(mesIndice + 1);
    // The old file stays until the new one is written whole (SALVA_XML).

    lblarqatu = nome;
    progressoMax = 1;
    progtotalMax = 11;
    avisa();

    // Any exception from here on, conversion or save, is handled by the one outer catch, so no
    // file is written unless every kind was read.
    try {
        Insere("Descritor");
        TXMLDocument doc;
        TXMLCadastrosContabeis_t* raiz = NewCadastrosContabeis(doc, base);
        // The descriptor entry is marked ready as soon as the root exists, before its fields are
        // set.
        lstArqs.back().estado = ESTADO_PRONTO;
        auto* d = raiz->Get_Descritor();
        d->Set_AnoExercicio(mexer);
        d->Set_TipoDocumento("CADASTROS-CONTABEIS");
        d->Set_Entidade(entidade);
        d->Set_Municipio(municipio);
        d->Set_DataCriacaoXML(plat::Date::today());
        progresso = 1;
        progtotal = 1;
        avisa();

        ClientDataSet& ds = dm_.CdsConjunto;
        // The entity's loaded registers, every kind as one load left them.
        const TLeituraConsistente vista;
        // Both objects live until the end of the try block, so every kind's query runs while they
        // exist.
        const TLeituraNaVista naVista(ds);
        for (size_t t = 0; t < TIPOS().size(); ++t) {
            // The set is closed before its command and parameters change, since they are used at
            // open.
            ds.close();
            ds.commandText = std::string("SELECT * FROM ") + TIPOS()[t].tabela +
                             " WHERE REENVIO = ? AND ENTIDADE_ZORV = ? ORDER BY CODIGO ASCENDING";
            // std::stoll throws on a non-numeric entity text; the outer catch then reports it like
            // any other failure.
            ds.params = {Value(mes), Value(std::stoll(Entidade))};
            ds.open();
            // Set before Insere, so the list entry shows this kind's row count and progresso
            // counts up to it.
            progressoMax = ds.recordCount();
            Insere(TIPOS()[t].elemento);
            for (ds.first(); !ds.eof(); ds.next()) {
                // The rows come in ascending CODIGO order, which is the order their elements take
                // in the file.
                preenche(int(t), raiz->Get_ListaCadastros(), Registro{ds, TIPOS()[t].elemento});
                ++progresso;
                avisa();
            }
            ds.close();
            ds.params.clear();
            lstArqs.back().estado = ESTADO_PRONTO;
            // progtotal rises twice per kind, once in Insere and once here, and std::min keeps it
            // at most progtotalMax.
            progtotal = std::min(progtotal + 1, progtotalMax);
            avisa();
        }

        try {
            plat::ProgressStep passo(espera_, "Salvando Arquivo...");
            // An unset folder would put the file wherever the program runs.
            if (plat::apara(pasta).empty()) throw std::runtime_error(MSG_SEM_PASTA);
            // Reached only when the folder is set; the document's lines go to SALVA_XML with the
            // full path.
            SALVA_XML(doc.XML(), arquivo, "");
        } catch (const std::exception& e) {
            // The text the user reads is made here, where an engine error's type is still known.
            throw FalhaGravacao(TEXTO_DO_ERRO(e));
        }
    } catch (const std::exception& e) {
        // A failure inside the loop can leave the set open with its parameters; both are cleared
        // so the next run starts clean.
        dm_.CdsConjunto.close();
        dm_.CdsConjunto.params.clear();
        // Only the entry being worked on is marked failed; earlier entries keep their ready state.
        if (!lstArqs.empty()) lstArqs.back().estado = ESTADO_FALHOU;
        avisa();
        // A save failure shows an extra warning before the error text; a reading failure shows the
        // error text alone.
        if (dynamic_cast<const FalhaGravacao*>(&e)) prompts_.message("Atenção", MSG_COLETOR, plat::Icon::Warning);
        prompts_.message("Atenção", TEXTO_DO_ERRO(e), plat::Icon::Warning);
        return false;
    }
    // Success shows two messages, the second naming the entity label whose user must send the
    // file.
    prompts_.message(TITULO_APLICACAO, MSG_SUCESSO, plat::Icon::None);
    prompts_.message(TITULO_APLICACAO, MSG_ENVIO(labelempresa), plat::Icon::None);
    return true;
}

}  // namespace reenvio_entidade
