/*
  Tamorin - running totals for the cash desk balance.

  The balance of a cash desk at a moment used to be computed by adding up
  every voucher of the company before that moment.  With up to a million
  vouchers, and the balance shown again after every voucher save, that
  became the slowest thing the program did.

  PENZTAR_MOZGAS holds the movements of each cash desk, company and day.
  The rows are written by triggers, so vouchers written by plain SQL, by
  an import or by an older version of the program are counted just the
  same.  A voucher save only ever INSERTS movement rows, it never updates
  a shared total row: two workstations saving into the same cash desk at
  the same time therefore never conflict with each other.

  The many small rows are folded into one row per key by
  PROC_MOZGAS_TOMORIT, which the program runs at start-up.
  OSSZEVONT = 0 marks a row written by a trigger and not yet folded,
  OSSZEVONT = 1 a folded (or backfilled) total.

  Each row keeps the income and the expense apart (BEVETEL, KIADAS; OSSZEG
  = BEVETEL - KIADAS), so that the check can compare both sides of every
  day with the vouchers: a lost income and a lost expense of the same
  amount on one day would cancel out in the net alone.

  The contribution of a voucher is BIZONYLAT_IRANYA * BRUTTO (null counts
  0) on the day of its DATUM, for the cash desk of its pad, and only while
  the voucher is live (ELO = 1) and has a date, a company and a pad that
  belongs to a cash desk, and is not void (RONTOTT = 1: it keeps its
  number, but no money moved).  This is exactly what the balance adds up.

  The triggers find a voucher's desk in BIZONYLAT_TOMB_PENZTAR, not in the
  pad's own row: that row holds the pad's counter, which every new voucher
  of every workstation updates, and under that load Firebird 3 now and
  then returns no row at all for a read of it by key.  A trigger that took
  that for "no desk" silently wrote no movement.  This table changes only
  when a pad is created, deleted or moved to another desk or company, so a
  read of it is never raced by the numbering.
*/

CREATE GENERATOR GEN_PENZTAR_MOZGAS;

CREATE TABLE PENZTAR_MOZGAS (
  ID          INTEGER NOT NULL,
  ID_PENZTAR  INTEGER NOT NULL,
  CEG_ID      INTEGER NOT NULL,
  NAP         DATE NOT NULL,
  OSSZEG      NUMERIC(18,2) NOT NULL,
  OSSZEVONT   SMALLINT DEFAULT 0 NOT NULL,
  BEVETEL     NUMERIC(18,2) DEFAULT 0 NOT NULL,
  KIADAS      NUMERIC(18,2) DEFAULT 0 NOT NULL,
  CONSTRAINT PK_PENZTAR_MOZGAS PRIMARY KEY (ID)
);

/* The desk and company of each pad, kept by the pad trigger (see above). */
CREATE TABLE BIZONYLAT_TOMB_PENZTAR (
  ID_BIZONYLAT_TOMB  INTEGER NOT NULL,
  PENZTAR_ID         INTEGER,
  CEG_ID             INTEGER,
  CONSTRAINT PK_BIZONYLAT_TOMB_PENZTAR PRIMARY KEY (ID_BIZONYLAT_TOMB)
);

/* The balance sums one desk and company up to a day. */
CREATE INDEX IX_PENZTAR_MOZGAS ON PENZTAR_MOZGAS (ID_PENZTAR, CEG_ID, NAP);
/* Lets the compaction find the new rows without reading the history. */
CREATE INDEX IX_PENZTAR_MOZGAS_UJ ON PENZTAR_MOZGAS (OSSZEVONT);

SET TERM ^ ;

/* The voucher trigger BIZONYLAT_MOZGAS is in balance_trigger.sql: the
   upgrade replaces it on its own when its body changes. */

/* The pad trigger BIZONYLAT_TOMB_MOZGAS is there too. */

/* Folds the rows written by the triggers into one total per key.  Only
   keys that have new rows are visited, so the work depends on what was
   saved since the last run, not on the size of the history.

   The rows are summed and deleted through the same cursor: a row that
   another workstation inserts while we are running is neither summed nor
   deleted, it simply waits for the next run.  If two workstations start
   compacting at the same moment one of them gets an update conflict, and
   the program just skips the compaction on that one. */
CREATE OR ALTER PROCEDURE PROC_MOZGAS_TOMORIT
AS
  DECLARE VARIABLE K_PENZTAR INTEGER;
  DECLARE VARIABLE K_CEG INTEGER;
  DECLARE VARIABLE K_NAP DATE;
  DECLARE VARIABLE SOR_BEVETEL NUMERIC(18,2);
  DECLARE VARIABLE SOR_KIADAS NUMERIC(18,2);
  DECLARE VARIABLE BEVETEL NUMERIC(18,2);
  DECLARE VARIABLE KIADAS NUMERIC(18,2);
BEGIN
  /* DISTINCT sorts the keys before the first one is returned, so the rows
     deleted and inserted below cannot disturb this loop. */
  FOR SELECT DISTINCT M.ID_PENZTAR, M.CEG_ID, M.NAP
        FROM PENZTAR_MOZGAS M
       WHERE M.OSSZEVONT = 0
        INTO :K_PENZTAR, :K_CEG, :K_NAP
  DO
  BEGIN
    BEVETEL = 0;
    KIADAS = 0;
    FOR SELECT M.BEVETEL, M.KIADAS
          FROM PENZTAR_MOZGAS M
         WHERE M.ID_PENZTAR = :K_PENZTAR
           AND M.CEG_ID = :K_CEG
           AND M.NAP = :K_NAP
          INTO :SOR_BEVETEL, :SOR_KIADAS
          AS CURSOR C
    DO
    BEGIN
      BEVETEL = BEVETEL + SOR_BEVETEL;
      KIADAS = KIADAS + SOR_KIADAS;
      DELETE FROM PENZTAR_MOZGAS WHERE CURRENT OF C;
    END

    IF (BEVETEL <> 0 OR KIADAS <> 0) THEN
      INSERT INTO PENZTAR_MOZGAS (ID, ID_PENZTAR, CEG_ID, NAP, OSSZEG, OSSZEVONT, BEVETEL, KIADAS)
      VALUES (GEN_ID(GEN_PENZTAR_MOZGAS, 1), :K_PENZTAR, :K_CEG, :K_NAP,
              :BEVETEL - :KIADAS, 1, :BEVETEL, :KIADAS);
  END
END
^

/* The backfill PROC_MOZGAS_FELTOLT is in balance_trigger.sql as well. */

SET TERM ; ^
