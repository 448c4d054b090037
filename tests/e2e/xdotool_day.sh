#!/usr/bin/env bash
# A cashier's short day with the real program under a virtual display, keys only:
# log in as the demo user, open "Kiadási bizonylat" (F3), record an expense voucher with
# one line, F5 for a second one, leave; then the database must hold both vouchers with
# totals equal to their lines.
#
#   xdotool_day.sh BIN_DIR SHOT_DIR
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
if [ "${XDOTOOL_DAY_INSIDE:-}" = "1" ]; then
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
  # The window with this name, waited for (at most ~15 s).
  window() {
    local id
    id=$(timeout 15 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [ -n "$id" ] || fail "nem jelent meg: $1"
    echo "$id"
  }
  keys() { xdotool key --delay 150 "$@"; sleep 0.3; }
  typed() { xdotool type --delay 100 "$1"; sleep 0.2; }

  cd "$WORK/prog" || exit 1
  QT_QPA_PLATFORM=xcb ./tamorin >"$WORK/tamorin.log" 2>&1 &
  PID=$!

  login=$(window "Bejelentkezés - Tamorin")
  xdotool windowfocus --sync "$login"
  typed demo; keys Return
  typed demo; keys Return   # name, password
  keys Return Return        # company (demo has one), then "Rendben"
  main=$(window "Tamorin program")
  shot "fo-ablak"
  xdotool windowfocus --sync "$main"
  keys F3                   # "Kiadási bizonylat"
  sleep 1
  shot "kiadasi"
  keys Return               # "Tovább" on the remembered or first pad: a new voucher
  sleep 1
  shot "uj-bizonylat"

  # One voucher, keys as a cashier presses them: the partner left empty, the date typed
  # (the first voucher of a pad has none), the title typed (this starts the line and saves
  # the header, which takes its number), invoice number and ledger account passed, the
  # amount typed, VAT rate and cost centre passed, "Rendben" of the line.
  record() {
    local title=$1 amount=$2 tag=$3
    keys Return                         # partner
    keys ctrl+a; typed "$(date +%Y.%m.%d)"; keys Return
    typed "$title"; keys Return         # the title list's choice, and on
    keys Return Return                  # invoice number, ledger account
    keys ctrl+a; typed "$amount"; keys Return
    keys Return Return                  # VAT rate, cost centre: on to "Rendben"
    keys Return                         # the line saved, the total with it
    sleep 0.5
    shot "$tag"
  }
  record "Irodaszer" "1234" "elso"
  keys F5                    # a new voucher in the same pad
  sleep 0.5
  shot "masodik-uj"
  record "Irodaszer" "500" "masodik"
  keys F11                   # close the voucher window
  sleep 0.5
  # "&Kilépés" on the menu bar (without a window manager there is no alt+F4).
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

# The program reads data.ini beside its own file: a copy of it in a folder of its own.
cp "$BIN/tamorin" "$WORK/prog/"
"$BIN/tamorin-admin" create-db "$WORK/demo.gdb" --demo >/dev/null
printf '%s\n' "$WORK/demo.gdb" >"$WORK/prog/data.ini"
set +e

start=$(date +%s)
XDOTOOL_DAY_INSIDE=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$BIN" "$SHOTS" "$WORK"
rc=$?
echo "A forgatókönyv ideje: $(( $(date +%s) - start )) s"

query() {
  isql-fb -q -user SYSDBA "$WORK/demo.gdb" <<SQL 2>&1
set heading off;
$1
SQL
}
if [ $rc -eq 0 ]; then
  vouchers=$(query "select count(*) from BIZONYLAT where ELO = 1 and BIZONYLAT_IRANYA = -1;" | tr -d ' \n')
  mismatched=$(query "select count(*) from BIZONYLAT b where b.ELO = 1 and b.BRUTTO is distinct from
                        (select sum(t.BRUTTO) from BIZONYLAT_TETEL t where t.BIZONYLAT_ID = b.ID and t.ELO = 1);" | tr -d ' \n')
  lines=$(query "select b.BIZONYLATSZAM, b.BRUTTO, t.JOGCIM_NEV, t.BRUTTO from BIZONYLAT b
                 join BIZONYLAT_TETEL t on t.BIZONYLAT_ID = b.ID where b.ELO = 1 and t.ELO = 1 order by b.ID, t.ID;")
  echo "Bizonylatok és tételek:"
  echo "$lines"
  if [ "$vouchers" != "2" ]; then
    echo "HIBA: két élő kiadási bizonylat helyett $vouchers"
    rc=1
  elif [ "$mismatched" != "0" ]; then
    echo "HIBA: $mismatched bizonylat végösszege nem egyezik a tételei összegével"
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
