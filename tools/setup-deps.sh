# Sourced by run-demo and run-tests: makes sure the Debian packages the
# build needs are installed. As root it installs what is missing; as any
# other user it names the packages and stops.

RIL_DEBIAN_PACKAGES="cmake g++ make googletest libgtest-dev libgmock-dev libcjson-dev iproute2 clang-14 libclang-rt-14-dev"

ril_setup_deps() {
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "warning: not a Debian system, cannot check the packages: $RIL_DEBIAN_PACKAGES" >&2
        return 0
    fi
    local missing=""
    local pkg
    for pkg in $RIL_DEBIAN_PACKAGES; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $pkg"
        fi
    done
    if [ -z "$missing" ]; then
        return 0
    fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing Debian packages:$missing" >&2
        echo "install them as root:  apt-get install$missing" >&2
        exit 1
    fi
    echo "installing missing Debian packages:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    # shellcheck disable=SC2086
    apt-get install -y --no-install-recommends $missing </dev/null
}
