/*
  Tamorin - the triggers and the backfill of the running cash desk balance
  (see balance.sql for the table they write and why).  Kept apart from the
  table so that the upgrade can replace them when what counts changes.
*/

SET TERM ^ ;

/* Every change of a voucher is written down as the difference it makes:
   the old contribution taken away at the old key, the new one added at
   the new key.  When the key stays the same only the difference is
   written, and nothing at all when the amount does not change (closing a
   voucher or renumbering it writes no rows).  Voiding a voucher takes its
   amount away like a deletion does. */
CREATE OR ALTER TRIGGER BIZONYLAT_MOZGAS FOR BIZONYLAT
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
  DECLARE VARIABLE R_PENZTAR INTEGER;
  DECLARE VARIABLE R_CEG INTEGER;
  DECLARE VARIABLE R_NAP DATE;
  DECLARE VARIABLE R_OSSZEG NUMERIC(18,2);
  DECLARE VARIABLE U_PENZTAR INTEGER;
  DECLARE VARIABLE U_CEG INTEGER;
  DECLARE VARIABLE U_NAP DATE;
  DECLARE VARIABLE U_OSSZEG NUMERIC(18,2);
BEGIN
  /* A change that leaves the amount, its day, desk and company alone (a
     closing, a renumbering, a new partner) writes nothing, and is recognised
     before the pad is looked up twice: a closing of half a million vouchers
     then costs no more than the update itself. */
  IF (UPDATING) THEN
  BEGIN
    IF (OLD.ELO IS NOT DISTINCT FROM NEW.ELO
        AND OLD.DATUM IS NOT DISTINCT FROM NEW.DATUM
        AND OLD.CEG_ID IS NOT DISTINCT FROM NEW.CEG_ID
        AND OLD.ID_BIZONYLAT_TOMB IS NOT DISTINCT FROM NEW.ID_BIZONYLAT_TOMB
        AND OLD.BIZONYLAT_IRANYA IS NOT DISTINCT FROM NEW.BIZONYLAT_IRANYA
        AND OLD.BRUTTO IS NOT DISTINCT FROM NEW.BRUTTO
        AND COALESCE(OLD.RONTOTT, 0) = COALESCE(NEW.RONTOTT, 0)) THEN
      EXIT;
  END

  R_PENZTAR = NULL;
  R_OSSZEG = 0;
  U_PENZTAR = NULL;
  U_OSSZEG = 0;

  IF (NOT INSERTING) THEN
  BEGIN
    IF (OLD.ELO = 1 AND COALESCE(OLD.RONTOTT, 0) = 0 AND OLD.DATUM IS NOT NULL AND OLD.CEG_ID IS NOT NULL
        AND OLD.ID_BIZONYLAT_TOMB IS NOT NULL) THEN
    BEGIN
      SELECT T.PENZTAR_ID
        FROM BIZONYLAT_TOMB T
       WHERE T.ID = OLD.ID_BIZONYLAT_TOMB
        INTO :R_PENZTAR;
      R_CEG = OLD.CEG_ID;
      R_NAP = CAST(OLD.DATUM AS DATE);
      R_OSSZEG = COALESCE(OLD.BIZONYLAT_IRANYA * OLD.BRUTTO, 0);
    END
  END

  IF (NOT DELETING) THEN
  BEGIN
    IF (NEW.ELO = 1 AND COALESCE(NEW.RONTOTT, 0) = 0 AND NEW.DATUM IS NOT NULL AND NEW.CEG_ID IS NOT NULL
        AND NEW.ID_BIZONYLAT_TOMB IS NOT NULL) THEN
    BEGIN
      SELECT T.PENZTAR_ID
        FROM BIZONYLAT_TOMB T
       WHERE T.ID = NEW.ID_BIZONYLAT_TOMB
        INTO :U_PENZTAR;
      U_CEG = NEW.CEG_ID;
      U_NAP = CAST(NEW.DATUM AS DATE);
      U_OSSZEG = COALESCE(NEW.BIZONYLAT_IRANYA * NEW.BRUTTO, 0);
    END
  END

  IF (R_PENZTAR IS NULL) THEN
    R_OSSZEG = 0;
  IF (U_PENZTAR IS NULL) THEN
    U_OSSZEG = 0;

  IF (R_PENZTAR IS NOT NULL AND U_PENZTAR IS NOT NULL
      AND R_PENZTAR = U_PENZTAR AND R_CEG = U_CEG AND R_NAP = U_NAP) THEN
  BEGIN
    IF (U_OSSZEG - R_OSSZEG <> 0) THEN
      INSERT INTO PENZTAR_MOZGAS (ID, ID_PENZTAR, CEG_ID, NAP, OSSZEG, OSSZEVONT)
      VALUES (GEN_ID(GEN_PENZTAR_MOZGAS, 1), :U_PENZTAR, :U_CEG, :U_NAP,
              :U_OSSZEG - :R_OSSZEG, 0);
  END
  ELSE
  BEGIN
    IF (R_OSSZEG <> 0) THEN
      INSERT INTO PENZTAR_MOZGAS (ID, ID_PENZTAR, CEG_ID, NAP, OSSZEG, OSSZEVONT)
      VALUES (GEN_ID(GEN_PENZTAR_MOZGAS, 1), :R_PENZTAR, :R_CEG, :R_NAP,
              -:R_OSSZEG, 0);
    IF (U_OSSZEG <> 0) THEN
      INSERT INTO PENZTAR_MOZGAS (ID, ID_PENZTAR, CEG_ID, NAP, OSSZEG, OSSZEVONT)
      VALUES (GEN_ID(GEN_PENZTAR_MOZGAS, 1), :U_PENZTAR, :U_CEG, :U_NAP,
              :U_OSSZEG, 0);
  END
END
^

/* A voucher counts for the cash desk of its pad, so when a pad moves to
   another desk, gets another ID, appears or disappears, all its live
   vouchers move with it: their per-company, per-day totals are taken
   away from the old desk and added to the new one.  Editing anything
   else on a pad (name, numbering and so on) writes nothing. */
CREATE OR ALTER TRIGGER BIZONYLAT_TOMB_MOZGAS FOR BIZONYLAT_TOMB
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
  DECLARE VARIABLE M_CEG INTEGER;
  DECLARE VARIABLE M_NAP DATE;
  DECLARE VARIABLE M_OSSZEG NUMERIC(18,2);
BEGIN
  IF (UPDATING) THEN
  BEGIN
    IF (OLD.ID = NEW.ID
        AND OLD.PENZTAR_ID IS NOT DISTINCT FROM NEW.PENZTAR_ID) THEN
      EXIT;
  END

  IF (NOT INSERTING) THEN
  BEGIN
    IF (OLD.PENZTAR_ID IS NOT NULL) THEN
      FOR SELECT B.CEG_ID, CAST(B.DATUM AS DATE),
                 SUM(COALESCE(B.BIZONYLAT_IRANYA * B.BRUTTO, 0))
            FROM BIZONYLAT B
           WHERE B.ID_BIZONYLAT_TOMB = OLD.ID
             AND B.ELO = 1
             AND COALESCE(B.RONTOTT, 0) = 0
             AND B.DATUM IS NOT NULL
             AND B.CEG_ID IS NOT NULL
           GROUP BY B.CEG_ID, CAST(B.DATUM AS DATE)
          INTO :M_CEG, :M_NAP, :M_OSSZEG
      DO
        IF (M_OSSZEG <> 0) THEN
          INSERT INTO PENZTAR_MOZGAS (ID, ID_PENZTAR, CEG_ID, NAP, OSSZEG, OSSZEVONT)
          VALUES (GEN_ID(GEN_PENZTAR_MOZGAS, 1), OLD.PENZTAR_ID, :M_CEG, :M_NAP,
                  -:M_OSSZEG, 0);
  END

  IF (NOT DELETING) THEN
  BEGIN
    IF (NEW.PENZTAR_ID IS NOT NULL) THEN
      FOR SELECT B.CEG_ID, CAST(B.DATUM AS DATE),
                 SUM(COALESCE(B.BIZONYLAT_IRANYA * B.BRUTTO, 0))
            FROM BIZONYLAT B
           WHERE B.ID_BIZONYLAT_TOMB = NEW.ID
             AND B.ELO = 1
             AND COALESCE(B.RONTOTT, 0) = 0
             AND B.DATUM IS NOT NULL
             AND B.CEG_ID IS NOT NULL
           GROUP BY B.CEG_ID, CAST(B.DATUM AS DATE)
          INTO :M_CEG, :M_NAP, :M_OSSZEG
      DO
        IF (M_OSSZEG <> 0) THEN
          INSERT INTO PENZTAR_MOZGAS (ID, ID_PENZTAR, CEG_ID, NAP, OSSZEG, OSSZEVONT)
          VALUES (GEN_ID(GEN_PENZTAR_MOZGAS, 1), NEW.PENZTAR_ID, :M_CEG, :M_NAP,
                  :M_OSSZEG, 0);
  END
END
^

/* Backfill for a database that already had vouchers when the table was
   created.  For every key it writes the difference between the true total
   of the vouchers and what the table already holds, so it is also right
   when the triggers have already written rows for vouchers saved since
   they went live (and it would repair the table if it ever went wrong).
   The program runs it in a SNAPSHOT transaction: both sides are then read
   from the same moment and the difference is exact. */
CREATE OR ALTER PROCEDURE PROC_MOZGAS_FELTOLT
AS
  DECLARE VARIABLE K_PENZTAR INTEGER;
  DECLARE VARIABLE K_CEG INTEGER;
  DECLARE VARIABLE K_NAP DATE;
  DECLARE VARIABLE ELTERES NUMERIC(18,2);
BEGIN
  /* The GROUP BY reads everything before the first row comes back, so the
     inserts below are not read again by this same query. */
  FOR SELECT X.ID_PENZTAR, X.CEG_ID, X.NAP, SUM(X.OSSZEG)
        FROM (
          SELECT T.PENZTAR_ID, B.CEG_ID, CAST(B.DATUM AS DATE),
                 COALESCE(B.BIZONYLAT_IRANYA * B.BRUTTO, 0)
            FROM BIZONYLAT B
            JOIN BIZONYLAT_TOMB T ON T.ID = B.ID_BIZONYLAT_TOMB
           WHERE B.ELO = 1
             AND COALESCE(B.RONTOTT, 0) = 0
             AND B.DATUM IS NOT NULL
             AND B.CEG_ID IS NOT NULL
             AND T.PENZTAR_ID IS NOT NULL
          UNION ALL
          SELECT M.ID_PENZTAR, M.CEG_ID, M.NAP, -M.OSSZEG
            FROM PENZTAR_MOZGAS M
        ) X (ID_PENZTAR, CEG_ID, NAP, OSSZEG)
       GROUP BY X.ID_PENZTAR, X.CEG_ID, X.NAP
      HAVING SUM(X.OSSZEG) <> 0
        INTO :K_PENZTAR, :K_CEG, :K_NAP, :ELTERES
  DO
    INSERT INTO PENZTAR_MOZGAS (ID, ID_PENZTAR, CEG_ID, NAP, OSSZEG, OSSZEVONT)
    VALUES (GEN_ID(GEN_PENZTAR_MOZGAS, 1), :K_PENZTAR, :K_CEG, :K_NAP,
            :ELTERES, 1);
END
^

SET TERM ; ^
