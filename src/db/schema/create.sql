/*
  Tamorin - the tables of an empty database, generators, indexes, the common
  exception and the procedures the program only calls.

  The program creates the database itself (WIN1250, PXW_HUNDC, dialect 3),
  so every VARCHAR below simply takes that default character set and
  collation: Hungarian names then sort the way the users expect.

  There are deliberately no foreign keys: old databases are full of rows
  that point at deleted (ELO = 0) or long-gone records, and the program
  checks references itself.  ELO = 1 marks a live row, ELO = 0 a logically
  deleted one: nothing is ever physically removed by the user interface.
  UDATUM / UJUZER record when and by whom a row was last written.
*/

/* ---------------------------------------------------------------------
   Master data
   --------------------------------------------------------------------- */

CREATE TABLE CEG (
  ID        INTEGER NOT NULL,
  NEV       VARCHAR(60),
  VAROS_ID  INTEGER,
  UTCA      VARCHAR(60),
  ADOSZAM   VARCHAR(30),
  UDATUM    TIMESTAMP,
  UJUZER    INTEGER,
  ELO       SMALLINT,
  USELAST   SMALLINT,
  CONSTRAINT PK_CEG PRIMARY KEY (ID)
);

/* The cashiers are also the users of the program: JUZER and the password's salted
   Argon2id hash PASS_HASH are the login. PASS (the password as typed, kept by older
   program versions) stays NULL. */
CREATE TABLE PENZTAROS (
  ID         INTEGER NOT NULL,
  NEV        VARCHAR(60),
  JUZER      VARCHAR(20),
  PASS       VARCHAR(20),
  TEL        VARCHAR(60),
  FAX        VARCHAR(60),
  ID_CEG     SMALLINT,
  UDATUM     TIMESTAMP,
  UJUZER     INTEGER,
  ELO        SMALLINT,
  FELADOKOD  VARCHAR(2),
  PASS_HASH  VARCHAR(128),
  CONSTRAINT PK_PENZTAROS PRIMARY KEY (ID)
);

/* One settings row per installation. It has no key of its own because the
   program always reads the first (and only) row. */
CREATE TABLE PRG_SET (
  ID           INTEGER,
  DEF_PENZTAR  INTEGER,
  DEF_BIZTOMB  INTEGER,
  DEF_PRINTER  SMALLINT,
  BIZ_PREVIEW  SMALLINT,
  DEF_PLD      SMALLINT,
  NEGATIV      SMALLINT DEFAULT 0
);

CREATE TABLE PENZTAR (
  ID            INTEGER NOT NULL,
  CEG_ID        INTEGER,
  BANK_ID       INTEGER,
  ID_DEVIZA     INTEGER,
  NEV           VARCHAR(60),
  MGJ           BLOB SUB_TYPE TEXT,
  ELO           SMALLINT,
  UDATUM        TIMESTAMP,
  UJUZER        INTEGER,
  FOKONYVISZAM  VARCHAR(10),
  CONSTRAINT PK_PENZTAR PRIMARY KEY (ID)
);

/* Opening balance of a cash desk for a year.  EV is text because that is
   how the year has always been stored. The earliest year is found by
   ordering it as text, which is right for four-digit years. */
CREATE TABLE NYITO (
  EV          VARCHAR(8) NOT NULL,
  ID_PENZTAR  INTEGER NOT NULL,
  NYITO       NUMERIC(18,2),
  CONSTRAINT PK_NYITO PRIMARY KEY (EV, ID_PENZTAR)
);

/* A voucher pad: its own numbering (ELOTAG/SORSZAM/UTOTAG), direction
   (1 = income, -1 = expense) and the cash desk it belongs to. */
CREATE TABLE BIZONYLAT_TOMB (
  ID                  INTEGER NOT NULL,
  CEG_ID              INTEGER,
  PENZTAR_ID          INTEGER,
  ID_BIZONYLAT_FAJTA  INTEGER,
  ID_DEVIZA           INTEGER,
  ID_BIZ_FAJTA        INTEGER,
  ELOTAG              VARCHAR(8),
  UTOTAG              VARCHAR(8),
  SORSZAM             INTEGER,
  KEZDOSZORSZAM       INTEGER,
  ELO                 SMALLINT,
  UTOLSOKIADAS        TIMESTAMP,
  MGJ                 BLOB SUB_TYPE TEXT,
  BIZONYLAT_IRANYA    SMALLINT,
  NEV                 VARCHAR(60),
  UDATUM              TIMESTAMP,
  UJUZER              INTEGER,
  ID_AFA              INTEGER,
  FOKONYVISZAM        VARCHAR(10),
  CONSTRAINT PK_BIZONYLAT_TOMB PRIMARY KEY (ID)
);

/* ---------------------------------------------------------------------
   Vouchers
   --------------------------------------------------------------------- */

/* BIZONYLAT_IRANYA is copied from the pad when the voucher is written, so
   a voucher keeps its sign even if the pad is later edited. */
CREATE TABLE BIZONYLAT (
  ID                 INTEGER NOT NULL,
  PENZTAROS_ID       INTEGER,
  ID_BIZONYLAT_TOMB  INTEGER,
  ID_BEFIZETO        INTEGER,
  ID_PARTNER         INTEGER,
  DATUM              TIMESTAMP,
  NYOMTATVA          SMALLINT,
  UDATUM             TIMESTAMP,
  UJUZER             INTEGER,
  BIZONYLATSZAM      VARCHAR(50),
  NETTO              NUMERIC(18,2),
  AFA                NUMERIC(18,2),
  BIZSZAM            INTEGER,
  ELO                SMALLINT,
  LEZART             SMALLINT DEFAULT 0,
  FELVEVEDAT         TIMESTAMP,
  CEG_ID             INTEGER,
  BRUTTO             NUMERIC(18,2),
  BIZONYLAT_IRANYA   SMALLINT,
  CONSTRAINT PK_BIZONYLAT PRIMARY KEY (ID)
);

/* JOGCIIM_FOKONYV really is spelt with a double I: existing databases and
   exports use that name, so it stays. */
CREATE TABLE BIZONYLAT_TETEL (
  ID               INTEGER NOT NULL,
  JOGCIM_ID        INTEGER,
  AFA_ID           INTEGER,
  BIZONYLAT_ID     INTEGER,
  BRUTTO           NUMERIC(18,2),
  NETTO            NUMERIC(18,2),
  AFA              NUMERIC(18,2),
  JOGCIM_NEV       VARCHAR(60),
  JOGCIIM_FOKONYV  VARCHAR(10),
  UDATUM           TIMESTAMP,
  UJUZER           INTEGER,
  ELO              SMALLINT,
  SZAMLASZAM       VARCHAR(50),
  KTGHELY          VARCHAR(50),
  CONSTRAINT PK_BIZONYLAT_TETEL PRIMARY KEY (ID)
);

CREATE TABLE JOGCIM (
  ID            INTEGER NOT NULL,
  NEV           VARCHAR(60),
  FOKONYVISZAM  VARCHAR(10),
  UDATUM        TIMESTAMP,
  UJUZER        INTEGER,
  ID_CEG        INTEGER,
  ELO           SMALLINT,
  ID_AFA        INTEGER,
  CONSTRAINT PK_JOGCIM PRIMARY KEY (ID)
);

CREATE TABLE AFA (
  ID      INTEGER NOT NULL,
  NEV     VARCHAR(50),
  AFASZ   SMALLINT,
  ELO     SMALLINT,
  UDATUM  TIMESTAMP,
  UJUZER  INTEGER,
  AFAKOD  VARCHAR(50),
  CONSTRAINT PK_AFA PRIMARY KEY (ID)
);

/* ---------------------------------------------------------------------
   Partners and addresses
   --------------------------------------------------------------------- */

/* The _LEV columns hold the mailing address when it differs from the
   registered one. */
CREATE TABLE PARTNER (
  ID             INTEGER NOT NULL,
  NEV            VARCHAR(60),
  ID_VAROS       INTEGER,
  UTCA           VARCHAR(60),
  ID_ORSZAG      INTEGER,
  ID_VAROS_LEV   INTEGER,
  ID_ORSZAG_LEV  INTEGER,
  UTCA_LEV       VARCHAR(60),
  ADO_SZLA       VARCHAR(30),
  BANK_SZLA      VARCHAR(30),
  MGJ            BLOB SUB_TYPE TEXT,
  CEG_ID         INTEGER,
  UDATUM         TIMESTAMP,
  UJUZER         INTEGER,
  ELO            SMALLINT,
  CONSTRAINT PK_PARTNER PRIMARY KEY (ID)
);

CREATE TABLE UGYINTEZO (
  ID            INTEGER NOT NULL,
  ID_PARTNER    INTEGER,
  NEV           VARCHAR(60),
  BEOSZTAS      VARCHAR(60),
  TELEFON       VARCHAR(50),
  FAX           VARCHAR(50),
  E_MAIL        VARCHAR(50),
  SZEM_IG_SZAM  VARCHAR(50),
  UDATUM        TIMESTAMP,
  UJUZER        INTEGER,
  ELO           SMALLINT,
  CONSTRAINT PK_UGYINTEZO PRIMARY KEY (ID)
);

CREATE TABLE VAROS (
  ID         INTEGER NOT NULL,
  IRSZ       VARCHAR(10),
  NEV        VARCHAR(60),
  ELO        SMALLINT,
  ORSZAG_ID  INTEGER,
  UDATUM     TIMESTAMP,
  UJUZER     INTEGER,
  CONSTRAINT PK_VAROS PRIMARY KEY (ID)
);

CREATE TABLE ORSZAG (
  ID      INTEGER NOT NULL,
  CODE    VARCHAR(2),
  NEV     VARCHAR(100),
  ELO     SMALLINT,
  UDATUM  TIMESTAMP,
  UJUZER  INTEGER,
  CONSTRAINT PK_ORSZAG PRIMARY KEY (ID)
);

/* ---------------------------------------------------------------------
   Currencies, denominations, banks
   --------------------------------------------------------------------- */

CREATE TABLE DEVIZA (
  ID      INTEGER NOT NULL,
  NEV     VARCHAR(50),
  KOD     VARCHAR(5),
  ELO     SMALLINT,
  UDATUM  TIMESTAMP,
  UJUZER  INTEGER,
  CONSTRAINT PK_DEVIZA PRIMARY KEY (ID)
);

/* FAJTA: 1 = coin, 2 = banknote. */
CREATE TABLE CIMLETEK (
  ID         INTEGER NOT NULL,
  ID_DEVIZA  INTEGER,
  CIMLET     DOUBLE PRECISION,
  FAJTA      SMALLINT,
  ELO        SMALLINT,
  UDATUM     TIMESTAMP,
  UJUZER     INTEGER,
  CONSTRAINT PK_CIMLETEK PRIMARY KEY (ID)
);

/* Banks are never deleted, only edited, hence no ELO column. */
CREATE TABLE BANK (
  ID          INTEGER NOT NULL,
  NEV         VARCHAR(60),
  BANKSZAMLA  VARCHAR(30),
  UDATUM      TIMESTAMP,
  UJUZER      INTEGER,
  ID_CEG      INTEGER,
  CONSTRAINT PK_BANK PRIMARY KEY (ID)
);

/* ---------------------------------------------------------------------
   Closings and bookkeeping of the database itself
   --------------------------------------------------------------------- */

/* One row per pad per closing run (see PROC_ZARAS).  DATUM is the moment
   the closing ran; LEZARVA_NAP the day it closed the books up to (midnight),
   so max(LEZARVA_NAP) of a company is the day on or before which no voucher
   may be recorded or changed any more. */
CREATE TABLE ZARAS (
  ID                 INTEGER NOT NULL,
  PENZTAROS_ID       INTEGER,
  DATUM              TIMESTAMP,
  BIZONYLAT_TOMB_ID  INTEGER,
  DEVIZA_ID          INTEGER,
  CEG_ID             INTEGER,
  UJUZER             INTEGER,
  UDATUM             TIMESTAMP,
  PENZTAR_ID         INTEGER,
  LEZARVA_NAP        TIMESTAMP,
  CONSTRAINT PK_ZARAS PRIMARY KEY (ID)
);

/* Which version of each stored procedure the database holds, so that the
   start-up upgrade knows what to (re)install.  PROCEDURE is a reserved
   word and must always be written double-quoted. */
CREATE TABLE PROCEDURES (
  "PROCEDURE"  VARCHAR(31),
  VERSION      INTEGER
);

/* ---------------------------------------------------------------------
   Generators (one per table with a surrogate key)
   --------------------------------------------------------------------- */

CREATE GENERATOR GEN_AFA;
CREATE GENERATOR GEN_BANK;
CREATE GENERATOR GEN_BIZONYLAT;
CREATE GENERATOR GEN_BIZONYLAT_TETEL;
CREATE GENERATOR GEN_BIZONYLAT_TOMB;
CREATE GENERATOR GEN_CEG;
CREATE GENERATOR GEN_CIMLETEK;
CREATE GENERATOR GEN_DEVIZA;
CREATE GENERATOR GEN_JOGCIM;
CREATE GENERATOR GEN_ORSZAG;
CREATE GENERATOR GEN_PARTNER;
CREATE GENERATOR GEN_PENZTAR;
CREATE GENERATOR GEN_PENZTAROS;
CREATE GENERATOR GEN_VAROS;
CREATE GENERATOR GEN_ZARAS;
CREATE GENERATOR GEN_UGYINTEZO;

/* ---------------------------------------------------------------------
   Indexes

   Only the access paths the program really uses.  The voucher list and the
   balance walk a pad by date, numbering walks a pad by serial number.
   There is on purpose no index that starts with BIZONYLAT.DATUM or
   BIZONYLAT.CEG_ID: every query reaches vouchers through their pad, and a
   date-first index would only tempt the optimizer into scanning the whole
   history of the company.  The descending indexes for the latest date of a
   pad come from the start-up upgrade, which every new database runs too.
   --------------------------------------------------------------------- */

CREATE INDEX IX_BIZONYLAT_TOMB_DATUM ON BIZONYLAT (ID_BIZONYLAT_TOMB, DATUM);
CREATE INDEX IX_BIZONYLAT_TOMB_BIZSZAM ON BIZONYLAT (ID_BIZONYLAT_TOMB, BIZSZAM);
CREATE INDEX IX_BIZONYLAT_TETEL_BIZONYLAT ON BIZONYLAT_TETEL (BIZONYLAT_ID);
CREATE INDEX IX_BIZONYLAT_TOMB_PENZTAR ON BIZONYLAT_TOMB (PENZTAR_ID);
CREATE INDEX IX_NYITO_PENZTAR ON NYITO (ID_PENZTAR);
CREATE INDEX IX_CIMLETEK_DEVIZA ON CIMLETEK (ID_DEVIZA);
CREATE INDEX IX_ZARAS_CEG_DATUM ON ZARAS (CEG_ID, DATUM);
CREATE INDEX IX_UGYINTEZO_PARTNER ON UGYINTEZO (ID_PARTNER);

/* ---------------------------------------------------------------------
   The one exception of the program.  Procedures raise it with their own
   Hungarian text, which the program shows to the user as it is.
   --------------------------------------------------------------------- */

CREATE EXCEPTION E_TAMORIN 'Tamorin hiba';

/* ---------------------------------------------------------------------
   Procedures
   --------------------------------------------------------------------- */

SET TERM ^ ;

/* Splits a signed amount into an income and an expense column for the
   cash book listings. Both columns are always numbers, never null, so the
   report can add them up without further checks. */
CREATE OR ALTER PROCEDURE PROC_BEV_KIAD (
  OSSZEG NUMERIC(18,2),
  IRANY INTEGER)
RETURNS (
  BEVETEL NUMERIC(18,2),
  KIADAS NUMERIC(18,2))
AS
BEGIN
  BEVETEL = 0;
  KIADAS = 0;
  IF (IRANY = 1) THEN
    BEVETEL = COALESCE(OSSZEG, 0);
  ELSE IF (IRANY = -1) THEN
    KIADAS = COALESCE(OSSZEG, 0);
  SUSPEND;
END
^

/* PROC_GETJOGCIMEK comes from proc_getjogcimek.sql, installed by the start-up
   upgrade (which every new database runs too), so older databases get its
   current body as well. */

/* How many of each coin and note make up an amount (for the cash count
   sheet).  Greedy from the largest live denomination of the currency.
   Everything is done in whole hundredths with BIGINT arithmetic: the
   denominations are stored as DOUBLE PRECISION, and with floating point
   division a 0.01 coin could come out one piece short. */
CREATE OR ALTER PROCEDURE PROC_CIMLETEZ (
  OSSZEG NUMERIC(18,2),
  DEVIZA INTEGER)
RETURNS (
  CIMLET DOUBLE PRECISION,
  DB INTEGER,
  ERTEK NUMERIC(18,2),
  MARADEK NUMERIC(18,2))
AS
  DECLARE VARIABLE C DOUBLE PRECISION;
  DECLARE VARIABLE CIMLET_FILLER BIGINT;
  DECLARE VARIABLE MARAD BIGINT;
  DECLARE VARIABLE DARAB BIGINT;
BEGIN
  IF (OSSZEG IS NULL OR OSSZEG <= 0) THEN
    EXIT;
  /* OSSZEG has exactly two decimals, so this product is a whole number. */
  MARAD = CAST(OSSZEG * 100 AS BIGINT);

  FOR SELECT CIMLET
        FROM CIMLETEK
       WHERE ID_DEVIZA = :DEVIZA
         AND ELO = 1
         AND CIMLET > 0
       ORDER BY CIMLET DESC
      INTO :C
  DO
  BEGIN
    IF (MARAD <= 0) THEN
      LEAVE;
    /* The denomination in hundredths, rounded so that 0.1 stored as
       0.09999... still counts as 10. */
    CIMLET_FILLER = CAST(ROUND(C * 100, 0) AS BIGINT);
    IF (CIMLET_FILLER > 0 AND MARAD >= CIMLET_FILLER) THEN
    BEGIN
      DARAB = MARAD / CIMLET_FILLER;
      MARAD = MARAD - DARAB * CIMLET_FILLER;
      CIMLET = C;
      DB = DARAB;
      /* Multiplying by 0.01 keeps the scale at two decimals, dividing
         by 100 would be an integer division in dialect 3. */
      ERTEK = DARAB * CIMLET_FILLER * 0.01;
      MARADEK = MARAD * 0.01;
      SUSPEND;
    END
  END
END
^

/* Deletes a voucher and closes the gap it leaves in the numbering of its pad,
   because the tax rules want the serial numbers of a pad without holes.
   Returns the vouchers whose number changed so that the program can
   tell the user which printed vouchers have to be reprinted.

   All checks come first, so a refusal changes nothing.  The changes are
   plain UPDATEs on purpose: an UPDATE locks the row, so if two
   workstations delete the same voucher at the same moment the second one
   gets a conflict instead of shifting the numbers down a second time.
   The SORSZAM counter of the pad is left to the caller. */
CREATE OR ALTER PROCEDURE PROC_DEC_NR (
  BID INTEGER)
RETURNS (
  ID INTEGER,
  DATUM TIMESTAMP,
  OLDNR VARCHAR(50),
  NEWNR VARCHAR(50))
AS
  DECLARE VARIABLE TOMB INTEGER;
  DECLARE VARIABLE SZAM INTEGER;
  DECLARE VARIABLE V_ELO SMALLINT;
  DECLARE VARIABLE V_LEZART SMALLINT;
  DECLARE VARIABLE VAN INTEGER;
  DECLARE VARIABLE ELOTAG VARCHAR(8);
  DECLARE VARIABLE UTOTAG VARCHAR(8);
  DECLARE VARIABLE UJSZAM INTEGER;
  DECLARE VARIABLE SORSZ VARCHAR(20);
BEGIN
  VAN = 0;
  SELECT 1, B.ID_BIZONYLAT_TOMB, B.BIZSZAM, B.ELO, B.LEZART
    FROM BIZONYLAT B
   WHERE B.ID = :BID
    INTO :VAN, :TOMB, :SZAM, :V_ELO, :V_LEZART;

  IF (VAN = 0 OR V_ELO IS NOT DISTINCT FROM 0) THEN
    EXCEPTION E_TAMORIN 'A bizonylat már törölve van!';
  IF (V_LEZART = 1) THEN
    EXCEPTION E_TAMORIN 'Lezárt bizonylat nem törölhető!';
  /* The number of a closed voucher has already been reported, shifting it
     down would change a closed period. */
  IF (EXISTS (
        SELECT 1
          FROM BIZONYLAT B
         WHERE B.ID_BIZONYLAT_TOMB = :TOMB
           AND B.BIZSZAM > :SZAM
           AND B.ELO = 1
           AND B.LEZART = 1)) THEN
    EXCEPTION E_TAMORIN 'A bizonylat után lezárt bizonylat következik, a sorszámok nem változtathatók!';

  /* The condition repeats the checks: if another workstation deleted or
     closed the voucher after we read it, nothing is updated and the user
     gets the same message as if it had been seen above.  The exception
     undoes everything this call has done. */
  UPDATE BIZONYLAT
     SET ELO = 0
   WHERE ID = :BID
     AND ELO IS DISTINCT FROM 0
     AND LEZART IS DISTINCT FROM 1;
  IF (ROW_COUNT = 0) THEN
    EXCEPTION E_TAMORIN 'A bizonylat már törölve van!';

  UPDATE BIZONYLAT_TETEL
     SET ELO = 0
   WHERE BIZONYLAT_ID = :BID
     AND ELO IS DISTINCT FROM 0;

  SELECT TRIM(COALESCE(T.ELOTAG, '')), TRIM(COALESCE(T.UTOTAG, ''))
    FROM BIZONYLAT_TOMB T
   WHERE T.ID = :TOMB
    INTO :ELOTAG, :UTOTAG;
  ELOTAG = COALESCE(ELOTAG, '');
  UTOTAG = COALESCE(UTOTAG, '');

  /* Decreasing the numbers in ascending order never collides with a
     number still waiting to be shifted. */
  FOR SELECT B.ID, B.DATUM, B.BIZSZAM, B.BIZONYLATSZAM
        FROM BIZONYLAT B
       WHERE B.ID_BIZONYLAT_TOMB = :TOMB
         AND B.BIZSZAM > :SZAM
         AND B.ELO = 1
       ORDER BY B.BIZSZAM
      INTO :ID, :DATUM, :UJSZAM, :OLDNR
  DO
  BEGIN
    UJSZAM = UJSZAM - 1;
    /* Nine digits with leading zeros. LPAD would cut a longer number to
       nine characters, so longer numbers are written as they are. */
    SORSZ = CAST(UJSZAM AS VARCHAR(20));
    IF (CHAR_LENGTH(SORSZ) < 9) THEN
      SORSZ = LPAD(SORSZ, 9, '0');
    NEWNR = ELOTAG || '/' || SORSZ || '/' || UTOTAG;

    UPDATE BIZONYLAT
       SET BIZSZAM = :UJSZAM,
           BIZONYLATSZAM = :NEWNR
     WHERE ID = :ID;
    SUSPEND;
  END
END
^

SET TERM ; ^
