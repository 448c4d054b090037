/*
  Tamorin - the triggers and the backfill of the running cash desk balance
  (see balance.sql for the table they write and why).  Kept apart from the
  table so that the upgrade can replace them when what counts changes.
*/

SET TERM ^ ;

/* Every change of a voucher is written down as the difference it makes:
   the old contribution taken away at the old key, the new one added at
   the new key, income and expense each on its own side.  When the key
   stays the same only the difference is written, and nothing at all when
   the amount does not change (closing a voucher or renumbering it writes
   no rows).  Voiding a voucher takes its amount away like a deletion does.

   The desk is read from BIZONYLAT_TOMB_PENZTAR (see balance.sql), never
   from the pad's busy row.  A voucher whose pad is not there is refused:
   counting it for nothing would put the balance out silently.  Only the
   old side of a change may miss its pad: a pad deleted by hand has taken
   its vouchers' movements away with it already. */
CREATE OR ALTER TRIGGER BIZONYLAT_MOZGAS FOR BIZONYLAT
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
  DECLARE VARIABLE R_PENZTAR INTEGER;
  DECLARE VARIABLE R_CEG INTEGER;
  DECLARE VARIABLE R_NAP DATE;
  DECLARE VARIABLE R_BEVETEL NUMERIC(18,2);
  DECLARE VARIABLE R_KIADAS NUMERIC(18,2);
  DECLARE VARIABLE U_PENZTAR INTEGER;
  DECLARE VARIABLE U_CEG INTEGER;
  DECLARE VARIABLE U_NAP DATE;
  DECLARE VARIABLE U_BEVETEL NUMERIC(18,2);
  DECLARE VARIABLE U_KIADAS NUMERIC(18,2);
  DECLARE VARIABLE TALALT SMALLINT;
  DECLARE VARIABLE OSSZEG NUMERIC(18,2);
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
  R_BEVETEL = 0;
  R_KIADAS = 0;
  U_PENZTAR = NULL;
  U_BEVETEL = 0;
  U_KIADAS = 0;

  IF (NOT INSERTING) THEN
  BEGIN
    IF (OLD.ELO = 1 AND COALESCE(OLD.RONTOTT, 0) = 0 AND OLD.DATUM IS NOT NULL AND OLD.CEG_ID IS NOT NULL
        AND OLD.ID_BIZONYLAT_TOMB IS NOT NULL) THEN
    BEGIN
      SELECT P.PENZTAR_ID
        FROM BIZONYLAT_TOMB_PENZTAR P
       WHERE P.ID_BIZONYLAT_TOMB = OLD.ID_BIZONYLAT_TOMB
        INTO :R_PENZTAR;
      R_CEG = OLD.CEG_ID;
      R_NAP = CAST(OLD.DATUM AS DATE);
      OSSZEG = COALESCE(OLD.BIZONYLAT_IRANYA * OLD.BRUTTO, 0);
      IF (OLD.BIZONYLAT_IRANYA > 0) THEN R_BEVETEL = OSSZEG;
      IF (OLD.BIZONYLAT_IRANYA < 0) THEN R_KIADAS = -OSSZEG;
    END
  END

  IF (NOT DELETING) THEN
  BEGIN
    IF (NEW.ELO = 1 AND COALESCE(NEW.RONTOTT, 0) = 0 AND NEW.DATUM IS NOT NULL AND NEW.CEG_ID IS NOT NULL
        AND NEW.ID_BIZONYLAT_TOMB IS NOT NULL) THEN
    BEGIN
      TALALT = 0;
      SELECT 1, P.PENZTAR_ID
        FROM BIZONYLAT_TOMB_PENZTAR P
       WHERE P.ID_BIZONYLAT_TOMB = NEW.ID_BIZONYLAT_TOMB
        INTO :TALALT, :U_PENZTAR;
      IF (TALALT = 0) THEN
        EXCEPTION E_TAMORIN 'A bizonylat tömbje (azonosító: ' || NEW.ID_BIZONYLAT_TOMB ||
          ') nem található, ezért a bizonylat nem menthető: a pénztár egyenlege nem követné.';
      U_CEG = NEW.CEG_ID;
      U_NAP = CAST(NEW.DATUM AS DATE);
      OSSZEG = COALESCE(NEW.BIZONYLAT_IRANYA * NEW.BRUTTO, 0);
      IF (NEW.BIZONYLAT_IRANYA > 0) THEN U_BEVETEL = OSSZEG;
      IF (NEW.BIZONYLAT_IRANYA < 0) THEN U_KIADAS = -OSSZEG;
    END
  END

  /* A pad that belongs to no desk counts for no desk. */
  IF (R_PENZTAR IS NULL) THEN
  BEGIN
    R_BEVETEL = 0;
    R_KIADAS = 0;
  END
  IF (U_PENZTAR IS NULL) THEN
  BEGIN
    U_BEVETEL = 0;
    U_KIADAS = 0;
  END

  IF (R_PENZTAR IS NOT NULL AND U_PENZTAR IS NOT NULL
      AND R_PENZTAR = U_PENZTAR AND R_CEG = U_CEG AND R_NAP = U_NAP) THEN
  BEGIN
    IF (U_BEVETEL <> R_BEVETEL OR U_KIADAS <> R_KIADAS) THEN
      INSERT INTO PENZTAR_MOZGAS (ID, ID_PENZTAR, CEG_ID, NAP, OSSZEG, OSSZEVONT, BEVETEL, KIADAS)
      VALUES (GEN_ID(GEN_PENZTAR_MOZGAS, 1), :U_PENZTAR, :U_CEG, :U_NAP,
              (:U_BEVETEL - :R_BEVETEL) - (:U_KIADAS - :R_KIADAS), 0,
              :U_BEVETEL - :R_BEVETEL, :U_KIADAS - :R_KIADAS);
  END
  ELSE
  BEGIN
    IF (R_BEVETEL <> 0 OR R_KIADAS <> 0) THEN
      INSERT INTO PENZTAR_MOZGAS (ID, ID_PENZTAR, CEG_ID, NAP, OSSZEG, OSSZEVONT, BEVETEL, KIADAS)
      VALUES (GEN_ID(GEN_PENZTAR_MOZGAS, 1), :R_PENZTAR, :R_CEG, :R_NAP,
              :R_KIADAS - :R_BEVETEL, 0, -:R_BEVETEL, -:R_KIADAS);
    IF (U_BEVETEL <> 0 OR U_KIADAS <> 0) THEN
      INSERT INTO PENZTAR_MOZGAS (ID, ID_PENZTAR, CEG_ID, NAP, OSSZEG, OSSZEVONT, BEVETEL, KIADAS)
      VALUES (GEN_ID(GEN_PENZTAR_MOZGAS, 1), :U_PENZTAR, :U_CEG, :U_NAP,
              :U_BEVETEL - :U_KIADAS, 0, :U_BEVETEL, :U_KIADAS);
  END
END
^

/* Keeps BIZONYLAT_TOMB_PENZTAR, the pad's desk and company, in step with the
   pad.  A voucher counts for the cash desk of its pad, so when a pad moves
   to another desk, gets another ID, appears or disappears, all its live
   vouchers move with it: their per-company, per-day totals are taken away
   from the old desk and added to the new one.  Editing anything else on a
   pad (its counter, name, numbering and so on) writes nothing. */
CREATE OR ALTER TRIGGER BIZONYLAT_TOMB_MOZGAS FOR BIZONYLAT_TOMB
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
  DECLARE VARIABLE M_CEG INTEGER;
  DECLARE VARIABLE M_NAP DATE;
  DECLARE VARIABLE M_BEVETEL NUMERIC(18,2);
  DECLARE VARIABLE M_KIADAS NUMERIC(18,2);
BEGIN
  IF (UPDATING) THEN
  BEGIN
    IF (OLD.ID = NEW.ID
        AND OLD.PENZTAR_ID IS NOT DISTINCT FROM NEW.PENZTAR_ID
        AND OLD.CEG_ID IS NOT DISTINCT FROM NEW.CEG_ID) THEN
      EXIT;
  END

  IF (DELETING) THEN
    DELETE FROM BIZONYLAT_TOMB_PENZTAR WHERE ID_BIZONYLAT_TOMB = OLD.ID;
  IF (UPDATING) THEN
  BEGIN
    IF (OLD.ID <> NEW.ID) THEN
      DELETE FROM BIZONYLAT_TOMB_PENZTAR WHERE ID_BIZONYLAT_TOMB = OLD.ID;
  END
  IF (NOT DELETING) THEN
    UPDATE OR INSERT INTO BIZONYLAT_TOMB_PENZTAR (ID_BIZONYLAT_TOMB, PENZTAR_ID, CEG_ID)
    VALUES (NEW.ID, NEW.PENZTAR_ID, NEW.CEG_ID)
    MATCHING (ID_BIZONYLAT_TOMB);

  /* A pad moved to another company keeps its vouchers where they are: they
     count for the company stamped on each of them. */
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
                 SUM(IIF(B.BIZONYLAT_IRANYA > 0, COALESCE(B.BIZONYLAT_IRANYA * B.BRUTTO, 0), 0)),
                 SUM(IIF(B.BIZONYLAT_IRANYA < 0, -COALESCE(B.BIZONYLAT_IRANYA * B.BRUTTO, 0), 0))
            FROM BIZONYLAT B
           WHERE B.ID_BIZONYLAT_TOMB = OLD.ID
             AND B.ELO = 1
             AND COALESCE(B.RONTOTT, 0) = 0
             AND B.DATUM IS NOT NULL
             AND B.CEG_ID IS NOT NULL
           GROUP BY B.CEG_ID, CAST(B.DATUM AS DATE)
          INTO :M_CEG, :M_NAP, :M_BEVETEL, :M_KIADAS
      DO
        IF (M_BEVETEL <> 0 OR M_KIADAS <> 0) THEN
          INSERT INTO PENZTAR_MOZGAS (ID, ID_PENZTAR, CEG_ID, NAP, OSSZEG, OSSZEVONT, BEVETEL, KIADAS)
          VALUES (GEN_ID(GEN_PENZTAR_MOZGAS, 1), OLD.PENZTAR_ID, :M_CEG, :M_NAP,
                  :M_KIADAS - :M_BEVETEL, 0, -:M_BEVETEL, -:M_KIADAS);
  END

  IF (NOT DELETING) THEN
  BEGIN
    IF (NEW.PENZTAR_ID IS NOT NULL) THEN
      FOR SELECT B.CEG_ID, CAST(B.DATUM AS DATE),
                 SUM(IIF(B.BIZONYLAT_IRANYA > 0, COALESCE(B.BIZONYLAT_IRANYA * B.BRUTTO, 0), 0)),
                 SUM(IIF(B.BIZONYLAT_IRANYA < 0, -COALESCE(B.BIZONYLAT_IRANYA * B.BRUTTO, 0), 0))
            FROM BIZONYLAT B
           WHERE B.ID_BIZONYLAT_TOMB = NEW.ID
             AND B.ELO = 1
             AND COALESCE(B.RONTOTT, 0) = 0
             AND B.DATUM IS NOT NULL
             AND B.CEG_ID IS NOT NULL
           GROUP BY B.CEG_ID, CAST(B.DATUM AS DATE)
          INTO :M_CEG, :M_NAP, :M_BEVETEL, :M_KIADAS
      DO
        IF (M_BEVETEL <> 0 OR M_KIADAS <> 0) THEN
          INSERT INTO PENZTAR_MOZGAS (ID, ID_PENZTAR, CEG_ID, NAP, OSSZEG, OSSZEVONT, BEVETEL, KIADAS)
          VALUES (GEN_ID(GEN_PENZTAR_MOZGAS, 1), NEW.PENZTAR_ID, :M_CEG, :M_NAP,
                  :M_BEVETEL - :M_KIADAS, 0, :M_BEVETEL, :M_KIADAS);
  END
END
^

/* Backfill, and the repair.  First the pads' desks are copied over to
   BIZONYLAT_TOMB_PENZTAR.  Then for every key it writes the difference
   between the true totals of the vouchers and what the table already
   holds, so it is also right when the triggers have already written rows
   for vouchers saved since they went live, and repairs the table wherever
   it went wrong.  The program runs it in a SNAPSHOT transaction: both sides
   are then read from the same moment and the difference is exact. */
CREATE OR ALTER PROCEDURE PROC_MOZGAS_FELTOLT
AS
  DECLARE VARIABLE K_PENZTAR INTEGER;
  DECLARE VARIABLE K_CEG INTEGER;
  DECLARE VARIABLE K_NAP DATE;
  DECLARE VARIABLE BEVETEL NUMERIC(18,2);
  DECLARE VARIABLE KIADAS NUMERIC(18,2);
BEGIN
  MERGE INTO BIZONYLAT_TOMB_PENZTAR P
  USING BIZONYLAT_TOMB T ON P.ID_BIZONYLAT_TOMB = T.ID
  WHEN MATCHED AND (P.PENZTAR_ID IS DISTINCT FROM T.PENZTAR_ID OR P.CEG_ID IS DISTINCT FROM T.CEG_ID) THEN
    UPDATE SET P.PENZTAR_ID = T.PENZTAR_ID, P.CEG_ID = T.CEG_ID
  WHEN NOT MATCHED THEN
    INSERT (ID_BIZONYLAT_TOMB, PENZTAR_ID, CEG_ID) VALUES (T.ID, T.PENZTAR_ID, T.CEG_ID);
  DELETE FROM BIZONYLAT_TOMB_PENZTAR P
   WHERE NOT EXISTS (SELECT 1 FROM BIZONYLAT_TOMB T WHERE T.ID = P.ID_BIZONYLAT_TOMB);

  /* The GROUP BY reads everything before the first row comes back, so the
     inserts below are not read again by this same query. */
  FOR SELECT X.ID_PENZTAR, X.CEG_ID, X.NAP, SUM(X.BEVETEL), SUM(X.KIADAS)
        FROM (
          SELECT T.PENZTAR_ID, B.CEG_ID, CAST(B.DATUM AS DATE),
                 IIF(B.BIZONYLAT_IRANYA > 0, COALESCE(B.BIZONYLAT_IRANYA * B.BRUTTO, 0), 0),
                 IIF(B.BIZONYLAT_IRANYA < 0, -COALESCE(B.BIZONYLAT_IRANYA * B.BRUTTO, 0), 0)
            FROM BIZONYLAT B
            JOIN BIZONYLAT_TOMB_PENZTAR T ON T.ID_BIZONYLAT_TOMB = B.ID_BIZONYLAT_TOMB
           WHERE B.ELO = 1
             AND COALESCE(B.RONTOTT, 0) = 0
             AND B.DATUM IS NOT NULL
             AND B.CEG_ID IS NOT NULL
             AND T.PENZTAR_ID IS NOT NULL
          UNION ALL
          SELECT M.ID_PENZTAR, M.CEG_ID, M.NAP, -M.BEVETEL, -M.KIADAS
            FROM PENZTAR_MOZGAS M
        ) X (ID_PENZTAR, CEG_ID, NAP, BEVETEL, KIADAS)
       GROUP BY X.ID_PENZTAR, X.CEG_ID, X.NAP
      HAVING SUM(X.BEVETEL) <> 0 OR SUM(X.KIADAS) <> 0
        INTO :K_PENZTAR, :K_CEG, :K_NAP, :BEVETEL, :KIADAS
  DO
    INSERT INTO PENZTAR_MOZGAS (ID, ID_PENZTAR, CEG_ID, NAP, OSSZEG, OSSZEVONT, BEVETEL, KIADAS)
    VALUES (GEN_ID(GEN_PENZTAR_MOZGAS, 1), :K_PENZTAR, :K_CEG, :K_NAP,
            :BEVETEL - :KIADAS, 1, :BEVETEL, :KIADAS);
END
^

SET TERM ; ^
