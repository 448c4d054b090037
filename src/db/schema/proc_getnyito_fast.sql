SET TERM ^ ;

CREATE OR ALTER PROCEDURE PROC_GETNYITO (
  DATUM TIMESTAMP,
  PENZTAR_ID INTEGER)
RETURNS (
  NYITO NUMERIC(14,2))
AS
  DECLARE VARIABLE TMP_NYITO NUMERIC(14,2);
  DECLARE VARIABLE CEG_ID INTEGER;
  DECLARE VARIABLE NAP DATE;
  DECLARE VARIABLE NAP_KEZDETE TIMESTAMP;
  DECLARE VARIABLE ELOZO_NAPOK NUMERIC(18,2);
  DECLARE VARIABLE AZNAP NUMERIC(18,2);
begin
  /* Balance of a cash desk at a moment: the opening balance of its first
     year plus every live, not void voucher of the company of the desk, written on a
     pad of the desk and dated before that moment.  Whole days come from
     the daily totals in PENZTAR_MOZGAS (kept up to date by triggers),
     only the vouchers of that same day are read one by one, through the
     pad + date index.  The pads of the desk come from BIZONYLAT_TOMB_PENZTAR:
     the pads' own rows are busy with their counters. */
  ceg_id = null;
  select p.CEG_ID
    from PENZTAR p
   where p.ID = :penztar_id
    into :ceg_id;

  nyito = null;
  select first 1 n.NYITO
    from NYITO n
   where n.ID_PENZTAR = :penztar_id
   order by n.EV
    into :nyito;
  nyito = coalesce(nyito, 0);

  if (datum is not null) then
  begin
    nap = cast(datum as date);
    nap_kezdete = cast(nap as timestamp);

    elozo_napok = null;
    select sum(m.OSSZEG)
      from PENZTAR_MOZGAS m
     where m.ID_PENZTAR = :penztar_id
       and m.CEG_ID = :ceg_id
       and m.NAP < :nap
      into :elozo_napok;

    aznap = null;
    select sum(b.BIZONYLAT_IRANYA * b.BRUTTO)
      from BIZONYLAT_TOMB_PENZTAR bt
      join BIZONYLAT b on b.ID_BIZONYLAT_TOMB = bt.ID_BIZONYLAT_TOMB
     where bt.PENZTAR_ID = :penztar_id
       and b.DATUM >= :nap_kezdete
       and b.DATUM < :datum
       and b.ELO = 1
       and coalesce(b.RONTOTT, 0) = 0
       and b.CEG_ID = :ceg_id
      into :aznap;

    tmp_nyito = coalesce(elozo_napok, 0) + coalesce(aznap, 0);
    nyito = nyito + tmp_nyito;
  end
  suspend;
end
^

SET TERM ; ^
