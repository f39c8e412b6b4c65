#!/usr/bin/env bash
# Builds the Debian package of a built tree twice into a scratch folder and
# checks it as a Debian developer would: the same bytes both times, its file
# list and fields, hardening, the desktop entry, MIME types, metainfo, manual
# pages and completions, the tools run from the unpacked package, and lintian.
#   check_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "check_package: $*" >&2
    exit 1
}

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
for run in 1 2; do
    cpack --config "$build/CPackConfig.cmake" -B "$scratch/out$run" >"$scratch/cpack.log" 2>&1 ||
        { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
done
deb=$scratch/out1/pavrix_${version}_amd64.deb
ddeb=$scratch/out1/pavrix-dbgsym_${version}_amd64.ddeb
[[ -f $deb ]] || fail "no $(basename "$deb") in $(ls "$scratch/out1")"
[[ -f $ddeb ]] || fail "no $(basename "$ddeb") in $(ls "$scratch/out1")"
# Reproducible: every date is the last commit's, whenever cpack runs.
for package in "$deb" "$ddeb"; do
    cmp -s "$package" "${package/out1/out2}" ||
        fail "two builds of $(basename "$package") differ: $(cmp "$package" "${package/out1/out2}")"
done

listing=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|')
icons=(/usr/share/icons/hicolor/scalable/apps/pavrix.svg)
for size in 16 24 32 48 64 128 256; do
    icons+=("/usr/share/icons/hicolor/${size}x$size/apps/pavrix.png")
done
for file in /usr/bin/pavrix /usr/bin/pavrix-send /usr/bin/pavrixd /usr/bin/pavrix-panel \
    /usr/share/applications/pavrix.desktop "${icons[@]}" \
    /usr/share/mime/packages/pavrix.xml /usr/share/metainfo/org.example.pavrix.metainfo.xml \
    /usr/share/pavrix/langSetting.INI \
    /usr/share/man/man1/pavrix.1.gz /usr/share/man/man1/pavrix-send.1.gz /usr/share/man/man1/pavrix-panel.1.gz \
    /usr/share/man/man1/pavrixd.1.gz \
    /usr/share/bash-completion/completions/pavrix-send /usr/share/zsh/vendor-completions/_pavrix-send \
    /usr/share/doc/pavrix/copyright /usr/share/doc/pavrix/changelog.gz \
    /usr/lib/systemd/system/pavrixd.service; do
    grep -qx -- "$file" <<<"$listing" || fail "the package lacks $file"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6widgets6 libqt6serialport6 libqt6network6 qt6-qpa-plugins adduser; do
    grep -q "\b$package\b" <<<"$depends" || fail "Depends lacks $package: $depends"
done
grep -q '\bqt6-wayland\b' <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "Recommends lacks qt6-wayland"
[[ $(dpkg-deb -f "$deb" Homepage) == https://* ]] || fail "no Homepage field"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
dpkg-deb -x "$ddeb" "$scratch/dbgsym"

# Debian's build flags: PIE, stack protector, fortified functions, RELRO and
# immediate binding, each of them; and the symbols beside, by build ID.
# Control flow protection needs C start files built for it, which Debian 12's
# are not: no program of its archive has it.
for program in pavrix pavrix-send pavrixd pavrix-panel; do
    binary=$root/usr/bin/$program
    hardening-check --nocfprotection "$binary" >"$scratch/hardening" ||
        fail "hardening-check $program: $(cat "$scratch/hardening")"
    id=$(readelf -n "$binary" | sed -n 's/^ *Build ID: *//p')
    debug=$scratch/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
    [[ -n $id && -f $debug ]] || fail "no symbols of $program in the dbgsym package"
    readelf -S "$debug" 2>/dev/null | grep -q '\.debug_info' || fail "$debug holds no debug information"
done

desktop=$root/usr/share/applications/pavrix.desktop
desktop-file-validate "$desktop"
grep -qx 'Exec=pavrix %F' "$desktop" || fail "the desktop entry does not pass files"
for key in 'Name\[de\]' 'Comment\[de\]' 'Keywords\[de\]'; do
    grep -q "^$key=" "$desktop" || fail "the desktop entry lacks $key"
done
appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/org.example.pavrix.metainfo.xml" \
    >"$scratch/appstream" 2>&1 || fail "appstreamcli: $(cat "$scratch/appstream")"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/org.example.pavrix.metainfo.xml" ||
    fail "the metainfo's release is not $version"

for size in 16 24 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x$size/apps/pavrix.png
    [[ $(head -c 8 "$png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
        fail "the $size px icon is no PNG"
    # Width and height of the IHDR chunk, big-endian.
    [[ $(od -An -tu4 --endian=big -j16 -N8 "$png" | tr -s ' ') == " $size $size" ]] ||
        fail "the $size px icon is not ${size}x$size"
done

# The MIME types: valid, and naming each kind of file by its name in any case
# and, without a known suffix, by its header line.
mime=$root/usr/share/mime/packages/pavrix.xml
xmllint --noout --relaxng "$(dirname "$0")/mime-info.rng" "$mime" 2>"$scratch/xmllint" ||
    fail "the MIME types: $(cat "$scratch/xmllint")"
mkdir -p "$scratch/data/mime/packages" "$scratch/files"
cp "$mime" "$scratch/data/mime/packages/"
update-mime-database "$scratch/data/mime" >"$scratch/mime.log" 2>&1 ||
    fail "update-mime-database: $(cat "$scratch/mime.log")"
files=$scratch/files
printf '*** Pavrix Message File ***\r\nRow = 2\r\nCol = 80\r\n<L01>OPEN\r\n<L02>TODAY\r\n' >"$files/NEWS.MSG"
printf '  *** Pavrix Schedule File ***\r\nWeek = 2\r\nHour = 8\r\nMin = 30\r\n' >"$files/week.Sch"
printf '*** Pavrix Shift Message File ***\r\n<SA><CA>WELCOME\r\n' >"$files/ticker.srl"
cp "$files/NEWS.MSG" "$files/news-without-suffix"
for pair in NEWS.MSG:message week.Sch:schedule ticker.srl:scrolling news-without-suffix:message; do
    type=$(XDG_DATA_HOME=$scratch/data XDG_DATA_DIRS=/usr/share xdg-mime query filetype "$files/${pair%%:*}")
    [[ $type == "application/x-pavrix-${pair#*:}" ]] || fail "xdg-mime names ${pair%%:*} $type"
done

# Manual pages: a synopsis of one usage line, the FILES, ENVIRONMENT, EXIT
# STATUS and SEE ALSO of the include files.
for program in pavrix pavrix-send pavrixd pavrix-panel; do
    page=$(zcat "$root/usr/share/man/man1/$program.1.gz")
    synopsis=$(awk '/^\.SH SYNOPSIS/ { on = 1; next } /^\.SH/ { on = 0 } on' <<<"$page")
    [[ $(head -1 <<<"$synopsis") == ".B $program" ]] || fail "$program(1) has no SYNOPSIS: $page"
    sections=(EXIT.STATUS "SEE ALSO")
    [[ $program == pavrix-panel ]] || sections+=(FILES ENVIRONMENT)
    for section in "${sections[@]}"; do
        grep -q "^\.SH \"\?$section" <<<"$page" || fail "$program(1) lacks $section"
    done
done
grep -qF 'pavrixd.service' <<<"$(zcat "$root/usr/share/man/man1/pavrixd.1.gz")" ||
    fail "pavrixd(1) does not tell of its unit"
grep -qF -- '\-\-dry\-run' <<<"$(zcat "$root/usr/share/man/man1/pavrix-send.1.gz")" ||
    fail "pavrix-send(1) does not hold the --help text"
zcat "$root/usr/share/doc/pavrix/changelog.gz" >"$scratch/changelog"
[[ $(dpkg-parsechangelog -l "$scratch/changelog" -S Version) == "$version" ]] ||
    fail "the changelog's version is not $version"

# Read whole before matching: grep -q stops at its first match, and a program
# still writing then dies of SIGPIPE, which pipefail would report.
for program in pavrix pavrix-send pavrixd pavrix-panel; do
    help=$("$root/usr/bin/$program" --help)
    grep -q "^Usage: $program " <<<"$help" || fail "$program --help: $help"
    [[ $("$root/usr/bin/$program" --version) == "$program $version" ]] ||
        fail "$program --version: $("$root/usr/bin/$program" --version)"
done

# The completions offer every command and option of --help, from the
# unpacked package's program.
send=$root/usr/bin/pavrix-send
send_help=$("$send" --help)
commands=$(awk '/^Commands/ { on = 1; next } on && /^$/ { on = 0 } on && /^  [a-z]/ { print $1 }' \
    <<<"$send_help")
options=$(grep -o -- '--[a-z][a-z-]*' <<<"$send_help" | sort -u)
[[ $(wc -l <<<"$commands") -ge 10 && $(wc -l <<<"$options") -ge 10 ]] ||
    fail "too few commands or options in --help: $commands $options"
bash_offers=$(bash -c 'source "$1"
    COMP_WORDS=("$2" ""); COMP_CWORD=1; _pavrix_send; printf "%s\n" "${COMPREPLY[@]}"
    COMP_WORDS=("$2" poll ""); COMP_CWORD=2; _pavrix_send; printf "after %s\n" "${COMPREPLY[@]}"' \
    _ "$root/usr/share/bash-completion/completions/pavrix-send" "$send")
# zsh's completion system, stubbed: each function prints what it offers.
zsh_offers=$(zsh -f -c 'compadd() { [[ $1 == -- ]] && shift; print -l -- "$@" }
    _call_program() { shift; eval "$@" }
    words=("$2" ""); CURRENT=2; source "$1"
    words=("$2" poll ""); CURRENT=3; source "$1" | sed "s/^/after /"' \
    _ "$root/usr/share/zsh/vendor-completions/_pavrix-send" "$send")
for shell in bash zsh; do
    offers=${shell}_offers
    for word in $commands $options; do
        grep -qx -- "$word" <<<"${!offers}" || fail "the $shell completion does not offer $word"
    done
    for word in $options; do
        grep -qx -- "after $word" <<<"${!offers}" ||
            fail "the $shell completion does not offer $word after a command"
    done
done

panel_help=$("$root/usr/bin/pavrix-panel" --help)
grep -q -- '--tcp' <<<"$panel_help" || fail "pavrix-panel --help"

# Installed, without a pavrix.ini beside the program: the user's folder.
export XDG_CONFIG_HOME=$scratch/config
mkdir -p "$XDG_CONFIG_HOME/pavrix"
printf '[Dimension Config]\r\nID007=2x080,Tri,127.0.0.1:2000\r\n' >"$XDG_CONFIG_HOME/pavrix/pavrix.ini"
out=$("$send" list 2>"$scratch/err")
grep -q '007' <<<"$out" || fail "pavrix-send list showed: $out"
grep -qF "$XDG_CONFIG_HOME/pavrix/pavrix.ini" "$scratch/err" ||
    fail "pavrix-send list did not name the file it read: $(cat "$scratch/err")"

# Language 2 and no language file of the user's: the package's German one.
printf '[Dimension Config]\r\nID007=2x080,Tri,127.0.0.1:2000\r\n[Communication]\r\nSendMode=TCPIP\r\n[Language]\r\nLanguage=2\r\n' \
    >"$XDG_CONFIG_HOME/pavrix/pavrix.ini"
"$send" --dry-run poll --id 7 >/dev/null 2>"$scratch/err" || fail "pavrix-send poll: $(cat "$scratch/err")"
grep -q 'Befehl erfolgreich gesendet!' "$scratch/err" ||
    fail "pavrix-send did not read /usr/share/pavrix/langSetting.INI: $(cat "$scratch/err")"

# The server's unit: the service user, its serial group, the one folder it
# may write, and neither enabled nor started by the package.
unit=$root/usr/lib/systemd/system/pavrixd.service
for line in User=pavrix SupplementaryGroups=dialout StateDirectory=pavrix ProtectSystem=strict \
    NoNewPrivileges=yes PrivateTmp=yes WantedBy=multi-user.target; do
    grep -qx "$line" "$unit" || fail "pavrixd.service lacks $line"
done
exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
[[ -x $root${exec_start%% *} ]] || fail "pavrixd.service starts ${exec_start%% *}, not in the package"
# Verified as it stands but for the program, the unpacked one; a setting it
# cannot read is only a warning, which fails here as well.
mkdir -p "$scratch/unit"
sed "s|=${exec_start%% *}|=$root${exec_start%% *}|" "$unit" >"$scratch/unit/pavrixd.service"
systemd-analyze verify --man=no "$scratch/unit/pavrixd.service" >"$scratch/verify" 2>&1 &&
    [[ ! -s $scratch/verify ]] || fail "systemd-analyze verify pavrixd.service: $(cat "$scratch/verify")"

# The maintainer scripts, run as dpkg runs them, against stand-ins of the
# system's tools that write down each call: the user made once, nothing
# enabled or started, and a purge that still works once adduser and the
# systemd helpers are gone.
control=$scratch/control
dpkg-deb -e "$deb" "$control"
for script in postinst prerm postrm; do
    [[ $(stat -c %a "$control/$script") == 755 ]] || fail "$script is not 0755"
done
stubs=$scratch/stubs
mkdir -p "$stubs"
# A fresh system: the unit was never installed nor enabled.
for tool in adduser deb-systemd-helper deb-systemd-invoke systemctl; do
    printf '#!/bin/sh\necho "%s $*" >>"$CALLS"\ncase "$*" in *debian-installed* | *was-enabled*) exit 1 ;; esac\n' \
        "$tool" >"$stubs/$tool"
done
# getent finds the user when the test says it exists.
printf '#!/bin/sh\n[ -n "$USER_EXISTS" ]\n' >"$stubs/getent"
chmod +x "$stubs"/*
maintainer() { # maintainer USER_EXISTS SCRIPT ARGUMENTS...
    local exists=$1 script=$2
    shift 2
    : >"$scratch/calls"
    USER_EXISTS=$exists CALLS=$scratch/calls DPKG_ROOT=$scratch/system PATH=$stubs:$PATH \
        sh "$control/$script" "$@" || fail "$script $* failed"
}
maintainer "" postinst configure
[[ $(grep -c '^adduser --system --group .* pavrix$' "$scratch/calls") == 1 ]] ||
    fail "postinst configure did not make the system user: $(cat "$scratch/calls")"
maintainer yes postinst configure 2.40
! grep -q '^adduser' "$scratch/calls" || fail "postinst made the user again: $(cat "$scratch/calls")"
! grep -qE ' (enable|start) ' "$scratch/calls" || fail "postinst enabled or started pavrixd: $(cat "$scratch/calls")"
maintainer yes postrm remove
grep -qx 'deb-systemd-helper mask pavrixd.service' "$scratch/calls" ||
    fail "postrm remove did not mask the unit: $(cat "$scratch/calls")"
mkdir -p "$scratch/system/var/lib/pavrix"
touch "$scratch/system/var/lib/pavrix/jobs.sqlite"
# A system that holds none of the tools but what a shell needs.
rm "$stubs"/*
ln -s "$(command -v rm)" "$stubs/rm"
PATH=$stubs DPKG_ROOT=$scratch/system "$(command -v sh)" "$control/postrm" purge ||
    fail "postrm purge failed without adduser and the systemd helpers"
[[ ! -e $scratch/system/var/lib/pavrix ]] || fail "postrm purge left the state folder"

# No error and no warning of lintian, pedantic tags shown.
lintian --pedantic --fail-on error,warning --tag-display-limit 0 "$deb" "$ddeb" >"$scratch/lintian" 2>&1 ||
    { cat "$scratch/lintian" >&2; fail "lintian found errors or warnings"; }
cat "$scratch/lintian"
echo "check_package: $(basename "$deb") ok"
