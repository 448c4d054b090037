#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian (an error fails, every finding is
# shown), installs it with apt-get as an office would, and checks the
# installed program from its installed paths: both --version answers, tamorin-admin
# create-db into a fresh XDG_DATA_HOME, the nightly backup script with its pruning, the
# program's first start under a virtual display (no data.ini anywhere: the first-start
# question appears, Enter creates the demo database, the login window follows), the
# desktop entry, the AppStream file and both manual pages. Then purges the package and
# checks that nothing of it is left in /usr or /etc. Runs as root (or with sudo).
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
  xdotool key Return   # the focused button: "Bemutató adatbázis"
  login=$(window "Bejelentkezés - Tamorin" 60)
  [ -n "$login" ] || fail "nem jelent meg a bejelentkezés"
  shot 2-bejelentkezes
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

step "Első indítás data.ini nélkül (xvfb-run)"
export HOME="$WORK/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_RUNTIME_DIR="$WORK/rt"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 0700 "$XDG_RUNTIME_DIR"
PACKAGE_CHECK_INSIDE=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$SELF" "$SHOTS" "$WORK/tamorin.log" || {
  cat "$WORK/tamorin.log" >&2
  die "az első indítás (képek: $SHOTS)"
}
CREATED="$XDG_DATA_HOME/tamorin/tamorin.gdb"
[ -f "$CREATED" ] || die "nem jött létre: $CREATED"
users=$(printf "set heading off;\nselect count(*) from PENZTAROS where JUZER = 'demo';\n" |
  isql-fb -q "$CREATED" | tr -d '[:space:]')
[ "$users" = 1 ] || die "a létrehozott adatbázis nem a bemutató adatbázis ($users)"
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
