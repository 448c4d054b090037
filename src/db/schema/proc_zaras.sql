SET TERM ^ ;

CREATE OR ALTER PROCEDURE PROC_ZARAS (
  CEG INTEGER,
  USERID INTEGER,
  DATUM TIMESTAMP)
RETURNS (
  ID_BIZONYLATTOMB INTEGER,
  TETELSZAM INTEGER,
  ERTEK NUMERIC(14,2),
  BIZONYLATNEV VARCHAR(60),
  DKOD VARCHAR(5),
  BIZIRANY INTEGER)
AS
  DECLARE VARIABLE BIZTOMB INTEGER;
  DECLARE VARIABLE DEVIZAID INTEGER;
  DECLARE VARIABLE PENZTARID INTEGER;
  DECLARE VARIABLE B_ID INTEGER;
  DECLARE VARIABLE B_ERTEK NUMERIC(14,2);
  DECLARE VARIABLE NAP DATE;
  DECLARE VARIABLE NAP_UTAN DATE;
begin
  /* The closing date is a day: the whole day is closed, also a voucher that
     SQL or an older program stored with a time of day.  The day is kept in
     every ZARAS row, since the books stay closed up to it, not up to the
     latest voucher the closing happened to find. */
  nap = cast(datum as date);
  nap_utan = nap + 1;

  /* Closing of a company up to a day: every live, still open voucher
     dated up to then gets LEZART = 1, pad by pad.  Deleted pads take part
     too, their vouchers must not stay open for ever.  Each pad returns one
     summary row for the closing report and leaves one ZARAS row behind,
     even when it had nothing to close, so the log shows that the pad was
     checked. */
  for select t.ID, t.ID_DEVIZA, t.PENZTAR_ID, t.NEV, t.BIZONYLAT_IRANYA
        from BIZONYLAT_TOMB t
       where t.CEG_ID = :ceg
        into :biztomb, :devizaid, :penztarid, :bizonylatnev, :bizirany
  do
  begin
    /* A select that finds nothing leaves the variable as it was, so the
       currency code of the previous pad must not survive a missing currency. */
    dkod = null;
    select d.KOD
      from DEVIZA d
     where d.ID = :devizaid
      into :dkod;

    ertek = 0;
    tetelszam = 0;
    for select b.ID, b.BRUTTO
          from BIZONYLAT b
         where b.DATUM < :nap_utan
           and b.LEZART = 0
           and b.CEG_ID = :ceg
           and b.ID_BIZONYLAT_TOMB = :biztomb
           and b.ELO = 1
          into :b_id, :b_ertek
    do
    begin
      ertek = ertek + coalesce(b_ertek, 0);
      tetelszam = tetelszam + 1;
      update BIZONYLAT
         set LEZART = 1
       where ID = :b_id;
    end

    id_bizonylattomb = biztomb;
    suspend;

    insert into ZARAS (ID, PENZTAROS_ID, DATUM, BIZONYLAT_TOMB_ID, DEVIZA_ID,
                       CEG_ID, UJUZER, UDATUM, PENZTAR_ID, LEZARVA_NAP)
    values (gen_id(GEN_ZARAS, 1), :userid, 'NOW', :biztomb, :devizaid,
            :ceg, :userid, 'NOW', :penztarid, :nap);
  end
end
^

SET TERM ; ^
