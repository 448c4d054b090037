SET TERM ^ ;

/* The titles (jogcímek) of a voucher in one line for lists and printouts:
   each distinct title once, in the order the lines were entered.  The
   result must fit the 1000-character column, so we stop at the first title
   that would not fit rather than cut a word in half. */
CREATE OR ALTER PROCEDURE PROC_GETJOGCIMEK (
  BID INTEGER)
RETURNS (
  JOGCIMEK VARCHAR(1000))
AS
  DECLARE VARIABLE TETEL_ID INTEGER;
  DECLARE VARIABLE NEV VARCHAR(60);
BEGIN
  JOGCIMEK = '';
  FOR SELECT T.ID, T.JOGCIM_NEV
        FROM BIZONYLAT_TETEL T
       WHERE T.BIZONYLAT_ID = :BID
         AND T.ELO = 1
         AND T.JOGCIM_NEV IS NOT NULL
       /* "+ 0" keeps the optimizer from walking the whole primary key in ID
          order (and, below, from scanning it for the range): with a million
          lines that cost tens of milliseconds per voucher in every list. */
       ORDER BY T.ID + 0
      INTO :TETEL_ID, :NEV
  DO
  BEGIN
    /* A title counts only at its first live occurrence.  Looking for an
       earlier line (instead of searching the text built so far) keeps a
       short title from being mistaken for part of a longer one. */
    IF (TRIM(NEV) <> '' AND NOT EXISTS (
          SELECT 1
            FROM BIZONYLAT_TETEL E
           WHERE E.BIZONYLAT_ID = :BID
             AND E.ELO = 1
             AND E.ID + 0 < :TETEL_ID
             AND E.JOGCIM_NEV = :NEV)) THEN
    BEGIN
      IF (JOGCIMEK = '') THEN
      BEGIN
        IF (CHAR_LENGTH(NEV) > 1000) THEN
          LEAVE;
        JOGCIMEK = NEV;
      END
      ELSE
      BEGIN
        IF (CHAR_LENGTH(JOGCIMEK) + 2 + CHAR_LENGTH(NEV) > 1000) THEN
          LEAVE;
        JOGCIMEK = JOGCIMEK || ', ' || NEV;
      END
    END
  END
  SUSPEND;
END
^

SET TERM ; ^
