/*
  Entity accounting database of one exercise (ZORV<year>.FDB).

  The product family owns this schema; the script builds the part of it that
  this module reads and writes, so that tests and the demo installation have a
  database of the right shape. Each section names the tables of one area; add
  columns and tables to the section they belong to.

  Conventions:
  - Default character set WIN1252 (set when the database is created).
  - Entity numbers (EMPRESA, UG, ENTIDADE_ZORV) are INTEGER; the module's SQL
    quotes them as text literals and the engine converts.
  - REZERE codes (CODREZERE) are INTEGER: they are read as integers, compared
    with quoted literals and set to 0 or null.
  - Amounts are NUMERIC(15,2); balances and aggregates NUMERIC(18,2).
  - Account codes (BALCO, N1..N7) are the digits without the mask's points
    (mask 9.9.9.99.99.99, nine digits: 111110100), held in VARCHAR so that a
    value reads back without padding.
  - CHAR only for codes that always fill their width: one-letter flags,
    PODER/ORGAO/UNIDADE (2), CODLO (6), VINGRUPO/VINCODIGO (3), months "01".."14"
    of the module's own tables (2), exercise years (4).

  Indexes assumed to exist in the product family's databases (the module's
  queries rely on them for speed):
  - CONDIA_TCE (UG, DATAE), (BALCO), (UG, BALCO, DATAE), (IE), and (CODLO)
    and (CDPODER, CDORGAO), which the lists of units and organs with journal
    entries probe once per unit or organ;
  - the EMPRESA columns of DESORC, DESDIS, DESCON, PPA_ACOES, RECDIS, RECORC;
  - DESDIS (CODLO), DESORC (CODLO), RECEIT (FICHA), DESPES (FICHA).
*/

/* ------------------------------------------------------------------------
   Structure version and generators
   ------------------------------------------------------------------------ */

CREATE TABLE VERSAO (
  NROSCRIPT INTEGER NOT NULL
);

CREATE SEQUENCE GEN_PCASP_LOG;
CREATE SEQUENCE GEN_ADP_CONCILIAMOV;

/* ------------------------------------------------------------------------
   Parameter row of the entity (one row)
   ------------------------------------------------------------------------ */

CREATE TABLE CADCLI (
  EMPRESA                   INTEGER,
  MEXER                     CHAR(4),
  CLNT1                     VARCHAR(60),
  CGC                       VARCHAR(18),
  ENDERE                    VARCHAR(60),
  CIDADE                    VARCHAR(40),
  EST                       CHAR(2),
  CEP                       VARCHAR(9),
  CICLO_PPA                 INTEGER,
  TRAVA                     DATE,
  TRAVADIARIO               DATE,
  BLOQBANCO                 CHAR(1),
  BLOQNOME                  VARCHAR(30),
  BLOQMSG                   VARCHAR(200),
  PREF_REZERE               INTEGER,
  VINC_REZERE               CHAR(1),
  VINC_PREVRECORC_REZERE    CHAR(1),
  VINC_CRODES_REZERE        CHAR(1),
  ADP_TIPOBALANC            CHAR(1),
  INDICADOR_REZERE          CHAR(1),
  ANULAREPNUM               CHAR(1),
  CARREGA_XML               CHAR(1),
  CONTATCE                  CHAR(1),
  CONSIDERA_ANOANT          CHAR(1),
  CONVERSAO_DIARIO          CHAR(1),
  CONVERSAO_DIARIO_CONJUNTO CHAR(1),
  SEMXML                    CHAR(1),
  TRANSP_WEB                CHAR(1)
);

/* ------------------------------------------------------------------------
   Entities, budget organs and units
   ------------------------------------------------------------------------ */

CREATE TABLE TABEMPRESA (
  EMPRESA     INTEGER NOT NULL,
  NOME        VARCHAR(100),
  CGC         VARCHAR(18),
  TIPO        SMALLINT,
  CODREZERE   INTEGER,
  GERA_REZERE CHAR(1),
  DATA_EXT    DATE,
  CONSTRAINT PK_TABEMPRESA PRIMARY KEY (EMPRESA)
);

CREATE TABLE TABORGAO (
  PODER     CHAR(2) NOT NULL,
  ORGAO     CHAR(2) NOT NULL,
  NOME      VARCHAR(100),
  CODREZERE INTEGER,
  CONSTRAINT PK_TABORGAO PRIMARY KEY (PODER, ORGAO)
);

CREATE TABLE TABUNIDADE (
  PODER     CHAR(2) NOT NULL,
  ORGAO     CHAR(2) NOT NULL,
  UNIDADE   CHAR(2) NOT NULL,
  CODLO     CHAR(6) NOT NULL,
  NOME      VARCHAR(100),
  CODREZERE INTEGER,
  CONSTRAINT PK_TABUNIDADE PRIMARY KEY (PODER, ORGAO, UNIDADE)
);
CREATE UNIQUE INDEX UNQ_TABUNIDADE_CODLO ON TABUNIDADE (CODLO);

/* ------------------------------------------------------------------------
   Court's chart of accounts and the journal sent to the court
   ------------------------------------------------------------------------ */

CREATE TABLE CONPLA_TCE (
  BALCO                   VARCHAR(18) NOT NULL,
  TITCO                   VARCHAR(90),
  D_C                     CHAR(1),
  CREDIT                  NUMERIC(18,2),
  DEBIT                   NUMERIC(18,2),
  SALDO                   NUMERIC(18,2),
  TIPO                    CHAR(1),
  GRUPO                   CHAR(1),
  ESPECIFIC               VARCHAR(50),
  FUNCAO                  BLOB SUB_TYPE TEXT,
  IDENTIFICADOR_SUP_FINAN CHAR(1),
  N1                      VARCHAR(18),
  N2                      VARCHAR(18),
  N3                      VARCHAR(18),
  N4                      VARCHAR(18),
  N5                      VARCHAR(18),
  N6                      VARCHAR(18),
  N7                      VARCHAR(18),
  CONSTRAINT PK_CONPLA_TCE PRIMARY KEY (BALCO)
);

/* IE: 1 opening balances, 2 budget opening, 4 monthly routine, 10 entries
   independent of execution (all below 32 are ordinary), 32 and 33 the
   partial closing, 34 the final closing. */
CREATE TABLE CONDIA_TCE (
  UG              INTEGER NOT NULL,
  BALCO           VARCHAR(18) NOT NULL,
  DATAE           DATE NOT NULL,
  IE              SMALLINT NOT NULL,
  DEBIT           NUMERIC(15,2) DEFAULT 0,
  CREDI           NUMERIC(15,2) DEFAULT 0,
  EVENTO          INTEGER,
  GRUPO           INTEGER,
  SEQUENCIA       INTEGER,
  DISCRI          VARCHAR(250),
  ISF             CHAR(1),
  CDPODER         CHAR(2),
  CDORGAO         CHAR(2),
  CODLO           CHAR(6),
  UO              INTEGER,
  UE              INTEGER,
  CDFUNCAO        VARCHAR(2),
  CDSUBFUNCAO     VARCHAR(3),
  CDPROGRAMA      VARCHAR(4),
  CDPROJATIV      VARCHAR(4),
  CDCATEC         VARCHAR(15),
  GRUPO_DES       VARCHAR(2),
  FONGRUPO        VARCHAR(3),
  VINGRUPO        CHAR(3),
  VINCODIGO       CHAR(3),
  CODRE           VARCHAR(20),
  MES             VARCHAR(2),
  PKEMP           INTEGER,
  CODIF           INTEGER,
  CONTA           VARCHAR(12),
  BANCO           VARCHAR(3),
  AGENCIA         VARCHAR(7),
  DVAGENCIA       VARCHAR(1),
  CONTA_XML       VARCHAR(20),
  DVCONTA_XML     VARCHAR(1),
  FORN_TIPO       VARCHAR(2),
  FORN_IDENT      VARCHAR(20),
  NDOC            VARCHAR(20),
  ANO_DOC         VARCHAR(4),
  TPEM_NDOC       VARCHAR(2),
  LICIT           VARCHAR(5),
  NUMLIC          VARCHAR(20),
  REGIMEDESPESA   VARCHAR(2),
  DATA_XML        DATE,
  AD_PERIODO      VARCHAR(10),
  CONTRATO        INTEGER,
  NUMCONTRATO     VARCHAR(20),
  ANO_CONTRATO    VARCHAR(4),
  NUMCONV         VARCHAR(20),
  ANO_CONV        VARCHAR(4),
  PROCESSO        VARCHAR(20),
  ORGAOCONCESSOR  VARCHAR(10),
  ORGAORECEBEDOR  VARCHAR(10),
  CODCONTRIBUICAO VARCHAR(10)
);
CREATE INDEX IDX_CONDIA_TCE_UG_DATAE ON CONDIA_TCE (UG, DATAE);
CREATE INDEX IDX_CONDIA_TCE_BALCO ON CONDIA_TCE (BALCO);
CREATE INDEX IDX_CONDIA_TCE_UG_BALCO_DATAE ON CONDIA_TCE (UG, BALCO, DATAE);
CREATE INDEX IDX_CONDIA_TCE_IE ON CONDIA_TCE (IE);
/* Assumed as the others: without them the unit and organ lists scan the
   whole journal for every unit or organ. */
CREATE INDEX IDX_CONDIA_TCE_CODLO ON CONDIA_TCE (CODLO);
CREATE INDEX IDX_CONDIA_TCE_PODER_ORGAO ON CONDIA_TCE (CDPODER, CDORGAO);

/* ------------------------------------------------------------------------
   Classifications: application codes, sources, expense categories, revenue
   ------------------------------------------------------------------------ */

CREATE TABLE VINGRUPO (
  VINGRUPO     CHAR(3) NOT NULL,
  VINGRUPONOME VARCHAR(100),
  CONSTRAINT PK_VINGRUPO PRIMARY KEY (VINGRUPO)
);

CREATE TABLE VINCODIGO (
  VINGRUPO      CHAR(3) NOT NULL,
  VINCODIGO     CHAR(3) NOT NULL,
  VINCODIGONOME VARCHAR(100),
  REENVIO       VARCHAR(2),
  TIPOREENVIO   VARCHAR(1),
  CONSTRAINT PK_VINCODIGO PRIMARY KEY (VINGRUPO, VINCODIGO)
);

CREATE TABLE FONGRUPO (
  FONGRUPO     VARCHAR(3) NOT NULL,
  FONGRUPONOME VARCHAR(100),
  CONSTRAINT PK_FONGRUPO PRIMARY KEY (FONGRUPO)
);

/* CATEC is the dotted key "C.G.MM.EE.DD", kept by the trigger below: the
   module writes the five parts and reads CATEC. */
CREATE TABLE TABCATEC (
  CATEGORIA  CHAR(1) NOT NULL,
  GRUPO      CHAR(1) NOT NULL,
  MODALIDADE CHAR(2) NOT NULL,
  ELEMENTO   CHAR(2) NOT NULL,
  DESDOBRO   CHAR(2) NOT NULL,
  CATEC      VARCHAR(12),
  NOME       VARCHAR(60) NOT NULL,
  CONSTRAINT PK_TABCATEC PRIMARY KEY (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO)
);
CREATE INDEX IDX_TABCATEC_CATEC ON TABCATEC (CATEC);

CREATE TABLE TABELEMENTO (
  ELEMENTO CHAR(2) NOT NULL,
  NOME     VARCHAR(100),
  CONSTRAINT PK_TABELEMENTO PRIMARY KEY (ELEMENTO)
);

/* Revenue codes of the entity's plan. */
CREATE TABLE RECTAB (
  CODRE VARCHAR(20) NOT NULL,
  NOMRE VARCHAR(100),
  NIVEL SMALLINT,
  CONSTRAINT PK_RECTAB PRIMARY KEY (CODRE)
);

/* ------------------------------------------------------------------------
   Budget: expenditure lines, appropriations, changes, commitments, revenue
   ------------------------------------------------------------------------ */

CREATE TABLE TABPROGRAMA (
  PROGRAMA VARCHAR(4) NOT NULL,
  NOME     VARCHAR(100),
  TIPO     VARCHAR(1),
  CONSTRAINT PK_TABPROGRAMA PRIMARY KEY (PROGRAMA)
);

CREATE TABLE TABPROJATIV (
  PROJATIV VARCHAR(4) NOT NULL,
  NOME     VARCHAR(100),
  CONSTRAINT PK_TABPROJATIV PRIMARY KEY (PROJATIV)
);

/* Expenditure budget by unit and classification. */
CREATE TABLE DESORC (
  CODIGO     INTEGER NOT NULL,
  EMPRESA    INTEGER NOT NULL,
  PODER      CHAR(2),
  ORGAO      CHAR(2),
  UNIDADE    CHAR(2),
  CODLO      CHAR(6),
  FUNCAO     VARCHAR(2),
  SUBFUNCAO  VARCHAR(3),
  PROGRAMA   VARCHAR(4),
  PROJATIV   VARCHAR(4),
  CATEGORIA  CHAR(1),
  GRUPO      CHAR(1),
  MODALIDADE CHAR(2),
  ELEMENTO   CHAR(2),
  DESDOBRO   CHAR(2),
  FONGRUPO   VARCHAR(3),
  VINGRUPO   CHAR(3),
  VINCODIGO  CHAR(3),
  VALOR      NUMERIC(15,2),
  CONSTRAINT PK_DESORC PRIMARY KEY (CODIGO)
);
CREATE INDEX IDX_DESORC_EMPRESA ON DESORC (EMPRESA);
CREATE INDEX IDX_DESORC_CODLO ON DESORC (CODLO);

/* Budget lines (fichas de despesa); EXTRA 'S' marks extra-budgetary lines. */
CREATE TABLE DESDIS (
  FICHA      INTEGER NOT NULL,
  EMPRESA    INTEGER NOT NULL,
  PODER      CHAR(2),
  ORGAO      CHAR(2),
  UNIDADE    CHAR(2),
  CODLO      CHAR(6),
  FUNCAO     VARCHAR(2),
  SUBFUNCAO  VARCHAR(3),
  PROGRAMA   VARCHAR(4),
  PROJATIV   VARCHAR(4),
  CFPRO      VARCHAR(21),
  CATEC      VARCHAR(12),
  DESDOBRO   CHAR(2),
  BALCO      VARCHAR(18),
  FONGRUPO   VARCHAR(3),
  VINGRUPO   CHAR(3),
  VINCODIGO  CHAR(3),
  DOTAC      NUMERIC(15,2) DEFAULT 0,
  CREDITO    NUMERIC(15,2) DEFAULT 0,
  EXTRA      CHAR(1) DEFAULT 'N',
  CONSTRAINT PK_DESDIS PRIMARY KEY (FICHA)
);
CREATE INDEX IDX_DESDIS_EMPRESA ON DESDIS (EMPRESA);
CREATE INDEX IDX_DESDIS_CODLO ON DESDIS (CODLO);

/* Budget changes of the expenditure lines (supplements, reductions). */
CREATE TABLE DESALD (
  NLANC   INTEGER NOT NULL,
  FICHA   INTEGER NOT NULL,
  DECRETO VARCHAR(20),
  IE      SMALLINT,
  VALOR   NUMERIC(15,2),
  DTLAN   DATE,
  CONSTRAINT PK_DESALD PRIMARY KEY (NLANC)
);
CREATE INDEX IDX_DESALD_FICHA ON DESALD (FICHA);

/* Commitments (empenhos). */
CREATE TABLE DESPES (
  PKEMP         INTEGER NOT NULL,
  PKEMPA        INTEGER,
  NEMPG         INTEGER,
  NEMPG_XML     VARCHAR(20),
  TPEM          VARCHAR(2),
  EMPRESA       INTEGER,
  DATAE         DATE,
  FICHA         INTEGER,
  CODIF         INTEGER,
  CATEC         VARCHAR(12),
  VINGRUPO      CHAR(3),
  VINCODIGO     CHAR(3),
  VADEM         NUMERIC(15,2) DEFAULT 0,
  ANULA         NUMERIC(15,2) DEFAULT 0,
  VAPAG         NUMERIC(15,2) DEFAULT 0,
  DESCO         NUMERIC(15,2) DEFAULT 0,
  DTPAG         DATE,
  SUBEM         SMALLINT,
  REFORCO       CHAR(1),
  CONTRATO      INTEGER,
  CONVENIO      INTEGER,
  LICIT         VARCHAR(40),
  PROC          VARCHAR(12),
  NUMPED        VARCHAR(8),
  PRODU         VARCHAR(250),
  HISTORICO     VARCHAR(255),
  PRESTOU_CONTA INTEGER,
  RESTOS        CHAR(1) DEFAULT 'N',
  REENVIO       VARCHAR(2),
  TIPOREENVIO   VARCHAR(1),
  CONSTRAINT PK_DESPES PRIMARY KEY (PKEMP)
);
CREATE INDEX IDX_DESPES_FICHA ON DESPES (FICHA);

/* Revenue budget lines (fichas de receita). */
CREATE TABLE RECDIS (
  FICHA     INTEGER NOT NULL,
  EMPRESA   INTEGER NOT NULL,
  CODRE     VARCHAR(20),
  NOME      VARCHAR(100),
  FONGRUPO  VARCHAR(3),
  VINGRUPO  CHAR(3),
  VINCODIGO CHAR(3),
  TOTOR     NUMERIC(15,2) DEFAULT 0,
  EXTRA     CHAR(1) DEFAULT 'N',
  CONSTRAINT PK_RECDIS PRIMARY KEY (FICHA)
);
CREATE INDEX IDX_RECDIS_EMPRESA ON RECDIS (EMPRESA);

/* Revenue forecast by code. */
CREATE TABLE RECORC (
  EMPRESA   INTEGER NOT NULL,
  CODRE     VARCHAR(20) NOT NULL,
  FONGRUPO  VARCHAR(3),
  VINGRUPO  CHAR(3),
  VINCODIGO CHAR(3),
  TOTOR     NUMERIC(15,2) DEFAULT 0
);
CREATE INDEX IDX_RECORC_EMPRESA ON RECORC (EMPRESA);

CREATE TABLE RECORC_DEDUCOES (
  CODRE_REF VARCHAR(13) NOT NULL,
  CODRE     VARCHAR(13) NOT NULL,
  VINGRUPO  CHAR(3) NOT NULL,
  VINCODIGO CHAR(3) NOT NULL,
  VALOR     NUMERIC(15,2)
);

/* Changes of the revenue forecast. */
CREATE TABLE RECALP (
  FICHA INTEGER NOT NULL,
  VALOR NUMERIC(15,2),
  DTLAN DATE
);
CREATE INDEX IDX_RECALP_FICHA ON RECALP (FICHA);

/* Revenue collected. */
CREATE TABLE RECEIT (
  FICHA    INTEGER NOT NULL,
  DTLAN    DATE,
  VAREC    NUMERIC(15,2) DEFAULT 0,
  CONVENIO INTEGER
);
CREATE INDEX IDX_RECEIT_FICHA ON RECEIT (FICHA);

/* Extra-budgetary accounts of each entity. */
CREATE TABLE EXTRA (
  EMPRESA   INTEGER NOT NULL,
  BALCO_TCE VARCHAR(18) NOT NULL,
  NOME      VARCHAR(100)
);
CREATE INDEX IDX_EXTRA_BALCO_TCE ON EXTRA (BALCO_TCE, EMPRESA);

/* Actions of the multi-year plan. */
CREATE TABLE PPA_ACOES (
  CODIGO   INTEGER NOT NULL,
  EMPRESA  INTEGER NOT NULL,
  PODER    CHAR(2),
  ORGAO    CHAR(2),
  UNIDADE  CHAR(2),
  PROGRAMA VARCHAR(4),
  PROJATIV VARCHAR(4),
  NOME     VARCHAR(100),
  CONSTRAINT PK_PPA_ACOES PRIMARY KEY (CODIGO)
);
CREATE INDEX IDX_PPA_ACOES_EMPRESA ON PPA_ACOES (EMPRESA);

/* ------------------------------------------------------------------------
   Banks, bank accounts and suppliers
   ------------------------------------------------------------------------ */

CREATE TABLE BANCOS (
  BANCO VARCHAR(3) NOT NULL,
  NOME  VARCHAR(60),
  CONSTRAINT PK_BANCOS PRIMARY KEY (BANCO)
);

CREATE TABLE AGENCIA (
  BANCO       VARCHAR(3) NOT NULL,
  AGENCIA     VARCHAR(7) NOT NULL,
  DVAGENCIA   VARCHAR(1),
  NOMEAGENCIA VARCHAR(60),
  CONSTRAINT PK_AGENCIA PRIMARY KEY (BANCO, AGENCIA)
);

CREATE TABLE DESCON (
  CONTA          VARCHAR(12) NOT NULL,
  EMPRESA        INTEGER NOT NULL,
  NOME           VARCHAR(60),
  NOME_COMPLETO  VARCHAR(100),
  TIPO           VARCHAR(1),
  BALCO          VARCHAR(18),
  BALCO_TCE      VARCHAR(18),
  BANCO          VARCHAR(3),
  AGENCIA        VARCHAR(7),
  CONTAC         VARCHAR(20),
  RECUR          VARCHAR(5),
  CONTA_XML      VARCHAR(20),
  DV_CONTA_XML   VARCHAR(1),
  AGENCIA_XML    VARCHAR(7),
  DVAGENCIA_XML  VARCHAR(1),
  FONGRUPO       VARCHAR(3),
  VINGRUPO       CHAR(3),
  VINCODIGO      CHAR(3),
  DTLAN          DATE,
  DATA_ENCERRA   DATE,
  SALDOINICIAL   NUMERIC(15,2) DEFAULT 0,
  SALDOBANCO     NUMERIC(15,2) DEFAULT 0,
  TRAVA_CONCILIA DATE,
  REENVIO        VARCHAR(2),
  TIPOREENVIO    VARCHAR(1),
  CONSTRAINT PK_DESCON PRIMARY KEY (CONTA)
);
CREATE INDEX IDX_DESCON_EMPRESA ON DESCON (EMPRESA);

/* Suppliers (credores). */
CREATE TABLE DESFOR (
  CODIF        INTEGER NOT NULL,
  NOME         VARCHAR(100),
  INSMF        VARCHAR(20),
  CODTIP       VARCHAR(2),
  ENDER        VARCHAR(60),
  NUMERO       VARCHAR(10),
  COMPL        VARCHAR(30),
  BAIRRO       VARCHAR(40),
  CIDADE       VARCHAR(40),
  CEPCI        VARCHAR(9),
  UF           CHAR(2),
  DOC_TIPO_XML VARCHAR(2),
  DOC_XML      VARCHAR(20),
  REENVIO      VARCHAR(2),
  TIPOREENVIO  VARCHAR(1),
  CONSTRAINT PK_DESFOR PRIMARY KEY (CODIF)
);

/* ------------------------------------------------------------------------
   The module's own tables
   ------------------------------------------------------------------------ */

/* Log of the journal and XML generations of the product family. Writers
   pass SEQ 0 (or nothing) and leave DATA and HORA empty: the trigger below
   numbers and stamps the row. */
CREATE TABLE PCASP_LOG (
  SEQ        INTEGER NOT NULL,
  REF        CHAR(2) NOT NULL,
  VRS_EVENTO INTEGER,
  VRS_EXE    VARCHAR(15),
  USUARIO    VARCHAR(30),
  DATA       DATE,
  HORA       TIME,
  TIPO_LANC  VARCHAR(30),
  CONSTRAINT PK_PCASP_LOG PRIMARY KEY (SEQ)
);

/* Monthly balances of the trial balance. MES 1..12 the months, 13 and 14 the
   closings, 0 the opening day, -1 the previous exercise's closing. The
   calculation writes one row per (MES, UG, BALCO, ISF); rows loaded from
   other entities' files carry no ISF and one row per record of the file,
   which may name an account once per indicator, so there is no key. */
CREATE TABLE CONPLA_TCE_MES (
  MES           SMALLINT NOT NULL,
  UG            INTEGER NOT NULL,
  BALCO         VARCHAR(21) NOT NULL,
  ISF           CHAR(1),
  SALDO_INICIAL NUMERIC(18,2) DEFAULT 0,
  CREDI         NUMERIC(18,2) DEFAULT 0,
  DEBIT         NUMERIC(18,2) DEFAULT 0,
  SALDO_FINAL   NUMERIC(18,2) DEFAULT 0
);
CREATE INDEX IDX_CONPLA_TCE_MES ON CONPLA_TCE_MES (MES, UG, BALCO);

/* What was generated or loaded, per entity, month, exercise and kind
   (CADASTRO, CONTABIL, CORRENTE, CONCILIA). */
CREATE TABLE DESCRITOR (
  ENTIDADE_ZORV INTEGER NOT NULL,
  MES           CHAR(2) NOT NULL,
  EXERC         CHAR(4) NOT NULL,
  TIPO          VARCHAR(8) NOT NULL,
  CONSTRAINT PK_DESCRITOR PRIMARY KEY (ENTIDADE_ZORV, MES, EXERC, TIPO)
);

/* Bank accounts chosen for the reconciliation of a month: SIT 'S' chosen,
   'E' sent. */
CREATE TABLE DESCON_CONCILIA (
  CONTA VARCHAR(12) NOT NULL,
  MES   CHAR(2) NOT NULL,
  SIT   CHAR(1),
  CONSTRAINT PK_DESCON_CONCILIA PRIMARY KEY (CONTA, MES)
);

CREATE TABLE ADP_CONCILIA (
  CONTA_ZORV     VARCHAR(12) NOT NULL,
  EXERC          CHAR(4) NOT NULL,
  MES            CHAR(2) NOT NULL,
  BANCO          VARCHAR(3),
  CONTA_XML      VARCHAR(20),
  DV_CONTA_XML   VARCHAR(1),
  AGENCIA_XML    VARCHAR(7),
  DV_AGENCIA_XML VARCHAR(1),
  SALDO_BANCO    NUMERIC(18,2),
  SALDO_CONTABIL NUMERIC(18,2),
  CONSTRAINT PK_ADP_CONCILIA PRIMARY KEY (CONTA_ZORV, EXERC, MES)
);

/* Items appended with CODMOV 0 are numbered by the trigger below. */
CREATE TABLE ADP_CONCILIAMOV (
  CODMOV     INTEGER NOT NULL,
  CONTA_ZORV VARCHAR(12) NOT NULL,
  EXERC      CHAR(4) NOT NULL,
  MES        CHAR(2) NOT NULL,
  TIPO_TAG   INTEGER,
  HISTORICO  VARCHAR(255),
  DATA       DATE,
  VALOR      NUMERIC(18,2),
  CONSTRAINT PK_ADP_CONCILIAMOV PRIMARY KEY (CODMOV)
);
CREATE INDEX IDX_ADP_CONCILIAMOV_CONTA ON ADP_CONCILIAMOV (CONTA_ZORV, EXERC, MES);

/* The conta-corrente tables (ADP_CCR_*), the loaded register tables
   (ADP_CAD_*) and LEGIS_REZERE belong here as their subsystems add them. */

/* ------------------------------------------------------------------------
   Triggers
   ------------------------------------------------------------------------ */

SET TERM ^ ;

CREATE TRIGGER TABCATEC_BIU FOR TABCATEC
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  NEW.CATEC = NEW.CATEGORIA || '.' || NEW.GRUPO || '.' || NEW.MODALIDADE || '.' ||
              NEW.ELEMENTO || '.' || NEW.DESDOBRO;
END^

CREATE TRIGGER PCASP_LOG_BI FOR PCASP_LOG
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.SEQ IS NULL OR NEW.SEQ <= 0) THEN
    NEW.SEQ = NEXT VALUE FOR GEN_PCASP_LOG;
  IF (NEW.DATA IS NULL) THEN
    NEW.DATA = CURRENT_DATE;
  IF (NEW.HORA IS NULL) THEN
    NEW.HORA = CURRENT_TIME;
END^

CREATE TRIGGER ADP_CONCILIAMOV_BI FOR ADP_CONCILIAMOV
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.CODMOV IS NULL OR NEW.CODMOV <= 0) THEN
    NEW.CODMOV = NEXT VALUE FOR GEN_ADP_CONCILIAMOV;
END^

/* ------------------------------------------------------------------------
   Procedures
   ------------------------------------------------------------------------ */

/* Revenue of each revenue line collected between two dates: MES is the
   amount of the period (negative for refunds). */
CREATE PROCEDURE RECEITA_NIVEL (DATA_INICIAL DATE, DATA_FINAL DATE)
RETURNS (FICHA INTEGER, MES NUMERIC(18,2))
AS
BEGIN
  FOR SELECT R.FICHA, SUM(R.VAREC)
        FROM RECEIT R
       WHERE R.DTLAN BETWEEN :DATA_INICIAL AND :DATA_FINAL
       GROUP BY R.FICHA
        INTO :FICHA, :MES
  DO
    SUSPEND;
END^

SET TERM ; ^

/* ------------------------------------------------------------------------
   Structure number of this script (the module refuses databases below 3711)
   ------------------------------------------------------------------------ */

INSERT INTO VERSAO (NROSCRIPT) VALUES (3711);
