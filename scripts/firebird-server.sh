#!/usr/bin/env bash
# Starts the Firebird server on 127.0.0.1:3050 for the tests that play several
# workstations (idempotent), and prints the environment the tests need:
#   eval "$(scripts/firebird-server.sh)"
set -euo pipefail
if [ ! -x /usr/sbin/fbguard ]; then
  echo "A Firebird szerver nincs telepítve (firebird3.0-server)." >&2
  exit 1
fi
mkdir -p /run/firebird3.0
chown firebird: /run/firebird3.0
start-stop-daemon --start --oknodo --quiet --chuid firebird --background \
  --make-pidfile --pidfile /run/firebird3.0/fbguard.pid \
  --exec /usr/sbin/fbguard -- -forever >&2
for _ in $(seq 1 100); do
  if (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then
    break
  fi
  sleep 0.1
done
if ! (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then
  echo "A Firebird szerver nem válaszol a 127.0.0.1:3050 címen." >&2
  exit 1
fi
# Databases the server opens must belong to the firebird user.
DIR=/var/lib/tamorin-test
mkdir -p "$DIR"
chown firebird:firebird "$DIR"
chmod 0770 "$DIR"
# The package's set-up wrote a random administrator password here.
set -a
# shellcheck disable=SC1091
. /etc/firebird/3.0/SYSDBA.password
set +a
echo "export ISC_USER='${ISC_USER}' ISC_PASSWORD='${ISC_PASSWORD}'"
echo "export TAMORIN_TEST_SERVER='127.0.0.1' TAMORIN_TEST_SERVER_DIR='$DIR'"
