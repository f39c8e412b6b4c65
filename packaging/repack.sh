#!/usr/bin/env bash
# Packs a package that cpack wrote once more with dpkg-deb, xz-compressed.
# For the debug symbols package, CPack 3.25 also writes md5sums with the
# absolute paths of its staging folder, which differ from build to build and
# which dpkg cannot check: they are made again from the package's root, and
# the documentation link that lintian looks for is added.
#   repack.sh PACKAGE.deb|PACKAGE.ddeb
set -euo pipefail
package_file=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
dpkg-deb -R "$package_file" "$root"
level=()
if [[ $package_file == *.ddeb ]]; then
    # Its copyright and changelog are those of the package it belongs to, as
    # for the debug packages that Debian's own tools make.
    package=$(dpkg-deb -f "$package_file" Package)
    mkdir -p "$root/usr/share/doc"
    ln -sfn "${package%-dbgsym}" "$root/usr/share/doc/$package"
    # Not executable, as Debian's own debug files are.
    find "$root/usr/lib/debug" -type f -exec chmod 0644 {} +
    (cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) \
        >"$root/DEBIAN/md5sums"
    # The debug sections are compressed already: xz's level 0 packs them as
    # small as its default, in a twentieth of the time.
    level=(-z0)
fi
dpkg-deb --root-owner-group -Zxz "${level[@]}" -b "$root" "$package_file" >/dev/null
