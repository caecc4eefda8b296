#!/usr/bin/env bash
# Packs the test build's own directory, unpacks every package into a scratch root and runs the programs
# from there; checks that each package carries what a desktop and Debian expect of it.
set -euo pipefail
build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$scratch/dist" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack"; }
debs=("$scratch"/dist/*.deb)
names=()
for deb in "${debs[@]}"; do
  names+=("$(dpkg-deb -f "$deb" Package)")
  dpkg-deb -x "$deb" "$scratch/root"
done
expected="tavik-common tavik-modem-sim tavik-setup tavikctl"
[ "$(printf '%s\n' "${names[@]}" | sort | xargs)" = "$expected" ] || fail "packages: ${names[*]}"

for deb in "${debs[@]}"; do
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$(basename "$deb"): version $(dpkg-deb -f "$deb" Version)"
done

root=$scratch/root
[ "$("$root/usr/bin/tavikctl" --version)" = "tavikctl $version" ] || fail "tavikctl --version"
"$root/usr/bin/tavik-modem-sim" --help | grep -q "Simulated radio modem" || fail "tavik-modem-sim --help"
[ "$("$root/usr/bin/tavik-modem-sim" --version)" = "tavik-modem-sim $version" ] || fail "tavik-modem-sim --version"

for name in "${names[@]}"; do
  [ -s "$root/usr/share/doc/$name/copyright" ] || fail "$name has no copyright file"
  gzip -t "$root/usr/share/doc/$name/changelog.gz" || fail "$name has no changelog"
done
[ "$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/tavik-setup" --version)" = "tavik-setup $version" ] ||
  fail "tavik-setup --version"
for page in tavikctl tavik-modem-sim tavik-setup; do
  zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q '^\.TH' || fail "no manual page for $page"
done

rule=$root/usr/lib/udev/rules.d/70-tavik-serial.rules
[ -f "$rule" ] || fail "no udev rule"
# Only tags for the seat, only for the four bridge makers, and nothing else changed.
for vendor in 0403 10c4 1a86 067b; do grep -q "ATTRS{idVendor}==\"$vendor\"" "$rule" || fail "rule lacks $vendor"; done
grep -v '^#' "$rule" | grep -v '^$' | grep -v 'TAG+="uaccess"$' && fail "a rule does more than tag"
grep -qiE 'ModemManager|brltty|MODE=|GROUP=|OWNER=|RUN' "$rule" && fail "the rule changes more than access"

desktop=$root/usr/share/applications/org.tavik.Setup.desktop
[ -x "$root/usr/bin/tavik-setup" ] || fail "no tavik-setup"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop" || fail "desktop entry"; fi
grep -q '^Icon=tavik-setup$' "$desktop" || fail "desktop entry icon"
for size in 16 22 24 32 48 64 128 256; do
  [ -s "$root/usr/share/icons/hicolor/${size}x${size}/apps/tavik-setup.png" ] || fail "no ${size}px icon"
done
[ -s "$root/usr/share/icons/hicolor/scalable/apps/tavik-setup.svg" ] || fail "no scalable icon"
metainfo=$root/usr/share/metainfo/org.tavik.Setup.metainfo.xml
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo release"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$metainfo" >"$scratch/as.log" 2>&1 || { cat "$scratch/as.log" >&2; fail "metainfo"; }
fi

# The English interface: the translation where the installed program looks for it.
qm=$root/usr/share/tavik-setup/translations/tavik-setup_en.qm
[ -s "$qm" ] || fail "no English translation"
# A compiled catalogue starts with the linguist tools' magic number.
[ "$(head -c 16 "$qm" | od -An -tx1 | tr -d ' \n')" = "3cb86418caef9c95cd211cbf60a1bddd" ] || fail "$qm is no .qm"

# The operator's guides, each with the pictures it shows beside it.
guides=$root/usr/share/doc/tavik-setup/guide
[ -s "$guides/ru.md" ] || fail "no Russian guide"
for guide in "$guides"/*.md; do
  links=$(grep -o '](screenshots/[^) ]*\.png' "$guide" | sed 's/^](//' | sort -u)
  [ -n "$links" ] || fail "$guide shows no pictures"
  for link in $links; do [ -s "$guides/$link" ] || fail "$guide: $link is not installed"; done
done

depends=$(dpkg-deb -f "$scratch"/dist/tavik-setup_*.deb Depends)
case "$depends" in *libqt6widgets6*) ;; *) fail "tavik-setup depends: $depends" ;; esac
case "$depends" in *"tavik-common (= $version)"*) ;; *) fail "tavik-setup without tavik-common" ;; esac
echo "packages: ${names[*]}"
