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
  BIZIRANY INTEGER,
  RONTOTT_DB INTEGER,
  SZTORNO_DB INTEGER)
AS
  DECLARE VARIABLE BIZTOMB INTEGER;
  DECLARE VARIABLE DEVIZAID INTEGER;
  DECLARE VARIABLE PENZTARID INTEGER;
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

    /* One update for the pad instead of one per voucher.  The log counts
       and sums exactly the vouchers this update closed: they are the pad's
       closed vouchers whose current version this transaction wrote, so a
       voucher that another workstation saves meanwhile cannot make the log
       disagree with what was closed.  The balance trigger writes nothing
       here, since no amount, day or desk changes.  "DATUM + 0" keeps the
       engine on the pad's open vouchers (pad, LEZART, DATUM) instead of the
       date index, which would read every pad's history once per pad. */
    update BIZONYLAT b
       set b.LEZART = 1
     where b.ID_BIZONYLAT_TOMB = :biztomb
       and b.CEG_ID = :ceg
       and b.LEZART = 0
       and b.ELO = 1
       and b.DATUM + 0 < :nap_utan;
    tetelszam = row_count;
    /* A void voucher is closed with the others, so its number stays in the
       closed books, but it moved no money: its amount counts zero.  The log
       counts the void vouchers and the reversals among the closed ones. */
    ertek = 0;
    rontott_db = 0;
    sztorno_db = 0;
    if (tetelszam > 0) then
      select coalesce(sum(case when coalesce(b.RONTOTT, 0) = 1 then 0 else b.BRUTTO end), 0),
             coalesce(sum(case when coalesce(b.RONTOTT, 0) = 1 then 1 else 0 end), 0),
             coalesce(sum(case when b.SZTORNOZOTT_ID is not null then 1 else 0 end), 0)
        from BIZONYLAT b
       where b.ID_BIZONYLAT_TOMB = :biztomb
         and b.LEZART = 1
         and b.CEG_ID = :ceg
         and b.DATUM + 0 < :nap_utan
         and b.RDB$RECORD_VERSION = current_transaction
        into :ertek, :rontott_db, :sztorno_db;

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
