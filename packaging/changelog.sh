#!/usr/bin/env bash
# Writes the package's changelog in the Debian format, compressed with gzip -9n, from the
# version history: an entry for each release tag (v1.2.3) in the history of HEAD, and on
# top the entry of the version being packaged with the commits since the last such tag.
# Each commit, merges left out, is one item, wrapped to 76 columns. An entry is dated by
# its newest commit and gzip -n leaves out the file's name and time, so the same history
# always gives the same bytes.
#
#   changelog.sh VERSION MAINTAINER OUTPUT.gz
set -euo pipefail
[ $# -eq 3 ] || {
  echo "használat: $0 VERZIÓ KARBANTARTÓ KIMENET.gz" >&2
  exit 2
}
version=$1 maintainer=$2 out=$3
# %w() wraps by characters in UTF-8; date -R names the day and month in English.
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."
git rev-parse --verify -q HEAD >/dev/null || {
  echo "HIBA: a változásnaplóhoz a forrás git-verziótörténete kell ($PWD)" >&2
  exit 1
}

# A tag on HEAD itself names the release being packaged: its commits are the top entry.
head=$(git rev-parse HEAD)
tags=()
while read -r tag; do
  [ "$(git rev-parse "$tag^{commit}")" = "$head" ] || tags+=("$tag")
done < <(git tag --merged HEAD --sort=-v:refname --list 'v[0-9]*')

# entry VERSION NEWEST [OLDER]: the commits after OLDER up to and including NEWEST.
entry() {
  local range=$2
  [ -z "${3:-}" ] || range="$3..$2"
  printf 'tamorin (%s) unstable; urgency=medium\n\n' "$1"
  local items
  items=$(git log --no-merges --reverse --format='%w(76,2,4)* %s' "$range")
  printf '%s\n' "${items:-  * Nincs változás az előző kiadás óta.}"
  printf '\n -- %s  %s\n' "$maintainer" "$(date -u -R -d "@$(git log -1 --format=%ct "$2")")"
}

{
  entry "$version" HEAD "${tags[0]:-}"
  for i in "${!tags[@]}"; do
    echo
    entry "${tags[i]#v}" "${tags[i]}" "${tags[i + 1]:-}"
  done
} | gzip -9n >"$out.tmp"
mv "$out.tmp" "$out"
