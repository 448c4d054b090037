#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian (an error fails, every finding is
# shown), installs it with apt-get as an office would, and checks the
# installed program from its installed paths: both --version answers, tamorin-admin
# create-db into a fresh XDG_DATA_HOME, the nightly backup script with its pruning, the
# program's first start under a virtual display as an ordinary user (no data.ini
# anywhere: the first-start question appears, "Üres adatbázis" creates an empty database,
# a bakery is set up by keys on the five pages of "Új cég beállítása", the login offers
# its user and opens the main window; the books are then checked), the desktop entry,
# the AppStream file and both manual pages. Then purges the package and checks that
# nothing of it is left in /usr or /etc. Runs as root (or with sudo).
#
# Screenshots of the start-up stay in build/package-shots/.
set -euo pipefail

if [ "${PACKAGE_CHECK_INSIDE:-}" = "1" ]; then
  # The part inside the virtual display: $1 the screenshot folder, $2 the program's log.
  SHOTS=$1
  # xdotool matches the accented window names only in a UTF-8 locale; a bare CI machine
  # runs in C. C.UTF-8 is always there.
  export LC_ALL=C.UTF-8
  shot() { import -window root "$SHOTS/$1.png" 2>/dev/null || true; }
  QT_QPA_PLATFORM=xcb "${TAMORIN_PROGRAM:-/usr/bin/tamorin}" >"$2" 2>&1 &
  PID=$!
  fail() {
    echo "HIBA: $*" >&2
    shot hiba
    kill "$PID" 2>/dev/null || true
    exit 1
  }
  # The window whose name matches, waited for.
  window() { timeout "$2" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1 || true; }
  question=$(window "első indítás" 30)
  [ -n "$question" ] || fail "nem jelent meg az első indítás kérdése"
  xdotool windowfocus --sync "$question"
  shot 1-elso-inditas
  k() {
    xdotool key --delay 60 "$@"
    sleep 0.3
  }
  t() {
    xdotool type --delay 40 "$1"
    sleep 0.2
  }
  k alt+r   # "Üres adatbázis"
  setup=$(window "Új cég beállítása" 60)
  [ -n "$setup" ] || fail "nem jelent meg az új cég beállítása"
  xdotool windowfocus --sync "$setup"
  sleep 0.5
  # Enter from field to field, Enter on "Tovább": the first user…
  t anna; k Return; t "Kovács Anna"; k Return; t kenyér; k Return; t kenyér
  shot 2-uj-ceg-felhasznalo
  k Return; k Return
  # …the company…
  for text in "Kovász Pékség Kft." 6720 Szeged "Kárász utca 1." 12345676-2-06 06-09-123456 11773016-01234565; do
    t "$text"; k Return
  done
  shot 3-uj-ceg-ceg
  k Return; k Return
  # …the desk with 50 000 to open with (name, currency, account and day as offered)…
  k Return; k Return; k Return; k Return; k ctrl+a; t "50 000"
  shot 4-uj-ceg-penztar
  k Return; k Return; k Return
  # …the pads as offered, and "Létrehozás" on the summary.
  k Return; k Return; k Return; k Return
  shot 5-uj-ceg-osszegzes
  k Return
  login=$(window "Bejelentkezés - Tamorin" 60)
  [ -n "$login" ] || fail "nem jelent meg a bejelentkezés"
  xdotool windowfocus --sync "$login"
  sleep 0.5
  shot 6-bejelentkezes
  # The name is offered: the password, then Enter on the company and on "Rendben".
  t kenyér; k Return; k Return; k Return
  main=$(window "Könyvelt cég: Kovász Pékség Kft." 60)
  [ -n "$main" ] || fail "nem nyílt meg a főablak"
  shot 7-foablak
  kill -TERM "$PID"
  rc=0
  wait "$PID" || rc=$?
  [ "$rc" = 143 ] || fail "a program kilépési kódja $rc (várt: 143)"
  exit 0
fi

SELF="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
step() { echo "== $*"; }
die() {
  echo "HIBA: $*" >&2
  exit 1
}

bash scripts/install-deps.sh --test >/dev/null
if dpkg-query -W -f='${Status}' tamorin 2>/dev/null | grep -q "installed"; then
  die "a tamorin csomag már telepítve van; a próba nem nyúl hozzá"
fi
[ ! -e /etc/tamorin/data.ini ] || die "/etc/tamorin/data.ini létezik: az első indítás nem próbálható"

step "A csomag építése"
DEB=$(bash scripts/package.sh | tail -n1)
VERSION=$(basename "$DEB" | sed -E 's/^tamorin_(.*)_amd64\.deb$/\1/')
echo "$DEB"

step "lintian $(basename "$DEB")"
# Debian's own package check: an error fails, warnings and notes are printed. What the
# package shows on purpose is overridden in packaging/lintian-overrides, with the reason.
lintian --fail-on error --display-info "$DEB" || die "a lintian hibát talált a csomagban"

WORK=$(mktemp -d /tmp/tamorin-package-check.XXXXXX)
SHOTS="$PWD/build/package-shots"
rm -rf "$SHOTS" && mkdir -p "$SHOTS"
cleanup() {
  if dpkg-query -W -f='${Status}' tamorin 2>/dev/null | grep -q "installed"; then
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get purge -y -q tamorin >/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

step "Telepítés: apt-get install $DEB"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "$DEB" >"$WORK/apt.log" 2>&1 || {
  cat "$WORK/apt.log" >&2
  die "a csomag nem telepíthető"
}

step "--version"
[ "$(/usr/bin/tamorin-admin --version)" = "$VERSION" ] || die "tamorin-admin --version: $(/usr/bin/tamorin-admin --version)"
[ "$(/usr/bin/tamorin --version)" = "$VERSION" ] || die "tamorin --version: $(/usr/bin/tamorin --version)"
/usr/bin/tamorin-admin --help | grep -q "create-db" || die "tamorin-admin --help"

step "tamorin-admin create-db egy új XDG_DATA_HOME-ba"
mkdir -p "$WORK/adat/tamorin"
DEMO="$WORK/adat/tamorin/tamorin.gdb"
XDG_DATA_HOME="$WORK/adat" /usr/bin/tamorin-admin create-db "$DEMO" --demo
/usr/bin/tamorin-admin check "$DEMO" >/dev/null || die "tamorin-admin check $DEMO"

step "Éjszakai mentés: három mentésből kettő marad"
printf 'DATABASE=%s\nTARGET=%s\nKEEP=2\n' "$DEMO" "$WORK/mentes" >"$WORK/backup.conf"
for i in 1 2 3; do
  /usr/libexec/tamorin/tamorin-backup "$WORK/backup.conf" >/dev/null
  [ "$i" = 3 ] || sleep 1   # one backup per second: the names carry the time
done
[ "$(find "$WORK/mentes" -name 'tamorin-*.gbk' | wc -l)" = 2 ] || die "a mentések: $(ls "$WORK/mentes")"
[ ! -e /etc/systemd/system/timers.target.wants/tamorin-backup.timer ] || die "az időzítő be van kapcsolva"

step "Első indítás data.ini nélkül, egy új cég beállítása, közönséges felhasználóként (xvfb-run)"
# A user of the machine without any rights of root's, as an office's cashier is.
PROBA=tamorinproba
NEWUSER=0
if ! id "$PROBA" >/dev/null 2>&1; then
  $SUDO useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$PROBA"
  NEWUSER=1
fi
HOMEDIR="$WORK/home"
mkdir -p "$HOMEDIR" "$WORK/rt" "$WORK/kepek"
$SUDO chown "$PROBA" "$HOMEDIR" "$WORK/rt" "$WORK/kepek"
chmod 0700 "$WORK/rt"
chmod 0755 "$WORK"
# The script itself, where that user can read it (a clone may sit in a private folder).
cp "$SELF" "$WORK/inside.sh" && chmod 0755 "$WORK/inside.sh"
$SUDO runuser -u "$PROBA" -- env HOME="$HOMEDIR" XDG_CONFIG_HOME="$HOMEDIR/.config" \
  XDG_DATA_HOME="$HOMEDIR/.local/share" XDG_RUNTIME_DIR="$WORK/rt" PACKAGE_CHECK_INSIDE=1 \
  xvfb-run -a -s "-screen 0 1280x1024x24" bash "$WORK/inside.sh" "$WORK/kepek" "$WORK/rt/tamorin.log" || {
  cp "$WORK"/kepek/*.png "$SHOTS"/ 2>/dev/null || true
  cat "$WORK/rt/tamorin.log" >&2
  die "az első indítás (képek: $SHOTS)"
}
cp "$WORK"/kepek/*.png "$SHOTS"/
CREATED="$HOMEDIR/.local/share/tamorin/tamorin.gdb"
[ -f "$CREATED" ] || die "nem jött létre: $CREATED"
[ "$(stat -c %U "$CREATED")" = "$PROBA" ] || die "az adatbázis nem a felhasználóé"
company=$(printf "set heading off;\nselect count(*) from CEG c join PENZTAROS p on p.ID_CEG = c.ID where c.NEV = 'Kovász Pékség Kft.' and p.JUZER = 'anna';\n" |
  isql-fb -q -ch UTF8 "$CREATED" | tr -d '[:space:]')
[ "$company" = 1 ] || die "a beállított cég nincs az adatbázisban ($company)"
/usr/bin/tamorin-admin check "$CREATED" >/dev/null || die "tamorin-admin check $CREATED"
[ "$NEWUSER" = 0 ] || $SUDO userdel "$PROBA" 2>/dev/null || true
[ ! -e /usr/bin/data ] && [ ! -e /usr/bin/tamorin.INI ] || die "a program a saját mappájába írt"

step "desktop-file-validate, appstreamcli validate"
desktop-file-validate /usr/share/applications/hu.tamorin.Tamorin.desktop
appstreamcli validate --no-net /usr/share/metainfo/hu.tamorin.Tamorin.metainfo.xml >/dev/null
[ -f /usr/share/icons/hicolor/scalable/apps/tamorin.svg ] || die "nincs ikon"

step "man -l"
for page in tamorin tamorin-admin; do
  # The pages are UTF-8 Hungarian: in the C locale (a bare CI machine) troff would warn
  # about ő and ű. C.UTF-8 is always there.
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "/usr/share/man/man1/$page.1.gz" 2>"$WORK/man.err")
  [ ! -s "$WORK/man.err" ] || die "man $page: $(cat "$WORK/man.err")"
  grep -q "NÉV" <<<"$out" || die "man $page: üres"
done

step "Eltávolítás: apt-get purge tamorin"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get purge -y -q tamorin >/dev/null
left=$(find /usr /etc -iname '*tamorin*' 2>/dev/null || true)
[ -z "$left" ] || die "a csomag után maradt: $left"
echo "A csomag rendben: $DEB"
