#!/usr/bin/env bash
# The Windows build, cross-built here with mingw-w64 and tested under Wine.
#   scripts/windows.sh [all] [ctest arguments]
#                              install, build the libraries, build the program and its tests,
#                              run the tests under Wine, make the portable zip and the
#                              installer, and test the installer under Wine
#   scripts/windows.sh deps    only install and build the libraries
#   scripts/windows.sh build   ... and build the program and its tests (build-windows/)
#   scripts/windows.sh test [ctest arguments]
#                              ... and run the tests under Wine (no zip)
#   scripts/windows.sh package ... and make the portable folder, its zip and the installer
#                              (build-windows/ondrel-VERSION-x64.zip and .msi; no Wine)
#   scripts/windows.sh installer
#                              package, then test the installer under Wine (no other test)
#
# The libraries (Qt, ICU, SQLite, uchardet, libcurl) are built from Debian's own source
# packages into a cache folder outside the clone, $ONDREL_WINDOWS_CACHE (default
# ~/.cache/ondrel-windows), one folder per library named by its version and a hash of how it
# is built: a folder that exists complete is reused, a change of version or options builds a
# new one. Every wine call runs under timeout, in a prefix of the build folder's own, and the
# prefix's server is always ended. Every library step writes its log into $cache/logs, kept
# after a success too, and prints how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/packages.sh

stage=${1:-all}
case $stage in all | deps | build | test | package | installer) ;; *)
    echo "usage: scripts/windows.sh [all|deps|build|test|package|installer] [ctest arguments]" >&2
    exit 2
    ;;
esac
(($#)) && shift
ctest_args=("$@")
if ((${#ctest_args[@]})) && [ "$stage" != all ] && [ "$stage" != test ]; then
    echo "windows.sh: ctest arguments are for the stages all and test only" >&2
    exit 2
fi

jobs=$(nproc)
cache=${ONDREL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ondrel-windows}
build=${ONDREL_WINDOWS_BUILD_DIR:-$root/build-windows}
triple=x86_64-w64-mingw32
logs=$cache/logs
mkdir -p "$cache/src" "$logs"

step_start=$(date +%s)
step() {
    local now
    now=$(date +%s)
    echo "== windows.sh: $* (+$((now - step_start)) s)"
}

# --- packages ---------------------------------------------------------------------------------
packages=(
    # The posix thread model: Qt needs std::thread.
    g++-mingw-w64-x86-64-posix mingw-w64-tools
    wine64 wine
    # The installer: wixl and wixl-heat.
    wixl
    cmake ninja-build pkg-config dpkg-dev xz-utils zip python3
    # SQLite's generators run on the build machine; ICU's data tools are Debian's own, of the
    # same ICU version as the source package.
    g++ tcl icu-devtools
    # The host Qt's tools (moc, rcc, uic) build the Windows Qt and the program.
    qt6-base-dev qt6-base-dev-tools
    # The whole program under Wine: a virtual X server, xdotool, a CJK font for the prefix.
    xvfb xauth xdotool x11-utils fonts-wqy-microhei
    # The widget tests draw with the fonts the native tests get from fontconfig.
    fonts-dejavu-core
)
ensure_packages windows.sh "${packages[@]}"

# apt-get source needs a deb-src entry for the archive this machine already uses.
if ! apt-get source --print-uris -qq qt6-base >/dev/null 2>&1; then
    if [ "$(id -u)" != 0 ]; then
        echo "windows.sh: apt has no deb-src entry; add one as root, then run this again" >&2
        exit 1
    fi
    src_list=/etc/apt/sources.list.d/ondrel-deb-src.sources
    echo "windows.sh: adding $src_list"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ "$f" = "$src_list" ] && continue
        grep -q '^URIs:.*debian' "$f" || continue
        sed -n 's/^Types: deb$/Types: deb-src/; p' "$f"
        echo
    done >"$src_list"
    if [ ! -s "$src_list" ] && [ -f /etc/apt/sources.list ]; then
        grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
            >/etc/apt/sources.list.d/ondrel-deb-src.list
        rm -f "$src_list"
    fi
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
fi
step "packages ready"

# --- sources ----------------------------------------------------------------------------------
# The unpacked source of a Debian source package, with Debian's patches applied.
source_of() {
    local package=$1 dir
    dir=$(find "$cache/src" -maxdepth 1 -type d -name "$package-[0-9]*" | sort | tail -1)
    if [ -z "$dir" ]; then
        (cd "$cache/src" && apt-get source -qq "$package" >/dev/null 2>&1) ||
            (cd "$cache/src" && apt-get source "$package")
        dir=$(find "$cache/src" -maxdepth 1 -type d -name "$package-[0-9]*" | sort | tail -1)
    fi
    echo "$dir"
}
version_of() { dpkg-parsechangelog -l "$1/debian/changelog" -S Version; }

# The toolchain file every cross build uses.
toolchain=$cache/mingw-posix.cmake
cat >"$toolchain.new" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $triple-gcc-posix)
set(CMAKE_CXX_COMPILER $triple-g++-posix)
set(CMAKE_RC_COMPILER $triple-windres)
list(APPEND CMAKE_FIND_ROOT_PATH /usr/$triple)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
cmp -s "$toolchain.new" "$toolchain" || mv "$toolchain.new" "$toolchain"
rm -f "$toolchain.new"

# prefix_for NAME VERSION RECIPE...: the cache folder for a library built by that recipe.
prefix_for() {
    local name=$1 version=$2
    shift 2
    local key
    key=$(printf '%s\n' "$@" "$($triple-g++-posix -dumpversion)" | sha256sum | cut -c1-10)
    echo "$cache/$name-$version-$key"
}
# build_into PREFIX FUNCTION: runs FUNCTION PREFIX unless PREFIX is complete already.
build_into() {
    local prefix=$1 fn=$2
    if [ -f "$prefix/.complete" ]; then
        step "reusing $(basename "$prefix")"
        return
    fi
    local start
    start=$(date +%s)
    step "building $(basename "$prefix") (logs in $logs)"
    rm -rf "$prefix" "$prefix.work"
    mkdir -p "$prefix.work"
    "$fn" "$prefix"
    rm -rf "$prefix.work"
    touch "$prefix/.complete"
    step "built $(basename "$prefix") in $(($(date +%s) - start)) s"
}
# log NAME: the log file of one library step, kept in the cache.
log() { echo "$logs/$1.log"; }

# ICU: Qt's text codecs (GB18030, Big5, Shift_JIS, the Windows code pages) come from it, as on
# Debian, and the pinyin readings. A cross build of ICU runs data tools of the same version on
# this machine: Debian's icu-devtools, laid out as the folder of a native ICU build that ICU's
# cross build expects (bin/ and the two files of config/), so ICU is compiled once, for Windows.
# The data is the prebuilt archive of the source. Only the libraries are built: no tools for
# Windows, no ICU I/O.
icu_src=$(source_of icu)
icu_version=$(version_of "$icu_src")
icu_host_version=$(dpkg-query -W -f='${Version}' icu-devtools)
if [ "$icu_host_version" != "$icu_version" ]; then
    echo "windows.sh: icu-devtools is $icu_host_version, the ICU source $icu_version" >&2
    exit 1
fi
icu_options=(--disable-tests --disable-samples --disable-extras --disable-tools --disable-icuio
    --disable-static --enable-shared)
icu_prefix=$(prefix_for icu "$icu_version" "${icu_options[@]}" host-tools-from-icu-devtools)
build_icu() {
    local prefix=$1 work=$1.work tool
    mkdir -p "$work/host/bin" "$work/host/lib" "$work/host/config" "$work/cross"
    for tool in $(dpkg -L icu-devtools | grep -E '/s?bin/'); do
        ln -s "$tool" "$work/host/bin/"
    done
    {
        echo "CROSS_ICU_VERSION=${icu_version%%-*}"
        echo 'TOOLEXEEXT='
        echo 'TOOLBINDIR=$(cross_buildroot)/bin'
        echo 'TOOLLIBDIR=$(cross_buildroot)/lib'
        echo 'INVOKE='
        echo 'PKGDATA_INVOKE='
    } >"$work/host/config/icucross.mk"
    : >"$work/host/config/icucross.inc"
    # The compilers' warnings go to the log with the rest; its end is shown on failure.
    (cd "$work/cross" && "$icu_src/source/configure" --host=$triple \
        CC=$triple-gcc-posix CXX=$triple-g++-posix --with-cross-build="$work/host" \
        --prefix="$prefix" "${icu_options[@]}" && make -j"$jobs" && make install) \
        >"$(log icu)" 2>&1 || { tail -40 "$(log icu)"; return 1; }
}
build_into "$icu_prefix" build_icu

# Qt: Core, Gui, Widgets, Test and the windows platform plug-in, with Qt's bundled third-party
# libraries; Network (without TLS) only for the tests' local HTTP server. OpenGL needs both switches (the feature alone leaves dynamic OpenGL on); DirectWrite 3
# is only built with Direct2D in this version; Debian's source lacks the tablet code.
qt_src=$(source_of qt6-base)
qt_version=$(version_of "$qt_src")
qt_options=(
    -DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF -DFEATURE_ssl=OFF
    -DFEATURE_openssl=OFF -DFEATURE_schannel=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF
    -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF -DFEATURE_tabletevent=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_icu=ON -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
    # What neither the program nor its tests use, to shorten the build (the Windows Vista
    # style needs the table view).
    -DFEATURE_calendarwidget=OFF -DFEATURE_datetimeedit=OFF -DFEATURE_dial=OFF
    -DFEATURE_lcdnumber=OFF -DFEATURE_mdiarea=OFF -DFEATURE_dockwidget=OFF
    -DFEATURE_splashscreen=OFF -DFEATURE_toolbox=OFF -DFEATURE_columnview=OFF
    -DFEATURE_tablewidget=OFF -DFEATURE_datawidgetmapper=OFF
    -DFEATURE_fontcombobox=OFF -DFEATURE_syntaxhighlighter=OFF -DFEATURE_commandlinkbutton=OFF
    -DFEATURE_undoview=OFF -DFEATURE_graphicsview=OFF -DFEATURE_graphicseffect=OFF
    -DFEATURE_scroller=OFF -DFEATURE_wizard=OFF -DFEATURE_colordialog=OFF
    -DFEATURE_fontdialog=OFF -DFEATURE_filedialog=OFF -DFEATURE_fscompleter=OFF
    -DFEATURE_progressdialog=OFF -DFEATURE_errormessage=OFF
    -DFEATURE_pdf=OFF -DFEATURE_textodfwriter=OFF -DFEATURE_textmarkdownreader=OFF
    -DFEATURE_textmarkdownwriter=OFF -DFEATURE_movie=OFF -DFEATURE_jalalicalendar=OFF
    -DFEATURE_hijricalendar=OFF -DFEATURE_islamiccivilcalendar=OFF
    -DFEATURE_http=OFF -DFEATURE_networkdiskcache=OFF -DFEATURE_dnslookup=OFF
    -DFEATURE_networklistmanager=OFF -DFEATURE_topleveldomain=OFF
    -DFEATURE_publicsuffix_qt=OFF -DFEATURE_publicsuffix_system=OFF -DFEATURE_gssapi=OFF
    -DFEATURE_sspi=OFF
)
qt_prefix=$(prefix_for qt "$qt_version" "${qt_options[@]}" "$icu_prefix")
build_qt() {
    local prefix=$1 work=$1.work
    cmake -S "$qt_src" -B "$work" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DICU_ROOT="$icu_prefix" -DCMAKE_FIND_ROOT_PATH="$icu_prefix;/usr/$triple" \
        "${qt_options[@]}" >"$(log qt-configure)" 2>&1 ||
        { tail -60 "$(log qt-configure)"; return 1; }
    grep -E 'ICU|Windows|offscreen' "$(log qt-configure)" | head -20 || true
    cmake --build "$work" -j"$jobs" >"$(log qt-build)" 2>&1 ||
        { tail -60 "$(log qt-build)"; return 1; }
    cmake --install "$work" >/dev/null
}
build_into "$qt_prefix" build_qt

# One prefix for the small C libraries the program links.
deps_options=(sqlite-static uchardet-static curl-shared-schannel-http-only)
sqlite_src=$(source_of sqlite3)
uchardet_src=$(source_of uchardet)
curl_src=$(source_of curl)
deps_version=$(version_of "$sqlite_src")_$(version_of "$uchardet_src")_$(version_of "$curl_src")
deps_prefix=$(prefix_for libs "${deps_version//[:~+]/.}" "${deps_options[@]}")
build_libs() {
    local prefix=$1 work=$1.work l
    l=$(log libs)
    : >"$l"
    # A failing step ends the script (set -e); the end of its log is shown first.
    trap 'tail -40 "$l"' ERR
    mkdir -p "$prefix/include" "$prefix/lib/pkgconfig" "$prefix/bin"
    # SQLite: the amalgamation, generated from the full source on this machine.
    mkdir -p "$work/sqlite"
    (cd "$work/sqlite" && "$sqlite_src/configure" && make sqlite3.c) >>"$l" 2>&1
    $triple-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION \
        -c "$work/sqlite/sqlite3.c" -o "$work/sqlite/sqlite3.o" >>"$l" 2>&1
    $triple-ar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite/sqlite3.o"
    cp "$work/sqlite/sqlite3.h" "$work/sqlite/sqlite3ext.h" "$prefix/include/"
    # uchardet, static.
    cmake -S "$uchardet_src" -B "$work/uchardet" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DBUILD_BINARY=OFF -DBUILD_STATIC=ON >>"$l" 2>&1
    cmake --build "$work/uchardet" -j"$jobs" >>"$l" 2>&1
    cmake --install "$work/uchardet" >>"$l" 2>&1
    # libcurl, a DLL loaded when a title is first fetched; TLS through Schannel, so the
    # certificates are Windows's own.
    cmake -S "$curl_src" -B "$work/curl" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=ON \
        -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DHTTP_ONLY=ON -DCURL_USE_SCHANNEL=ON \
        -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF \
        -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF -DCURL_DISABLE_LDAP=ON \
        -DENABLE_UNIX_SOCKETS=OFF >>"$l" 2>&1
    cmake --build "$work/curl" -j"$jobs" >>"$l" 2>&1
    cmake --install "$work/curl" >>"$l" 2>&1
    trap - ERR
}
build_into "$deps_prefix" build_libs

[ "$stage" = deps ] && exit 0

# --- the program and its tests ----------------------------------------------------------------
# Where the DLLs of the libraries are, in the order they are searched.
dll_dirs=("$qt_prefix/bin" "$icu_prefix/lib" "$icu_prefix/bin" "$deps_prefix/bin"
    "/usr/lib/gcc/$triple/$($triple-g++-posix -dumpversion)" "/usr/$triple/lib")
find_dll() {
    local d
    for d in "${dll_dirs[@]}"; do
        [ -f "$d/$1" ] && {
            echo "$d/$1"
            return 0
        }
    done
    return 1
}
# The DLLs the given files import, directly or not, that are ours to ship (system DLLs such as
# KERNEL32.dll are in none of the folders above).
dll_closure() {
    local -A seen=()
    local queue=("$@") file name path
    while ((${#queue[@]})); do
        file=${queue[0]}
        queue=("${queue[@]:1}")
        while read -r name; do
            [ -n "${seen[${name,,}]:-}" ] && continue
            seen[${name,,}]=1
            if path=$(find_dll "$name"); then
                echo "$path"
                queue+=("$path")
            fi
        done < <($triple-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
    done
}
runtime_dlls=$( (
    dll_closure "$qt_prefix/bin/Qt6Widgets.dll" "$qt_prefix/bin/Qt6Network.dll" \
        "$qt_prefix/plugins/platforms/qwindows.dll" "$deps_prefix/bin/libcurl.dll"
    echo "$qt_prefix/bin/Qt6Widgets.dll"
    echo "$qt_prefix/bin/Qt6Network.dll"
    echo "$deps_prefix/bin/libcurl.dll"
) | sort -u | paste -sd';')

mkdir -p "$build"
export PKG_CONFIG_LIBDIR=$deps_prefix/lib/pkgconfig PKG_CONFIG_PATH=
# A Windows path of this machine's file, through Wine's drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
# ctest runs every test program through this, under Wine in the build folder's own prefix.
# Wine gives Windows programs no variable whose name starts with QT_ (the tests' platform and
# logging settings), so envrun.exe sets them again inside from ONDREL_WINE_ENV.
$triple-gcc-posix -O2 -Wall -o "$build/envrun.exe" tests/windows/envrun.c
# Qt's offscreen platform on Windows reads fonts from one folder only: the fonts the native
# tests draw with (fontconfig's sans-serif and the CJK font), so that texts measure the same.
mkdir -p "$build/fonts"
cp -u /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
    /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$build/fonts/"
wine_run=$build/wine-run
winepath_list=$(for d in "${dll_dirs[@]}"; do [ -d "$d" ] && printf '%s;' "$(windows_path "$d")"; done)
{
    echo '#!/usr/bin/env bash'
    echo '# Runs a Windows program of this build under Wine (written by scripts/windows.sh).'
    echo "export WINEPREFIX='$build/wineprefix' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='"
    echo "export WINEPATH='$winepath_list'"
    echo '# QtTest writes to stdout only where a console is attached; ctest reads a pipe.'
    echo 'export QT_FORCE_STDERR_LOGGING=1'
    echo "export QT_QPA_FONTDIR='$(windows_path "$build/fonts")'"
    echo "export QT_PLUGIN_PATH='$(windows_path "$qt_prefix/plugins")'"
    echo 'ONDREL_WINE_ENV='
    echo 'for name in $(compgen -e); do'
    echo '    [[ $name = QT_* ]] && ONDREL_WINE_ENV+="$name=${!name}"$'"'"'\n'"'"
    echo 'done'
    echo 'export ONDREL_WINE_ENV'
    echo 'program=$1'
    echo 'shift'
    echo '[[ $program = /* ]] && program=Z:$program'
    echo "exec timeout -k 10 \"\${ONDREL_WINE_TIMEOUT:-900}\" wine '$build/envrun.exe' \"\$program\" \"\$@\""
} >"$wine_run.new"
chmod +x "$wine_run.new"
mv "$wine_run.new" "$wine_run"

# The native build of the same source, whose end-to-end tools drive the program under Wine.
host_build=${ONDREL_BUILD_DIR:-build}
[[ $host_build = /* ]] || host_build=$root/$host_build
step "configuring $build"
cmake -S . -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_FIND_ROOT_PATH="$qt_prefix;$deps_prefix;$icu_prefix;/usr/$triple" \
    -DCMAKE_PREFIX_PATH="$deps_prefix" -DICU_ROOT="$icu_prefix" -DONDREL_BUILD_BENCH=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$wine_run" \
    -DONDREL_RUNTIME_DLLS="$runtime_dlls" \
    -DONDREL_PLATFORM_PLUGIN="$qt_prefix/plugins/platforms/qwindows.dll" \
    -DONDREL_HOST_BUILD_DIR="$host_build" >/dev/null
step "building $build"
cmake --build "$build" -j"$jobs"
step "built"
[ "$stage" = build ] && exit 0

# --- the tests under Wine ---------------------------------------------------------------------
if [ "$stage" = all ] || [ "$stage" = test ]; then
    export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    ending() { timeout 60 wineserver -k 2>/dev/null || true; }
    trap ending EXIT
    if [ ! -f "$WINEPREFIX/.ondrel-ready" ]; then
        step "making the Wine prefix"
        rm -rf "$WINEPREFIX"
        # Without a display nothing of the set-up can wait for a click.
        env -u DISPLAY timeout 600 wineboot -i >/dev/null 2>&1
        timeout 120 wineserver -w
        # A new prefix does not know that an .exe is a program (each would get the generic icon);
        # associations for tests belong in HKLM, which Wine does not merge from HKCU.
        env -u DISPLAY timeout 60 wine reg add 'HKLM\Software\Classes\.exe' /ve /d exefile /f \
            >/dev/null 2>&1
        env -u DISPLAY timeout 60 wine reg add 'HKLM\Software\Classes\exefile\DefaultIcon' \
            /ve /d '%1' /f >/dev/null 2>&1
        # Chinese text needs a CJK font inside the prefix.
        cp /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$WINEPREFIX/drive_c/windows/Fonts/"
        timeout 120 wineserver -w
        touch "$WINEPREFIX/.ondrel-ready"
    fi
    # One server for every test program, ended by the trap. Its services (started by the first
    # program) keep the standard handles of that program: started here, they hold no pipe of
    # ctest's open, which would keep ctest waiting for a test that has ended.
    timeout 60 wineserver -p
    env -u DISPLAY timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1
    step "testing under Wine"
    env -u DISPLAY ctest --test-dir "$build" --output-on-failure --timeout 900 -j"$jobs" \
        "${ctest_args[@]}"
    step "tested"
fi
[ "$stage" = test ] && exit 0

# --- the portable folder and the installer ---------------------------------------------------
step "packaging"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
portable=$build/ondrel-windows
zip_file=$build/ondrel-$version-x64.zip
msi_file=$build/ondrel-$version-x64.msi
rm -rf "$portable" "$build"/ondrel-*-x64.zip "$build"/ondrel-*-x64.msi "$build/msi"
cmake --install "$build" --prefix "$portable" >/dev/null
# Without their symbols the DLLs are a third of the size.
$triple-strip --strip-unneeded "$portable"/*.exe "$portable"/*.dll "$portable"/platforms/*.dll
# Every DLL the program imports that is not the system's is in the folder.
for dll in $(dll_closure "$portable/ondrel.exe" "$portable/platforms/qwindows.dll"); do
    if [ ! -f "$portable/$(basename "$dll")" ]; then
        echo "windows.sh: $(basename "$dll") is missing from the portable folder" >&2
        exit 1
    fi
done
(cd "$build" && zip -qr "$zip_file" ondrel-windows)
step "made $zip_file ($(du -h "$zip_file" | cut -f1))"

# The installer holds every file of the portable folder: wixl-heat lists them all but
# ondrel.exe, which packaging/windows/ondrel.wxs installs itself beside the installer's marker
# (the shortcut names it). The icon is the program's hicolor pictures in one .ico.
msi_work=$build/msi
mkdir -p "$msi_work"
python3 packaging/windows/make_ico.py "$msi_work/ondrel.ico" resources/icons/hicolor/*/apps/*.png
(cd "$portable" && find . -type f ! -path ./ondrel.exe | sed 's|^\./||' | LC_ALL=C sort) |
    wixl-heat --prefix "" --directory-ref INSTALLDIR --component-group PortableFolder \
        --var var.SourceDir --win64 >"$msi_work/files.wxs"
cp packaging/windows/ondrel-installed.txt "$msi_work/"
# make_msi VERSION OUTPUT: the installer of the portable folder, as version VERSION. wixl finds
# the files by paths relative to the folder it runs in (an absolute one it does not take).
make_msi() {
    (cd "$build" && wixl -a x64 -D Version="$1" -D Win64=yes \
        -D SourceDir="$(basename "$portable")" -D IconFile=msi/ondrel.ico \
        -D MarkerFile=msi/ondrel-installed.txt \
        -o "$2" "$root/packaging/windows/ondrel.wxs" msi/files.wxs)
}
make_msi "$version" "$msi_file"
step "made $msi_file ($(du -h "$msi_file" | cut -f1))"
[ "$stage" = package ] && exit 0

# --- the installer under Wine ---------------------------------------------------------------
# Installed, started, upgraded by a newer build of itself, removed: tests/windows/test_msi.py.
# The newer build is the same folder with the last part of the version raised by one (a third
# part added when there are two: the installer compares only the first three).
IFS=. read -r major minor patch _ <<<"$version"
newer_version=$major.${minor:-0}.$((${patch:-0} + 1))
make_msi "$newer_version" "$msi_work/ondrel-$newer_version-x64.msi"
step "testing the installer under Wine"
env -u DISPLAY ONDREL_MSI="$msi_file" ONDREL_MSI_VERSION="$version" \
    ONDREL_NEWER_MSI="$msi_work/ondrel-$newer_version-x64.msi" ONDREL_NEWER_MSI_VERSION="$newer_version" \
    ONDREL_PORTABLE_DIR="$portable" ONDREL_LNKINFO="$build/tests/windows/lnkinfo.exe" \
    ONDREL_MSI_ICON="$msi_work/ondrel.ico" \
    ONDREL_WINE_PREFIX_TEMPLATE="$build/wineprefix" PYTHONDONTWRITEBYTECODE=1 \
    timeout -k 10 600 python3 tests/windows/test_msi.py -v
step "tested the installer"
