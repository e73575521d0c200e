#!/usr/bin/env bash
# Builds the Debian package in build/ (or $ONDREL_BUILD_DIR) and proves it on this machine, as
# root (apt-get installs and removes it):
#   the package passes lintian (no error, no warning), its metainfo appstreamcli, its installed
#   desktop entry desktop-file-validate; apt-get installs it with its dependencies; the installed
#   ondrel --version names the user's data folder; the program starts on an Xvfb display and
#   stores a drop there; apt-get remove then purge leave none of the package's files, and the
#   user's data as it was; installed again, it shows the item dropped before.
# The user is a fresh private home (HOME set, no XDG_* folders). A package already installed
# at the start is purged first; the package is purged again at the end.
#   scripts/deb.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
build=${ONDREL_BUILD_DIR:-build}

# dpkg-shlibdeps (dpkg-dev) and file find the libraries the program links, for its Depends.
ensure_packages deb dpkg-dev file lintian appstream desktop-file-utils
if [ "$(id -u)" != 0 ]; then
    echo "deb: installing and removing the package needs root" >&2
    exit 1
fi

work=$(mktemp -d /tmp/ondrel-deb.XXXXXX)
# dpkg knows the package: installed, or removed with its configuration kept.
known() { dpkg-query -W -f='${Status}' ondrel 2>/dev/null | grep -qv "not-installed"; }
purge() {
    if known; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq ondrel >/dev/null
    fi
}
finish() {
    purge || true
    rm -rf "$work"
}
trap finish EXIT
fail() {
    echo "deb: $*" >&2
    exit 1
}

echo "deb: building the package"
rm -f "$build"/ondrel_*.deb
cmake --build "$build" --target package -j"$(nproc)" >"$work/package.log" ||
    { cat "$work/package.log"; fail "the package was not built"; }
debs=("$build"/ondrel_*_amd64.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "expected one ondrel_*_amd64.deb in $build"
deb=$(realpath "${debs[0]}")
echo "deb: $(basename "$deb"), $(stat -c %s "$deb") bytes"

echo "deb: lintian"
# As root lintian warns about itself on stderr; that line is not about the package.
lintian --fail-on error,warning --display-info "$deb" 2> >(grep -v "running with root privileges" >&2) ||
    fail "lintian failed"

echo "deb: appstreamcli validate"
dpkg-deb -x "$deb" "$work/contents"
appstreamcli validate --no-net "$work"/contents/usr/share/metainfo/*.metainfo.xml >"$work/as.log" ||
    { cat "$work/as.log"; fail "the metainfo does not validate"; }
cat "$work/as.log"
! grep -q '^[EW]:' "$work/as.log" || fail "the metainfo has errors or warnings"
# As a release with its pictures published writes it: the screenshots of docs/ listed.
cmake -DMETAINFO_TEMPLATE=resources/org.ondrel.Ondrel.metainfo.xml.in \
    -DMETAINFO_OUTPUT="$work/screenshots.metainfo.xml" -DPROJECT_VERSION=0 \
    -DONDREL_RELEASE_DATE=2000-01-01 -DONDREL_SCREENSHOTS_URL=https://example.org/ondrel/docs \
    -P cmake/Metainfo.cmake
for picture in $(sed -n 's|.*<image>https://example.org/ondrel/docs/\(.*\)</image>|\1|p' \
    "$work/screenshots.metainfo.xml"); do
    [ -f "docs/$picture" ] || fail "the metainfo lists docs/$picture, which is not there"
done
grep -q '<screenshot type="default">' "$work/screenshots.metainfo.xml" ||
    fail "the metainfo with published pictures lists no screenshot"
appstreamcli validate --no-net "$work/screenshots.metainfo.xml" >"$work/as-shots.log" ||
    { cat "$work/as-shots.log"; fail "the metainfo with screenshots does not validate"; }
cat "$work/as-shots.log"
! grep -q '^[EW]:' "$work/as-shots.log" || fail "the metainfo with screenshots has warnings"

purge
echo "deb: apt-get install $(basename "$deb")"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/apt.log" ||
    { cat "$work/apt.log"; fail "apt-get install failed"; }
dpkg -L ondrel | sort >"$work/files"
for path in /usr/bin/ondrel /usr/share/applications/org.ondrel.Ondrel.desktop \
    /usr/share/icons/hicolor/256x256/apps/org.ondrel.Ondrel.png \
    /usr/share/metainfo/org.ondrel.Ondrel.metainfo.xml /usr/share/man/man1/ondrel.1.gz \
    /usr/share/doc/ondrel/copyright /usr/share/doc/ondrel/changelog.Debian.gz; do
    grep -qxF "$path" "$work/files" && [ -f "$path" ] || fail "the package does not install $path"
done
version=$(dpkg-query -W -f='${Version}' ondrel)
version=${version%-*}

echo "deb: desktop-file-validate"
entry=/usr/share/applications/org.ondrel.Ondrel.desktop
out=$(desktop-file-validate "$entry" 2>&1) && [ -z "$out" ] || fail "$entry: $out"
grep -qx 'Exec="/usr/bin/ondrel"' "$entry" || fail "$entry does not run /usr/bin/ondrel"

home="$work/home"
mkdir -m 700 "$home"
as_user() {
    env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u DISPLAY -u WAYLAND_DISPLAY \
        HOME="$home" "$@"
}
echo "deb: ondrel --version"
said=$(as_user /usr/bin/ondrel --version)
echo "$said"
[ "$said" = "Ondrel $version
data: $home/.local/share/ondrel (the user's own: an installed launcher)" ] ||
    fail "--version does not name the user's data folder"

e2e=(env ONDREL_EXE=/usr/bin/ondrel
    ONDREL_E2E_DRAGSOURCE="$(realpath "$build")/tests/e2e/ondrel_e2e_dragsource"
    ONDREL_E2E_SCREEN="$(realpath "$build")/tests/e2e/ondrel_e2e_screen" PYTHONDONTWRITEBYTECODE=1
    python3 tests/e2e/installed_drop.py)
echo "deb: a drop on the installed launcher"
"${e2e[@]}" drop "$home"

data_state() { (cd "$home/.local/share/ondrel" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
data_state >"$work/data-before"

echo "deb: apt-get remove, then purge"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq ondrel >/dev/null
# Without configuration files a removal leaves dpkg nothing to purge, and apt-get then knows no
# package of that name.
if known; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq ondrel >/dev/null
else
    echo "deb: the removal kept no configuration: nothing left to purge"
fi
! known || fail "dpkg still knows the package after the purge"
# Every file is gone; a folder may stay only while another package owns it too.
left=0
while IFS= read -r path; do
    [ -e "$path" ] || [ -L "$path" ] || continue
    if [ -d "$path" ] && [ ! -L "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1; then
        continue
    fi
    echo "deb: left after the purge: $path" >&2
    left=1
done <"$work/files"
((!left)) || fail "the purge left files of the package"
data_state | cmp -s - "$work/data-before" || fail "removing the package changed the user's data"
echo "deb: nothing of the package is left; $home/.local/share/ondrel is as it was"

echo "deb: installing again"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/apt.log" ||
    { cat "$work/apt.log"; fail "the second apt-get install failed"; }
"${e2e[@]}" expect "$home"
echo "deb: passed"
