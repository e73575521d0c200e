# shellcheck shell=bash
# Sourced by the scripts that need Debian packages; not run on its own.
#   ensure_packages WHO PACKAGE...
# Installs the packages of the list that are not installed, with apt-get, as root. apt is not
# called at all when every one is installed, so a start with everything in place needs neither
# root nor the network. A user who is not root gets the command to run instead of an apt lock
# error. WHO prefixes the messages.
#
# Every name must be a real package: dpkg-query never reports a virtual name (one that only
# other packages provide) as installed, so such a name would make apt run on every start.

ensure_packages() {
    local who=$1
    shift
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    if [ "$(id -u)" != 0 ]; then
        echo "$who: these packages are missing: ${missing[*]}" >&2
        echo "$who: install them as root, then run this again:" >&2
        echo "    sudo apt-get install --no-install-recommends ${missing[*]}" >&2
        return 1
    fi
    echo "$who: installing ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
}
