#!/usr/bin/env bash
# The Debian package as a user gets it: packed from this build, unpacked into a scratch folder,
# and the unpacked game run headless from another folder with no hint of the source tree, so it
# must find its content beside itself; then installed by dpkg into a throwaway root (nothing of
# the machine's is touched) and run from there. lintian must report no errors or warnings,
# appstreamcli no errors, and the desktop entry must validate.
#
#   tests/app/package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: package_test.sh BUILD_DIR}" && pwd)
for tool in cpack dpkg-deb lintian appstreamcli desktop-file-validate; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool (scripts/install-deps installs it)"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$build" && cpack -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; exit 1; }
deb=$(ls "$tmp"/out/whirlbump_*.deb)

# What a desktop needs is in it, where desktops look.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' >"$tmp/files"
for f in /usr/games/whirlbump /usr/share/applications/whirlbump.desktop \
  /usr/share/icons/hicolor/48x48/apps/whirlbump.png /usr/share/icons/hicolor/128x128/apps/whirlbump.png \
  /usr/share/icons/hicolor/256x256/apps/whirlbump.png /usr/share/icons/hicolor/scalable/apps/whirlbump.svg \
  /usr/share/metainfo/org.whirlbump.Whirlbump.metainfo.xml /usr/share/man/man6/whirlbump.6.gz \
  /usr/share/doc/whirlbump/copyright /usr/share/doc/whirlbump/changelog.gz /usr/share/whirlbump/content/; do
  grep -qx "$f" "$tmp/files" || { echo "FAIL: $f is not in the package"; exit 1; }
done
# The libraries it links are named as dependencies, and the fonts it draws with.
depends=$(dpkg-deb -f "$deb" Depends)
for d in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 fonts-noto-cjk; do
  [[ $depends == *"$d"* ]] || { echo "FAIL: Depends lacks $d: $depends"; exit 1; }
done

# Warnings fail too: none is expected, and each one is something a Debian reviewer would send back.
lintian --fail-on error,warning "$deb" >"$tmp/lintian.log" 2>&1 ||
  { echo "FAIL: lintian:"; cat "$tmp/lintian.log"; exit 1; }
mkdir "$tmp/root"
dpkg-deb -x "$deb" "$tmp/root"
appstreamcli validate --no-net "$tmp"/root/usr/share/metainfo/*.metainfo.xml >"$tmp/as.log" 2>&1 ||
  { echo "FAIL: appstreamcli:"; cat "$tmp/as.log"; exit 1; }
# The menu entry as desktops read it (lintian checks only part of it).
desktop-file-validate "$tmp/root/usr/share/applications/whirlbump.desktop" >"$tmp/desktop.log" 2>&1 ||
  { echo "FAIL: desktop-file-validate:"; cat "$tmp/desktop.log"; exit 1; }
zcat "$tmp/root/usr/share/man/man6/whirlbump.6.gz" | grep -qF '\-\-frames' || { echo "FAIL: the manual page lacks the options"; exit 1; }

# The unpacked game, from elsewhere, with a home of its own and no content from the environment.
mkdir -p "$tmp/elsewhere"
cd "$tmp/elsewhere"
unset WHIRLBUMP_CONTENT
set +e
env XDG_CONFIG_HOME="$tmp/home/c" XDG_DATA_HOME="$tmp/home/d" XDG_STATE_HOME="$tmp/home/s" SDL_AUDIODRIVER=dummy \
  timeout 120 "$tmp/root/usr/games/whirlbump" --headless --fixed-step --frames 120 \
  --set lan.announceTarget=127.0.0.1 >"$tmp/run.log" 2>&1
rc=$?
set -e
[ $rc = 0 ] || { echo "FAIL: the unpacked game exited with $rc:"; tail -20 "$tmp/run.log"; exit 1; }
grep -q "content: $tmp/root/usr/share/whirlbump/content" "$tmp/home/s/whirlbump/whirlbump.log" ||
  { echo "FAIL: the unpacked game did not use its own content:"; grep -m3 content "$tmp/home/s/whirlbump/whirlbump.log"; exit 1; }
if grep -E "\] (Error|Exception)|resource not found" "$tmp/home/s/whirlbump/whirlbump.log"; then
  echo "FAIL: errors in the unpacked game's log"
  exit 1
fi
"$tmp/root/usr/games/whirlbump" --version

# Installed by dpkg into a throwaway root (its own database; the libraries are this machine's),
# then the line the README gives a new user, from yet another folder.
mkdir -p "$tmp/inst/var/lib/dpkg/info" "$tmp/inst/var/lib/dpkg/updates"
touch "$tmp/inst/var/lib/dpkg/status"
dpkg --root="$tmp/inst" --force-depends --force-not-root --force-script-chrootless -i "$deb" >"$tmp/dpkg.log" 2>&1 ||
  { echo "FAIL: dpkg does not install it:"; cat "$tmp/dpkg.log"; exit 1; }
dpkg --root="$tmp/inst" -s whirlbump | grep -qx "Status: install ok installed" || { echo "FAIL: not installed"; exit 1; }
# Every dependency can be met from the archive this machine uses (a simulation: nothing changes).
if command -v apt-get >/dev/null; then
  apt-get -s install "$deb" >"$tmp/apt.log" 2>&1 || { echo "FAIL: apt cannot meet the dependencies:"; cat "$tmp/apt.log"; exit 1; }
fi
cd "$tmp"
env XDG_CONFIG_HOME="$tmp/home2/c" XDG_DATA_HOME="$tmp/home2/d" XDG_STATE_HOME="$tmp/home2/s" SDL_AUDIODRIVER=dummy \
  timeout 120 "$tmp/inst/usr/games/whirlbump" --headless --frames 60 --set lan.announceTarget=127.0.0.1 \
  >"$tmp/run2.log" 2>&1 || { echo "FAIL: the installed game:"; tail -20 "$tmp/run2.log"; exit 1; }
grep -q "content: $tmp/inst/usr/share/whirlbump/content" "$tmp/home2/s/whirlbump/whirlbump.log" ||
  { echo "FAIL: the installed game did not use its own content"; exit 1; }
echo "OK: $(basename "$deb"), $(wc -l <"$tmp/files") entries, runs unpacked and installed"
