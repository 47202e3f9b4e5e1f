# Shared by scripts/run and scripts/test: install what is missing, build.
# Sourced, not run.

ZEL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
ZEL_BUILD_DIR=${ZEL_BUILD_DIR:-$ZEL_ROOT/build}

# Debian packages the build, the program and the tests need.
ZEL_APT_PACKAGES=(
  cmake g++ make pkg-config git
  libgtk-3-dev libwebkit2gtk-4.1-dev libglib2.0-dev-bin
  libhidapi-dev libusb-1.0-0-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth dbus dbus-x11 x11-utils
  chromium webkit2gtk-driver fonts-dejavu-core fonts-liberation
)

zel_log() { printf '==> %s\n' "$*" >&2; }

zel_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the Debian packages that are not installed yet (after apt-get update), and Node.js
# with npm when there is no node at all.
zel_install_packages() {
  local missing=()
  local pkg
  for pkg in "${ZEL_APT_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  command -v node >/dev/null 2>&1 || missing+=(nodejs npm)
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  zel_log "installing ${missing[*]}"
  zel_sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  zel_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The page's libraries, exactly as locked.
zel_install_page_modules() {
  local stamp="$ZEL_ROOT/page/node_modules/.zel-lock-stamp"
  if [ -f "$stamp" ] && cmp -s "$stamp" "$ZEL_ROOT/page/package-lock.json"; then
    return 0
  fi
  zel_log "npm ci (page)"
  (cd "$ZEL_ROOT/page" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$ZEL_ROOT/page/package-lock.json" "$stamp"
}

zel_build() {
  zel_log "building in $ZEL_BUILD_DIR"
  cmake -S "$ZEL_ROOT" -B "$ZEL_BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$ZEL_BUILD_DIR" -j "$(nproc)"
}

zel_prepare() {
  zel_install_packages
  zel_install_page_modules
  zel_build
}
