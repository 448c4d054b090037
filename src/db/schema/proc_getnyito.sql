SET TERM ^ ;

CREATE OR ALTER PROCEDURE PROC_GETNYITO (
  DATUM TIMESTAMP,
  PENZTAR_ID INTEGER)
RETURNS (
  NYITO NUMERIC(14,2))
AS
  DECLARE VARIABLE TMP_NYITO NUMERIC(14,2);
  DECLARE VARIABLE CEG_ID INTEGER;
begin
  /* Balance of a cash desk at a moment: the opening balance of its first
     year plus every live, not void voucher of the company of the desk, written on a
     pad of the desk and dated before that moment.  Without a moment only
     the opening balance is returned. */
  ceg_id = null;
  select p.CEG_ID
    from PENZTAR p
   where p.ID = :penztar_id
    into :ceg_id;

  if (datum is null) then
  begin
    nyito = null;
    select first 1 n.NYITO
      from NYITO n
     where n.ID_PENZTAR = :penztar_id
     order by n.EV
      into :nyito;
    nyito = coalesce(nyito, 0);
    suspend;
  end
  else
  begin
    tmp_nyito = null;
    select sum(b.BIZONYLAT_IRANYA * b.BRUTTO)
      from BIZONYLAT b
      left outer join BIZONYLAT_TOMB bt on b.ID_BIZONYLAT_TOMB = bt.ID
     where bt.PENZTAR_ID = :penztar_id
       and b.DATUM < :datum
       and b.ELO = 1
       and coalesce(b.RONTOTT, 0) = 0
       and b.CEG_ID = :ceg_id
      into :tmp_nyito;
    tmp_nyito = coalesce(tmp_nyito, 0);

    nyito = null;
    select first 1 n.NYITO
      from NYITO n
     where n.ID_PENZTAR = :penztar_id
     order by n.EV
      into :nyito;
    nyito = coalesce(nyito, 0);

    nyito = nyito + tmp_nyito;
    suspend;
  end
end
^

SET TERM ; ^
