/*
  The court's chart-of-accounts database (TCE_PCASP.FDB), shipped with the
  product family's table definitions (TABDEF). The module only reads it: the
  event-table version and the court's revenue codes and expense categories,
  one set per state (UF) and exercise year (ANO).

  Codes are held without points: revenue codes (CODRE) as eight or more
  digits, expense categories (CATEC) as category, group, modality, element
  and desdobro, eight digits (31901100). TIPO 'S' marks a code that may not
  be used in an entry.
*/

/* Version of the event tables (55 for the 2013 layout). */
CREATE TABLE VERSAO (
  NROVERSAO INTEGER NOT NULL
);

CREATE TABLE TABRECEITA (
  CODRE   VARCHAR(20) NOT NULL,
  UF      CHAR(2) NOT NULL,
  ANO     CHAR(4) NOT NULL,
  NOME    VARCHAR(150),
  TIPO    CHAR(1),
  UTILIZA CHAR(1) DEFAULT 'S',
  CONSTRAINT PK_TABRECEITA PRIMARY KEY (UF, ANO, CODRE)
);

CREATE TABLE TABCATEC (
  CATEC VARCHAR(12) NOT NULL,
  UF    CHAR(2) NOT NULL,
  ANO   CHAR(4) NOT NULL,
  NOME  VARCHAR(150),
  TIPO  CHAR(1),
  CONSTRAINT PK_TABCATEC PRIMARY KEY (UF, ANO, CATEC)
);
