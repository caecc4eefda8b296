#!/usr/bin/env bash
# Packs the test build's own directory, unpacks every package into a scratch root and runs the programs
# from there; checks that each package carries what a desktop and Debian expect of it.
set -euo pipefail
build=$1
version=$2
source=$3
hardened=${4:-ON}   # the build carries Debian's hardening (not under a sanitizer)
fortified=${5:-ON}  # and is optimised, so that libc calls are fortified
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
# Manual pages: the program's version, what --help does not say, and where the guide is.
for page in tavikctl tavik-modem-sim tavik-setup; do
  man=$(zcat "$root/usr/share/man/man1/$page.1.gz")
  grep -q "^\.TH .*\"$page $version\"" <<<"$man" || fail "$page.1 is not of version $version"
  for section in "EXIT STATUS" FILES EXAMPLES "SEE ALSO"; do
    grep -q "^\.SH \"\?$section\"\?\$" <<<"$man" || fail "$page.1 has no section $section"
  done
  guide=$(grep -o '/usr/share/doc/tavik\\-setup/guide/[a-z]*\.md' <<<"$man" | head -n 1 | sed 's/\\-/-/g')
  [ -n "$guide" ] || fail "$page.1 does not point to the guide"
  [ -s "$root$guide" ] || fail "$page.1 points to $guide, which the packages do not install"
done

# Debian's hardening: position-independent, full RELRO with immediate binding, fortified libc calls.
for program in tavikctl tavik-modem-sim tavik-setup; do
  [ "$hardened" = ON ] || break
  elf=$root/usr/bin/$program
  # Read whole before grep: grep -q leaving early would fail the pipe.
  header=$(readelf -hW "$elf") segments=$(readelf -lW "$elf") dynamic=$(readelf -dW "$elf")
  symbols=$(readelf --dyn-syms -W "$elf")
  grep -q 'Type:.*DYN' <<<"$header" || fail "$program is not position-independent"
  grep -q GNU_RELRO <<<"$segments" || fail "$program has no RELRO"
  grep -qE '\((FLAGS|FLAGS_1)\).*\bNOW\b' <<<"$dynamic" || fail "$program is not bound now"
  grep -q '__stack_chk_fail@' <<<"$symbols" || fail "$program has no stack protector"
  [ "$fortified" = ON ] || continue
  grep -qE '__[a-z]+_chk@' <<<"$symbols" || fail "$program calls no fortified function"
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
# The window's X11 class is its application name: the desktop matches the window to the entry by it.
app_name=$(sed -n 's/.*setApplicationName(QStringLiteral("\([^"]*\)")).*/\1/p' "$source/src/gui/app/CTavik_Setup.cpp")
[ -n "$app_name" ] || fail "the application's name is not found in the sources"
grep -qx "StartupWMClass=$app_name" "$desktop" || fail "desktop entry: StartupWMClass is not $app_name"
for size in 16 22 24 32 48 64 128 256; do
  [ -s "$root/usr/share/icons/hicolor/${size}x${size}/apps/tavik-setup.png" ] || fail "no ${size}px icon"
done
[ -s "$root/usr/share/icons/hicolor/scalable/apps/tavik-setup.svg" ] || fail "no scalable icon"
metainfo=$root/usr/share/metainfo/org.tavik.Setup.metainfo.xml
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo release"
# The project's page, as the packages give it, and screenshots that are the tree's own pictures.
homepage=$(dpkg-deb -f "$scratch"/dist/tavik-setup_*.deb Homepage)
grep -q "<url type=\"homepage\">$homepage</url>" "$metainfo" || fail "metainfo homepage is not $homepage"
shots=$(grep -o '<image[^>]*>[^<]*</image>' "$metainfo" | sed 's/<[^>]*>//g')
[ "$(wc -l <<<"$shots")" -ge 2 ] || fail "metainfo shows no screenshots"
for url in $shots; do
  case $url in "${homepage}docs/screenshots/"*.png) ;; *) fail "screenshot $url is not under ${homepage}docs/screenshots/" ;; esac
  [ -s "$source/${url#"$homepage"}" ] || fail "screenshot $url: no ${url#"$homepage"} in the tree"
done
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
  # Beside it the HTML page the window opens, showing the same pictures and linking its own headings.
  page=${guide%.md}.html
  [ -s "$page" ] || fail "$guide has no HTML page beside it"
  for link in $links; do grep -q "src=\"$link\"" "$page" || fail "$page does not show $link"; done
  for anchor in $(grep -o 'href="#[^"]*"' "$page" | sed 's/^href="#//; s/"$//' | sort -u); do
    grep -q "id=\"$anchor\"" "$page" || fail "$page links #$anchor, which it does not have"
  done
done

# The udev rule needs no udev where none runs: recommended, so that a container or a chroot is not
# given udev (and a systemd upgrade) for it.
common=("$scratch"/dist/tavik-common_*.deb)
case "$(dpkg-deb -f "${common[0]}" Depends)" in *udev*) fail "tavik-common depends on udev" ;; esac
case "$(dpkg-deb -f "${common[0]}" Recommends)" in *udev*) ;; *) fail "tavik-common does not recommend udev" ;; esac

depends=$(dpkg-deb -f "$scratch"/dist/tavik-setup_*.deb Depends)
case "$depends" in *libqt6widgets6*) ;; *) fail "tavik-setup depends: $depends" ;; esac
case "$depends" in *"tavik-common (= $version)"*) ;; *) fail "tavik-setup without tavik-common" ;; esac
echo "packages: ${names[*]}"
