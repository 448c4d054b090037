#!/usr/bin/env bash
# The cash limits on the real program under a virtual display, keys only. The demo desk
# has a holding limit of 150 000 and the business partner "Példa Bt." 1 200 000 of income
# this month already. The cashier records 400 000 from it on an income voucher: before
# the line is saved the payment-limit question comes, "Nem" by default (Enter), and the
# line stays as typed; Enter on "Rendben" again, Tab and Enter for "Igen": the line is
# saved, and the warning of the day closing over the holding limit follows. The database
# must then hold the voucher with its amount and the over-the-limit mark.
#
#   xdotool_limits.sh BIN_DIR SHOT_DIR
#
# BIN_DIR holds tamorin and tamorin-admin. On failure the screenshots stay in SHOT_DIR
# and their paths are printed. Exit 77 (skipped) when xvfb-run, xdotool, import or
# isql-fb is missing.
set -uo pipefail

BIN=${1:?BIN_DIR}
SHOTS=${2:?SHOT_DIR}

for tool in xvfb-run xdotool import isql-fb; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool nincs telepítve (scripts/install-deps.sh --test telepíti)"
    exit 77
  fi
done

# The inner part runs inside the virtual display.
if [ "${XDOTOOL_LIMITS_INSIDE:-}" = "1" ]; then
  WORK=$3
  shot_no=0
  shot() {
    shot_no=$((shot_no + 1))
    import -window root "$SHOTS/$(printf '%02d' "$shot_no")-$1.png" 2>/dev/null
  }
  fail() {
    echo "HIBA: $*"
    shot "hiba"
    kill "$PID" 2>/dev/null
    exit 1
  }
  window() {
    local id
    id=$(timeout 15 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [ -n "$id" ] || fail "nem jelent meg: $1"
    echo "$id"
  }
  keys() { xdotool key --delay 150 "$@"; sleep 0.4; }
  typed() { xdotool type --delay 100 "$1"; sleep 0.3; }

  cd "$WORK/prog" || exit 1
  QT_QPA_PLATFORM=xcb ./tamorin >"$WORK/tamorin.log" 2>&1 &
  PID=$!

  login=$(window "Bejelentkezés - Tamorin")
  xdotool windowfocus --sync "$login"
  typed demo; keys Return
  typed demo; keys Return
  keys Return Return
  main=$(window "Tamorin program")
  xdotool windowfocus --sync "$main"
  keys F2                               # "Bevételi bizonylat"
  sleep 1
  keys Return                           # "Tovább": a new voucher
  sleep 1
  typed "Pél"; sleep 0.5; keys Return   # the partner list's choice
  keys Return
  keys ctrl+a; typed "$(date +%Y.%m.%d)"; keys Return
  typed "Árbev"; keys Return           # the title list's choice, and on
  keys Return Return                    # invoice number, ledger account
  keys ctrl+a; typed "400000"; keys Return
  keys Return Return                    # VAT rate, cost centre: on to "Rendben"
  keys Return                           # "Rendben": the question
  sleep 1
  shot "kerdes"
  window "Kérdés" >/dev/null
  keys Return                           # "Nem"
  sleep 1
  xdotool windowfocus --sync "$main"
  keys Return                           # "Rendben" again: the question again
  sleep 1
  shot "kerdes-ujra"
  window "Kérdés" >/dev/null
  keys Tab Return                       # "Igen"
  sleep 1
  shot "figyelmeztetes"
  keys Return                           # the holding-limit warning
  sleep 0.5
  xdotool windowfocus --sync "$main"
  shot "mentve"
  keys F11
  sleep 0.5
  xdotool windowfocus --sync "$main"
  keys alt+k
  for _ in $(seq 1 50); do kill -0 "$PID" 2>/dev/null || break; sleep 0.2; done
  if kill -0 "$PID" 2>/dev/null; then fail "a program nem lépett ki"; fi
  exit 0
fi

set -e
WORK=$(mktemp -d /tmp/tamorin-e2e.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
rm -rf "$SHOTS"
mkdir -p "$SHOTS" "$WORK/prog" "$WORK/home" "$WORK/lock"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" FIREBIRD_LOCK="$WORK/lock"
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -m 0700 -p "$XDG_RUNTIME_DIR"

cp "$BIN/tamorin" "$WORK/prog/"
"$BIN/tamorin-admin" create-db "$WORK/demo.gdb" --demo >/dev/null
printf '%s\n' "$WORK/demo.gdb" >"$WORK/prog/data.ini"

query() {
  isql-fb -q -user SYSDBA "$WORK/demo.gdb" <<SQL 2>&1
set heading off;
$1
SQL
}
Y=$(date +%Y)
D=$(date +%Y-%m-%d)
query "update PENZTAR set MAX_ZARO_KESZLET = 150000 where ID = 1;
insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, BRUTTO, BIZSZAM, BIZONYLATSZAM,
  CEG_ID, PENZTAROS_ID, ID_PARTNER) values (901, 1, 1, '$D', 1, 0, 600000, 1, 'B/000000001/$Y', 1, 1, 1);
insert into BIZONYLAT (ID, ID_BIZONYLAT_TOMB, BIZONYLAT_IRANYA, DATUM, ELO, LEZART, BRUTTO, BIZSZAM, BIZONYLATSZAM,
  CEG_ID, PENZTAROS_ID, ID_PARTNER) values (902, 1, 1, '$D', 1, 0, 600000, 2, 'B/000000002/$Y', 1, 1, 1);
update BIZONYLAT_TOMB set SORSZAM = 2 where ID = 1;
insert into BIZONYLAT_TETEL (ID, BIZONYLAT_ID, JOGCIM_ID, JOGCIM_NEV, BRUTTO, NETTO, AFA, ELO)
  select 900 + ID, ID, 1, 'Árbevétel', BRUTTO, 0, BRUTTO, 1 from BIZONYLAT;
commit;" >/dev/null
set +e

XDOTOOL_LIMITS_INSIDE=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$BIN" "$SHOTS" "$WORK"
rc=$?

if [ $rc -eq 0 ]; then
  third=$(query "select BRUTTO || '|' || KP_KORLAT_FELETT from BIZONYLAT where BIZSZAM = 3 and ELO = 1;" | tr -d ' \n')
  echo "A harmadik bizonylat (összeg|korlát felett): $third"
  if [ "$third" != "400000.00|1" ]; then
    echo "HIBA: 400000.00|1 helyett $third"
    rc=1
  fi
fi

if [ $rc -ne 0 ]; then
  echo "A program kimenete:"; cat "$WORK/tamorin.log" 2>/dev/null
  echo "Képernyőképek:"
  ls -1 "$SHOTS"/*.png 2>/dev/null
  exit 1
fi
rm -rf "$SHOTS"
echo "1 passed, 0 failed"
exit 0
