#!/usr/bin/env bash
# `whirlbump --version` names the commit of the build, and a tree without .git must not lose it
# or name a wrong one: unpacked from `git archive` it is the archived commit, otherwise
# "unknown". Runs the build's own step (app/BuildInfo.cmake) on such trees.
#
#   tests/app/build_info_test.sh SOURCE_DIR
set -euo pipefail
src=${1:?usage: build_info_test.sh SOURCE_DIR}
command -v git >/dev/null || { echo "SKIP: no git"; exit 77; }
head=$(git -C "$src" rev-parse HEAD 2>/dev/null) || { echo "SKIP: $src is not a git checkout"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
commit_of() {  # tree -> the commit its build would print
  cmake -DSRC="$1" -DOUT="$tmp/BuildInfo.cpp" -DVERSION=9.9.9 -P "$1/app/BuildInfo.cmake"
  sed -n 's/.*kCommit = "\(.*\)";/\1/p' "$tmp/BuildInfo.cpp"
}

# A source archive of the committed tree (only the files the step reads, and the attributes).
mkdir "$tmp/archive"
git -C "$src" archive HEAD .gitattributes app/BuildInfo.cmake app/install/archive-commit | tar -x -C "$tmp/archive"
got=$(commit_of "$tmp/archive")
[ "$got" = "${head:0:12}" ] || { echo "FAIL: a build from git archive says commit '$got', not ${head:0:12}"; exit 1; }

# A copy of the tree that is neither a checkout nor an archive (the placeholder is untouched).
mkdir -p "$tmp/copy/app/install"
cp "$src/app/BuildInfo.cmake" "$tmp/copy/app/"
cp "$src/app/install/archive-commit" "$tmp/copy/app/install/"
got=$(commit_of "$tmp/copy")
[ "$got" = unknown ] || { echo "FAIL: a copy without git says commit '$got', not unknown"; exit 1; }

# The checkout itself: its HEAD, marked when the tracked files differ from it.
got=$(commit_of "$src")
[[ $got == "${head:0:12}" || $got == "${head:0:12}-modified" ]] || { echo "FAIL: the checkout says '$got'"; exit 1; }
echo "OK: archive ${head:0:12}, copy unknown, checkout $got"
