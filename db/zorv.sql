-- placeholder, replaced by the full schema
CREATE TABLE VERSAO (NROSCRIPT INTEGER, NROVERSAO INTEGER);
