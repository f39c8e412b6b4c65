#!/usr/bin/env bash
# Builds the Debian package of a built tree into a scratch folder, checks its
# file list and its desktop entry, unpacks it and runs the tools from there.
#   check_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "check_package: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb=$scratch/out/pavrix_${version}_amd64.deb
[[ -f $deb ]] || fail "no $(basename "$deb") in $(ls "$scratch/out")"

listing=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|')
for file in /usr/bin/pavrix /usr/bin/pavrix-send /usr/bin/pavrix-panel \
    /usr/share/applications/pavrix.desktop \
    /usr/share/icons/hicolor/scalable/apps/pavrix.svg \
    /usr/share/icons/hicolor/256x256/apps/pavrix.png \
    /usr/share/pavrix/langSetting.INI \
    /usr/share/man/man1/pavrix.1.gz /usr/share/man/man1/pavrix-send.1.gz /usr/share/man/man1/pavrix-panel.1.gz \
    /usr/share/bash-completion/completions/pavrix-send \
    /usr/share/doc/pavrix/copyright; do
    grep -qx -- "$file" <<<"$listing" || fail "the package lacks $file"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6widgets6 libqt6serialport6 libqt6network6 qt6-qpa-plugins; do
    grep -q "\b$package\b" <<<"$depends" || fail "Depends lacks $package: $depends"
done

root=$scratch/root
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/pavrix.desktop"
file_type=$(head -c 8 "$root/usr/share/icons/hicolor/256x256/apps/pavrix.png" | od -An -tx1 | tr -d ' \n')
[[ $file_type == 89504e470d0a1a0a ]] || fail "the PNG icon is no PNG"
# A 256 px square: width and height of the IHDR chunk.
size=$(od -An -tu1 -j16 -N8 "$root/usr/share/icons/hicolor/256x256/apps/pavrix.png" | tr -s ' ')
[[ $size == " 0 0 1 0 0 0 1 0" ]] || fail "the PNG icon is not 256x256: $size"
man_page=$(zcat "$root/usr/share/man/man1/pavrix-send.1.gz")
grep -q -- '--dry-run' <<<"$man_page" ||
    fail "pavrix-send(1) does not hold the --help text"

# Read whole before matching: grep -q stops at its first match, and a program
# still writing then dies of SIGPIPE, which pipefail would report.
send_help=$("$root/usr/bin/pavrix-send" --help)
grep -q '^Usage: pavrix-send' <<<"$send_help" || fail "pavrix-send --help"
panel_help=$("$root/usr/bin/pavrix-panel" --help)
grep -q -- '--tcp' <<<"$panel_help" || fail "pavrix-panel --help"

# Installed, without a pavrix.ini beside the program: the user's folder.
export XDG_CONFIG_HOME=$scratch/config
mkdir -p "$XDG_CONFIG_HOME/pavrix"
printf '[Dimension Config]\r\nID007=2x080,Tri,127.0.0.1:2000\r\n' >"$XDG_CONFIG_HOME/pavrix/pavrix.ini"
out=$("$root/usr/bin/pavrix-send" list 2>"$scratch/err")
grep -q '007' <<<"$out" || fail "pavrix-send list showed: $out"
grep -qF "$XDG_CONFIG_HOME/pavrix/pavrix.ini" "$scratch/err" ||
    fail "pavrix-send list did not name the file it read: $(cat "$scratch/err")"

# A lintian error fails the package; warnings are shown.
if command -v lintian >/dev/null; then
    lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian found errors"
fi
echo "check_package: $(basename "$deb") ok"
